#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// Why a copied image got no file in the history's image folder. Compared by kind and message.
struct ClipboardImageBlobError {
    enum class Kind : std::uint8_t {
        notAnImage, // the bytes decode as no picture
        tooLarge,   // as PNG it is larger than a read takes back (ClipboardImageBlob::fileSizeLimit)
        notWritten, // the folder or the file cannot be written (a full disk, a folder refused)
    };

    Kind kind = Kind::notWritten;
    // For the log: what refused, in the platform's words.
    QString message;

    friend bool operator==(const ClipboardImageBlobError&, const ClipboardImageBlobError&) = default;
};

} // namespace qm
