#pragma once

#include "core/Storage/ClipboardItemKind.hpp"
#include "platform/ClipboardContents.hpp"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// What one clipboard change is to be recorded as, before anything is written.
struct CapturedContent {
    ClipboardItemKind kind = ClipboardItemKind::text;
    QString fileListType;                // files: the list's type (ClipboardContents::fileListType)
    QByteArray fileList;                 // files: the list as it came, read when recorded
    QString text;                        // text as copied (untrimmed); colour: the normalised hex
    QString imageType;                   // image: the type the bytes came as
    QByteArray imageBytes;               // image
    std::optional<QString> imageCaption; // image: the text beside it, recorded when the image cannot be

    bool operator==(const CapturedContent&) const = default;
};

// The rules of recording a copy, without side effects: which applications are never
// recorded, which types to read, and what a change holds (files, else an image, else a
// colour, else text).
class ClipboardCapture {
public:
    // Always applied: "1password", "agilebits", "bitwarden", "keepassxc", "lastpass",
    // "dashlane", "keychainaccess", "keychain access".
    static const QStringList& builtInExcludedKeywords();
    // The lower-cased id or name contains a built-in keyword or (lower-cased) one of
    // `excludedApps`; an empty entry excludes nothing, nor does a missing application.
    static bool isExcludedApplication(const std::optional<QString>& applicationID, const std::optional<QString>& name,
                                      const QStringList& excludedApps);
    // "#abc", "#a1b2c3" or "#a1b2c3d4" after trimming, upper-cased; three digits doubled.
    static std::optional<QString> detectColorHex(const QString& text);

    // Of the offered types, those capture reads: the file lists, the preferred image
    // type and the best text type.
    static QStringList typesToRead(const QStringList& offered);
    // Files when the change names local files (their list is read into URLs when recorded,
    // beside the UI thread: it may name a hundred thousand); an image when there is no text, or when
    // the image comes as PNG or TIFF; otherwise the text. Nothing for a change without
    // any of them, or whose text is blank.
    static std::optional<CapturedContent> classify(const ClipboardContents& contents);
    // Text alone: a colour when it reads as one, else the text; nothing when blank.
    static std::optional<CapturedContent> classifyText(const QString& text);
};

} // namespace qm
