// The resolver on any text: a template only ever gives a search URL, no blocked or file
// scheme comes out as a web URL, an application found is inside an application folder,
// and the desktop-entry reader takes any bytes.
#include "core/Engines/DesktopEntry.hpp"
#include "core/Engines/QuickLinkResolver.hpp"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A small application folder in a temporary directory. root is declared first and so destroyed
// last, which keeps the directory in place while the resolver exists.
struct Fixture {
    QTemporaryDir root;
    QString apps;
    std::unique_ptr<qm::QuickLinkResolver> resolver;

    Fixture()
    {
        apps = root.filePath(QStringLiteral("applications"));
        QDir().mkpath(apps + QStringLiteral("/sub"));
        auto write = [this](const QString& name, const QByteArray& text) {
            QFile file(apps + u'/' + name);
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
        };
        write(QStringLiteral("Tool.desktop"), "[Desktop Entry]\nType=Application\nName=Tool Box\n");
        write(QStringLiteral("sub/Writer.desktop"), "[Desktop Entry]\nType=Application\nName=Writer\n");
        // Marked hidden, unlike the two entries above, so the resolver also meets an entry of that
        // sort.
        write(QStringLiteral("Gone.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
        resolver = std::make_unique<qm::QuickLinkResolver>(QStringList{apps}, root.filePath(QStringLiteral("home")));
    }
};

// % is allowed because it starts an escape. Characters such as &, +, = and # are not, since they
// could change how the URL around the query is read.
bool onlyAllowedQueryCharacters(const QString& encoded)
{
    static const QString allowed = QStringLiteral("-._~!$'()*,;:@%");
    for (const QChar c : encoded) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!plain && !allowed.contains(c))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    if (size == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);

    // The lowest bit of the first byte picks the target: odd values go to the desktop-entry
    // reader, even ones to the resolver.
    if (data[0] & 1) {
        (void)qm::DesktopEntry::parse(QByteArrayView(bytes, length));
        return 0;
    }

    // target, then optionally \x01 and the query
    const QByteArrayView input(bytes, length);
    // Splits at the first \x01: "g\x01cats" gives target "g" and query "cats". With no separator
    // the query stays unset, whereas a trailing one gives a set but empty query.
    const qsizetype separator = input.indexOf('\x01');
    const QString target = QString::fromUtf8(separator < 0 ? input : input.first(separator));
    std::optional<QString> query;
    if (separator >= 0)
        query = QString::fromUtf8(input.sliced(separator + 1));

    if (query && !onlyAllowedQueryCharacters(qm::QuickLinkResolver::encodeQuery(*query)))
        std::abort();

    const auto link = fixture.resolver->resolveRaw(target, query);
    if (!link)
        return 0;
    using Kind = qm::ResolvedQuickLink::Kind;
    // Holds both ways: a target with the placeholder must give a search URL, and one without it
    // must not.
    const bool isTemplate = target.trimmed().contains(QLatin1StringView("{query}"));
    if (isTemplate != (link->kind == Kind::searchURL))
        std::abort();
    // An unset query has to be reported as an empty text.
    if (link->kind == Kind::searchURL && link->query != query.value_or(QString()))
        std::abort();

    if (link->kind == Kind::webURL || link->kind == Kind::searchURL) {
        const QString scheme = link->url.scheme().toLower();
        if (!link->url.isValid() || scheme.isEmpty() || scheme == u"file"
            || qm::QuickLinkResolver::isBlockedScheme(scheme))
            std::abort();
        // Only http and https must name a host; other schemes may have none.
        if ((scheme == u"http" || scheme == u"https") && link->url.host().isEmpty())
            std::abort();
        return 0;
    }

    // Every kind other than the two handled above must point to a local file.
    if (link->url.scheme() != u"file")
        std::abort();
    // The added slash keeps a sibling folder whose name merely begins with "applications" from
    // matching. A result without an entry id is not held to this folder.
    if (link->kind == Kind::appBundle && !link->desktopEntryId.isEmpty()
        && !link->url.toLocalFile().startsWith(fixture.apps + u'/'))
        std::abort();
    return 0;
}
