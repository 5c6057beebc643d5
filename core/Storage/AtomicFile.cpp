/*
 * Replaces one file by staging the bytes and then moving them into place, giving back the first
 * error.
 */
#include "core/Storage/AtomicFile.hpp"

#include "core/Storage/StagedFile.hpp"

namespace qm::AtomicFile {

std::optional<FileError> write(const QString& path, const QByteArray& bytes, std::optional<FileStamp>* written)
{
    auto staged = StagedFile::write(path, bytes);
    if (auto* failure = std::get_if<FileError>(&staged))
        return *failure;
    StagedFile& file = std::get<StagedFile>(staged);
    if (auto failure = file.moveIntoPlace())
        return failure;
    // Set only after the move, so a failed write leaves the caller's stamp alone.
    if (written)
        *written = file.stamp();
    return std::nullopt;
}

} // namespace qm::AtomicFile
