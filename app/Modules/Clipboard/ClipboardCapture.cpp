/*
 * Decides what a clipboard change is recorded as, using static functions that keep no state
 * between calls. typesToRead picks the formats to fetch, and classify then sorts the fetched
 * contents, trying files first, then an image, then text. Text goes on to classifyText, which uses
 * detectColorHex to tell a colour from ordinary text. isExcludedApplication is a separate test on
 * the application's id and name.
 */
#include "app/Modules/Clipboard/ClipboardCapture.hpp"

#include "platform/Clipboard.hpp"

#include <QRegularExpression>
#include <algorithm>

namespace qm {

const QStringList& ClipboardCapture::builtInExcludedKeywords()
{
    static const QStringList keywords = {
        QStringLiteral("1password"),      QStringLiteral("agilebits"),       QStringLiteral("bitwarden"),
        QStringLiteral("keepassxc"),      QStringLiteral("lastpass"),        QStringLiteral("dashlane"),
        QStringLiteral("keychainaccess"), QStringLiteral("keychain access"),
    };
    return keywords;
}

bool ClipboardCapture::isExcludedApplication(const std::optional<QString>& applicationID,
                                             const std::optional<QString>& name, const QStringList& excludedApps)
{
    QStringList candidates;
    for (const auto& candidate : {applicationID, name})
        if (candidate)
            candidates << candidate->toLower();
    auto containedIn = [&candidates](const QString& needle) {
        // Every string contains the empty one, so without this check a blank entry in excludedApps
        // would exclude every application that has an id or a name.
        return !needle.isEmpty()
            && std::any_of(candidates.begin(), candidates.end(),
                           [&needle](const QString& candidate) { return candidate.contains(needle); });
    };
    return std::any_of(builtInExcludedKeywords().begin(), builtInExcludedKeywords().end(), containedIn)
        || std::any_of(excludedApps.begin(), excludedApps.end(),
                       [&](const QString& entry) { return containedIn(entry.toLower()); });
}

std::optional<QString> ClipboardCapture::detectColorHex(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const QString trimmed = text.trimmed();
    // Longer than any colour: no need to run the pattern over a large text.
    if (trimmed.size() > 9 || !pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // Four characters means # and three digits, and each digit is written twice: #abc becomes
    // #aabbcc, then #AABBCC.
    if (trimmed.size() == 4) {
        QString doubled = QStringLiteral("#");
        for (qsizetype i = 1; i < 4; ++i)
            doubled += QString(2, trimmed[i]);
        return doubled.toUpper();
    }
    return trimmed.toUpper();
}

QStringList ClipboardCapture::typesToRead(const QStringList& offered)
{
    QStringList types;
    for (const QString& type : ClipboardContents::fileListTypes())
        if (offered.contains(type))
            types << type;
    if (const auto image = ClipboardContents::preferredImageType(offered))
        types << *image;
    return types + Clipboard::bestTextType(offered);
}

std::optional<CapturedContent> ClipboardCapture::classifyText(const QString& text)
{
    // Only the test is trimmed; the text is stored with its surrounding spaces and line breaks.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    CapturedContent content;
    if (const auto colour = detectColorHex(text)) {
        content.kind = ClipboardItemKind::color;
        content.text = *colour;
    } else {
        content.kind = ClipboardItemKind::text;
        content.text = text;
    }
    return content;
}

std::optional<CapturedContent> ClipboardCapture::classify(const ClipboardContents& contents)
{
    if (auto type = contents.fileListType()) {
        CapturedContent files;
        files.kind = ClipboardItemKind::files;
        // Reads the data under type before the next line moves type away.
        files.fileList = contents.data.value(*type);
        files.fileListType = *std::move(type);
        return files;
    }
    const std::optional<QString> text = contents.text();
    const auto imageType = ClipboardContents::preferredImageType(contents.types);
    const QByteArray imageBytes = imageType ? contents.data.value(*imageType) : QByteArray();
    const bool pngOrTiff = imageType == QLatin1String("image/png") || imageType == QLatin1String("image/tiff");
    // PNG or TIFF bytes win over text, while a JPEG beside text is recorded as the text. Empty
    // bytes, from a missing type or missing data, also fall through to the text.
    if (!imageBytes.isEmpty() && (!text || pngOrTiff)) {
        CapturedContent image;
        image.kind = ClipboardItemKind::image;
        image.imageType = *imageType;
        image.imageBytes = imageBytes;
        image.imageCaption = text;
        return image;
    }
    return text ? classifyText(*text) : std::nullopt;
}

} // namespace qm
