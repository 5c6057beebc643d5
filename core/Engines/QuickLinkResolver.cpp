#include "core/Engines/QuickLinkResolver.hpp"

#include "core/Storage/QuickLinkItem.hpp"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qm {
namespace {

constexpr QLatin1StringView queryPlaceholder("{query}");

// Script runners, remote logins and file-sharing handlers: a quick link never opens them.
constexpr std::array<QStringView, 16> blockedSchemes = {
    u"javascript", u"vbscript", u"data", u"applescript", u"osascript", u"ssh",        u"sftp",   u"vnc",
    u"telnet",     u"rlogin",   u"ftp",  u"smb",         u"afp",       u"x-man-page", u"script", u"shell",
};

QUrl parseStrict(const QString& text) { return QUrl(text, QUrl::StrictMode); }

bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHostNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isAsciiDigit(c) || c == u'.' || c == u'-';
}

bool isIPv6Char(QChar c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || isAsciiDigit(c) || c == u':';
}

// Only the host-and-port form gets plain http, and only for hosts on this machine or
// the local network.
bool isLocalHost(const QString& host)
{
    return host == u"localhost" || host == u"127.0.0.1" || host == u"[::1]" || host.endsWith(u".local")
        || host.startsWith(u"192.168.") || host.startsWith(u"10.");
}

// QUrl reads a leading "//" as a network host ("//etc/passwd" would become host "etc");
// on Linux any run of leading slashes is the root.
QUrl fileURL(QString path)
{
    qsizetype slashes = 0;
    while (slashes < path.size() && path[slashes] == u'/')
        ++slashes;
    if (slashes > 1)
        path.remove(0, slashes - 1);
    return QUrl::fromLocalFile(path);
}

QString homeOfUser(const QString& user)
{
    const QByteArray name = user.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &record, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

} // namespace

QuickLinkResolver::QuickLinkResolver()
    : QuickLinkResolver(DesktopEntryIndex::defaultApplicationFolders(), QDir::homePath())
{ }

QuickLinkResolver::QuickLinkResolver(QStringList applicationFolders, QString homeFolder)
    : QuickLinkResolver(std::make_shared<DesktopEntryIndex>(std::move(applicationFolders)), std::move(homeFolder))
{ }

QuickLinkResolver::QuickLinkResolver(std::shared_ptr<const DesktopEntryIndex> applications, QString homeFolder)
    : m_applications(std::move(applications)), m_homeFolder(std::move(homeFolder))
{ }

std::optional<ResolvedQuickLink> QuickLinkResolver::resolve(const QuickLinkItem& item,
                                                            const std::optional<QString>& query) const
{
    return resolveRaw(item.target, query);
}

std::optional<ResolvedQuickLink> QuickLinkResolver::resolveRaw(QStringView target,
                                                               const std::optional<QString>& query) const
{
    const QString text = target.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;

    // A template only ever becomes a web search, never a local path or an application.
    if (text.contains(queryPlaceholder)) {
        const QString typed = query.value_or(QString());
        QString filled = text;
        filled.replace(queryPlaceholder, encodeQuery(typed));
        if (auto url = resolveWebLikeURL(filled))
            return ResolvedQuickLink::searchURL(std::move(*url), typed);
        return std::nullopt;
    }

    if (text.startsWith(u"file://", Qt::CaseInsensitive)) {
        const QUrl url = parseStrict(text);
        if (url.isValid())
            return classifyLocalURL(url);
    }

    if (text.startsWith(u'/') || text.startsWith(u'~'))
        return classifyLocalURL(fileURL(expandTilde(text)));

    // "https://web.app" is an address, not an application name.
    const bool namesApplication =
        text.endsWith(u".app", Qt::CaseInsensitive) || text.endsWith(u".desktop", Qt::CaseInsensitive);
    if (namesApplication && !text.contains(u"://"))
        return resolveApplication(text);

    if (auto url = resolveWebLikeURL(text))
        return ResolvedQuickLink::webURL(std::move(*url));
    return std::nullopt;
}

bool QuickLinkResolver::isBlockedScheme(QStringView scheme)
{
    for (QStringView blocked : blockedSchemes) {
        if (scheme.compare(blocked, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString QuickLinkResolver::encodeQuery(QStringView query)
{
    // Query characters less the ones that would split or end the query: & + = ? # /
    return QString::fromLatin1(QUrl::toPercentEncoding(query.toString(), QByteArrayLiteral("!$'()*,;:@")));
}

std::optional<QUrl> QuickLinkResolver::webAddress(QStringView text)
{
    QString address = text.trimmed().toString();
    if (address.isEmpty())
        return std::nullopt;
    if (!address.contains(u"://"))
        address.prepend(QStringLiteral("https://"));
    return schemeURL(address);
}

std::optional<QUrl> QuickLinkResolver::schemeURL(const QString& text)
{
    QUrl url = parseStrict(text);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (isBlockedScheme(scheme) || scheme == u"file")
        return std::nullopt;
    if ((scheme == u"http" || scheme == u"https") && url.host().isEmpty())
        return std::nullopt;
    // Other schemes are links into other applications and pass unchanged.
    return url;
}

std::optional<QUrl> QuickLinkResolver::resolveWebLikeURL(const QString& text) const
{
    const bool hasSchemeSeparator = text.contains(u"://");
    if (!hasSchemeSeparator && !text.contains(u' ')) {
        if (auto url = parseHostPortURL(text))
            return url;
    }

    if (hasSchemeSeparator)
        return schemeURL(text);

    if (text.startsWith(u"mailto:", Qt::CaseInsensitive) || text.startsWith(u"tel:", Qt::CaseInsensitive)) {
        QUrl url = parseStrict(text);
        if (!url.isValid() || url.scheme().isEmpty() || isBlockedScheme(url.scheme()))
            return std::nullopt;
        return url;
    }

    // A bare host such as a.test/docs. A colon before the first "/" would be a scheme
    // ("javascript:...") or a port the host-and-port form already refused.
    const qsizetype slash = text.indexOf(u'/');
    const QStringView beforeSlash = slash < 0 ? QStringView(text) : QStringView(text).first(slash);
    if (beforeSlash.contains(u':') || !text.contains(u'.') || text.contains(u' '))
        return std::nullopt;
    QUrl url = parseStrict(QStringLiteral("https://") + text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// host:port[/?#...] where host is a name of letters, digits, "." and "-", or a bracketed
// IPv6 address; the port has 1 to 5 digits and lies in 1...65535.
std::optional<QUrl> QuickLinkResolver::parseHostPortURL(const QString& text) const
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n > 0 && text[0] == u'[') {
        i = 1;
        while (i < n && isIPv6Char(text[i]))
            ++i;
        if (i == 1 || i >= n || text[i] != u']')
            return std::nullopt;
        ++i;
    } else {
        while (i < n && isHostNameChar(text[i]))
            ++i;
        if (i == 0)
            return std::nullopt;
    }
    const qsizetype hostEnd = i;
    if (i >= n || text[i] != u':')
        return std::nullopt;
    ++i;

    const qsizetype portStart = i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    const qsizetype portLength = i - portStart;
    if (portLength < 1 || portLength > 5)
        return std::nullopt;
    if (i < n) {
        const QChar next = text[i];
        if (next != u'/' && next != u'?' && next != u'#')
            return std::nullopt;
        for (qsizetype j = i; j < n; ++j) {
            if (isLineTerminator(text[j]))
                return std::nullopt;
        }
    }

    const int port = QStringView(text).sliced(portStart, portLength).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;

    const QString host = text.first(hostEnd).toLower();
    QString scheme;
    if (isLocalHost(host))
        scheme = QStringLiteral("http");
    else if (host.contains(u'.'))
        scheme = QStringLiteral("https");
    else
        return std::nullopt; // a single-label name other than localhost

    QUrl url = parseStrict(scheme + QStringLiteral("://") + text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

ResolvedQuickLink QuickLinkResolver::classifyLocalURL(const QUrl& url) const
{
    const QString path = url.path(QUrl::FullyDecoded);
    // A file URL naming another host is not a file here. A path left relative (an unknown
    // ~user) names nothing either: never test it against the current folder.
    const bool onThisMachine = url.host().isEmpty() || url.host() == u"localhost";
    const bool exists = onThisMachine && QDir::isAbsolutePath(path) && QFileInfo::exists(path);
    if (path.endsWith(u".app", Qt::CaseInsensitive) || path.endsWith(u".desktop", Qt::CaseInsensitive))
        return ResolvedQuickLink::appBundle(url, exists);
    return ResolvedQuickLink::localFile(url, exists);
}

std::optional<ResolvedQuickLink> QuickLinkResolver::resolveApplication(const QString& target) const
{
    // A name with "/" or ".." could reach outside the application folders.
    if (!DesktopEntryIndex::isAcceptableName(target))
        return std::nullopt;
    const qsizetype suffix = target.endsWith(u".app", Qt::CaseInsensitive) ? 4 : 8;
    const QString stem = target.chopped(suffix);
    if (stem.isEmpty())
        return std::nullopt;

    if (auto found = m_applications->findApplication(stem))
        return ResolvedQuickLink::appBundle(fileURL(found->path), true, found->fileID());

    const QString fileName = stem + QStringLiteral(".desktop");
    const QStringList& folders = m_applications->folders();
    const QString path = folders.isEmpty() ? fileName : folders.front() + u'/' + fileName;
    return ResolvedQuickLink::appBundle(fileURL(path), false);
}

QString QuickLinkResolver::expandTilde(const QString& path) const
{
    if (!path.startsWith(u'~'))
        return path;
    qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        slash = path.size();
    const QString user = path.sliced(1, slash - 1);
    const QString home = user.isEmpty() ? m_homeFolder : homeOfUser(user);
    if (home.isEmpty())
        return path; // unknown user: left as typed
    QString expanded = home;
    while (expanded.endsWith(u'/'))
        expanded.chop(1);
    const QString rest = path.sliced(slash);
    if (expanded.isEmpty() && rest.isEmpty())
        return QStringLiteral("/");
    return expanded + rest;
}

} // namespace qm
