#pragma once

#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/Engines/ResolvedQuickLink.hpp"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace qm {

struct QuickLinkItem;

// Turns the free-text target of a quick link (plus an optional search query) into
// something to open. Decides only what the text means and whether a local target exists;
// opening it is the caller's job. Never throws: an unusable target gives nothing.
//
// Applications are freedesktop.org desktop entries: a target ending in ".app" or
// ".desktop" (and not a URL with "://") names one, looked up in the index of the
// application folders by entry id or Name=. Local files are tested on every call.
class QuickLinkResolver {
public:
    // Application folders from the XDG environment, home from $HOME.
    QuickLinkResolver();
    QuickLinkResolver(QStringList applicationFolders, QString homeFolder);
    // Shares an index that someone else keeps current.
    QuickLinkResolver(std::shared_ptr<const DesktopEntryIndex> applications, QString homeFolder);

    std::optional<ResolvedQuickLink> resolve(const QuickLinkItem& item,
                                             const std::optional<QString>& query = std::nullopt) const;
    std::optional<ResolvedQuickLink> resolveRaw(QStringView target,
                                                const std::optional<QString>& query = std::nullopt) const;

    // The sixteen schemes never produced; `scheme` in any letter case.
    static bool isBlockedScheme(QStringView scheme);
    // UTF-8 percent-encoding that keeps only ASCII letters, digits and -._~!$'()*,;:@.
    static QString encodeQuery(QStringView query);
    // A web address as a workspace opens it: trimmed, "https://" put in front when "://"
    // is nowhere in it; nothing for a text that does not parse, a refused scheme, a
    // file URL (files are opened as files) or a web URL without a host.
    static std::optional<QUrl> webAddress(QStringView text);

    const QStringList& applicationFolders() const { return m_applications->folders(); }
    const DesktopEntryIndex& applications() const { return *m_applications; }
    const QString& homeFolder() const { return m_homeFolder; }

private:
    // A text with "://": refused schemes, file URLs and web URLs without a host give nothing.
    static std::optional<QUrl> schemeURL(const QString& text);
    std::optional<QUrl> resolveWebLikeURL(const QString& text) const;
    std::optional<QUrl> parseHostPortURL(const QString& text) const;
    ResolvedQuickLink classifyLocalURL(const QUrl& url) const;
    std::optional<ResolvedQuickLink> resolveApplication(const QString& target) const;
    QString expandTilde(const QString& path) const;

    std::shared_ptr<const DesktopEntryIndex> m_applications;
    QString m_homeFolder;
};

} // namespace qm
