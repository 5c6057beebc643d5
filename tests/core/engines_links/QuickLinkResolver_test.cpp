/*
 * Checks how the text of a quick link becomes a web address, a filled search template, a local
 * file or an application. Tables of targets go through resolveRaw, and the link that comes back is
 * compared with the expected one, where nullopt means the target was refused. The fixture builds a
 * private folder tree with its own home and application folders, so the desktop entries installed
 * on the machine do not affect the answers. Tests on files and applications first write what they
 * need into that tree and then resolve. Blocked schemes, query encoding and webAddress are tested
 * through static calls that need no folders.
 */
#include "core/Engines/QuickLinkResolver.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <pwd.h>

namespace qm {
// GoogleTest finds this overload through the namespace of its argument, so it must stay in qm;
// without it a failed comparison would not show the link in this readable form.
void PrintTo(const ResolvedQuickLink& link, std::ostream* out)
{
    // The enum value is used as the index, so the names must stand in the order of Kind, and a
    // kind added at the end needs a name here or the lookup reads past the array.
    static const char* kinds[] = {"webURL", "searchURL", "localFile", "appBundle"};
    *out << kinds[static_cast<int>(link.kind)] << "(" << link.url.toString(QUrl::FullyEncoded).toStdString()
         << ", query=\"" << link.query.toStdString() << "\", exists=" << link.exists << ", id=\""
         << link.desktopEntryId.toStdString() << "\")";
}
} // namespace qm

using namespace qm;

namespace {

// A private root with XDG folders, a home folder and two application folders:
// the user's (data home) and a system one (data dirs).
class QuickLinkResolverTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object and calls this before each test, so files written by
    // one test are not seen by the next.
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running, so no test works on a root
        // that was not created.
        ASSERT_TRUE(m_root.isValid());
        // mkpath creates missing parents too, which is how "data", "home" and
        // "system/applications" come to exist without being listed.
        for (const char* sub : {"data/applications", "config", "tmp", "home/Documents", "system/applications/kde",
                                "outside", "files/sub folder"})
            ASSERT_TRUE(QDir().mkpath(path(sub)));
        // The environment belongs to the whole process and stays changed after the test; the next
        // SetUp points these variables at its own root.
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("TMPDIR", path("tmp").toUtf8());
        // The space in the name matters: the path tests use it raw and the file URL tests use it
        // as "%20".
        write("files/a b.txt", "x");
    }

    // Takes paths below the root only; QTemporaryDir::filePath does not accept an absolute one.
    QString path(const char* relative) const { return m_root.filePath(QString::fromUtf8(relative)); }
    QString userApps() const { return path("data/applications"); }
    QString systemApps() const { return path("system/applications"); }

    // The parent folder must exist already, and an existing file is replaced. The file is closed
    // when the helper returns, so the content is on disk before the resolver looks. A failed
    // ASSERT leaves just this helper, not the calling test.
    void write(const char* relative, const QByteArray& content) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The extra text follows the Name line as further keys of the same group, so it has to bring
    // its own line end, as in "Hidden=true\n".
    void writeApp(const char* relative, const char* name, const char* extra = "") const
    {
        write(relative, QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n" + extra);
    }

    // The order of the folders is part of the setup: the user's comes first and wins over the
    // system one. The home folder is passed in explicitly, so "~" leads into the private root and
    // not to the real home. Every call builds a new resolver, so tests that depend on one index
    // keep the object.
    QuickLinkResolver resolver() const { return QuickLinkResolver({userApps(), systemApps()}, path("home")); }

    // Owns the tree and deletes it with the fixture object at the end of the test.
    QTemporaryDir m_root;
};

// Uses the fully encoded form so that escapes can be compared as text: a space shows up as "%20".
// A missing link stays nullopt instead of becoming an empty string.
std::optional<std::string> encodedURL(const std::optional<ResolvedQuickLink>& link)
{
    if (!link)
        return std::nullopt;
    return link->url.toString(QUrl::FullyEncoded).toStdString();
}

// One row for WebTargets: the text a user may type and the encoded address it must give.
struct WebCase {
    const char* target;
    const char* expected; // nullptr: no result
};

const WebCase webCases[] = {
    {"https://example.com", "https://example.com"},
    {"  https://example.com/a \n", "https://example.com/a"},
    {"HTTPS://Example.COM/Path", "https://example.com/Path"},
    {"http://", nullptr},
    {"http:///path", nullptr},
    {"://a.test", nullptr},
    {"https://a.test/x y", nullptr},
    {"myapp://open?id=1", "myapp://open?id=1"},
    {"https://web.app", "https://web.app"}, // an address, not an application name
    {"https://a.test/list.desktop", "https://a.test/list.desktop"},
    // host and port
    {"localhost:3000", "http://localhost:3000"},
    {"LOCALHOST:3000/x", "http://localhost:3000/x"},
    {"127.0.0.1:8000", "http://127.0.0.1:8000"},
    {"192.168.1.20:8080/admin", "http://192.168.1.20:8080/admin"},
    {"10.0.0.5:22", "http://10.0.0.5:22"},
    {"[::1]:8080", "http://[::1]:8080"},
    {"printer.local:631", "http://printer.local:631"},
    {"a.test:8443", "https://a.test:8443"},
    {"a.test:8443/p?q=1#f", "https://a.test:8443/p?q=1#f"},
    {"localhost:65535", "http://localhost:65535"},
    {"myhost:8080", nullptr},
    {"localhost:0", nullptr},
    {"localhost:65536", nullptr},
    {"localhost:123456", nullptr},
    {"a.test:80x", nullptr},
    {"[::1]8080", nullptr},
    // mailto and tel
    {"mailto:someone", "mailto:someone"},
    {"MAILTO:someone@a.test", "mailto:someone@a.test"},
    {"tel:12345", "tel:12345"},
    // bare hosts: a dot, no space, no colon before the first "/"
    {"a.test/docs", "https://a.test/docs"},
    {"printer.local", "https://printer.local"},
    {"example.com", "https://example.com"},
    {"localhost", nullptr},
    {"nodot", nullptr},
    {"exa mple.com", nullptr},
    {"javascript:alert(1)", nullptr},
    {"data:text/html,<b>x</b>", nullptr},
    {"a.test:x/y", nullptr},
    // nothing
    {"", nullptr},
    {"  \t\n ", nullptr},
};

} // namespace

// No query is passed, so the links must be plain web links and not search links.
TEST_F(QuickLinkResolverTest, WebTargets)
{
    const QuickLinkResolver r = resolver();
    for (const WebCase& c : webCases) {
        SCOPED_TRACE(c.target);
        const auto link = r.resolveRaw(QString::fromUtf8(c.target));
        if (!c.expected) {
            EXPECT_EQ(link, std::nullopt);
            continue;
        }
        // Fatal because the link is dereferenced next; the rows after a failure here are not run.
        ASSERT_TRUE(link);
        EXPECT_EQ(link->kind, ResolvedQuickLink::Kind::webURL);
        // Compares an optional string with a plain char pointer, which must not be null; the
        // continue above has already taken the null rows out.
        EXPECT_EQ(encodedURL(link), c.expected);
    }
}

// The expected link is built without a query, so a text passed along with a target that has no
// "{query}" must leave no trace in the result.
TEST_F(QuickLinkResolverTest, QueryIgnoredWithoutPlaceholder)
{
    EXPECT_EQ(resolver().resolveRaw(u"https://a.test/", QStringLiteral("x")),
              ResolvedQuickLink::webURL(QUrl(QStringLiteral("https://a.test/"))));
}

// Each scheme is tried in three spellings and in two targets, since a check that respected case or
// looked just at plain targets would let some of them through.
TEST_F(QuickLinkResolverTest, BlockedSchemesInAnyCase)
{
    const char* schemes[] = {"javascript", "vbscript",   "data",   "applescript", "osascript", "ssh",
                             "sftp",       "vnc",        "telnet", "rlogin",      "ftp",       "smb",
                             "afp",        "x-man-page", "script", "shell"};
    const QuickLinkResolver r = resolver();
    for (const char* scheme : schemes) {
        const QString lower = QString::fromUtf8(scheme);
        QString mixed = lower;
        // Raises every second character, starting with the first: "ssh" becomes "SsH". A hyphen
        // has no upper case and stays as it is.
        for (qsizetype i = 0; i < mixed.size(); i += 2)
            mixed[i] = mixed[i].toUpper();
        for (const QString& s : {lower, lower.toUpper(), mixed}) {
            SCOPED_TRACE(s.toStdString());
            EXPECT_TRUE(QuickLinkResolver::isBlockedScheme(s));
            EXPECT_EQ(r.resolveRaw(s + QStringLiteral("://host.test/x")), std::nullopt);
            // The same refusal must hold for a template, here with "x" filled in as the host.
            EXPECT_EQ(r.resolveRaw(s + QStringLiteral("://{query}"), QStringLiteral("x")), std::nullopt);
        }
    }
    EXPECT_FALSE(QuickLinkResolver::isBlockedScheme(u"https"));
    // "ftp" is on the list but "ftps" is not, which shows that the whole scheme is compared and
    // not its beginning.
    EXPECT_FALSE(QuickLinkResolver::isBlockedScheme(u"ftps"));
}

// Letters, digits and the marks in the second row pass unchanged; the other characters become the
// upper-case hex of their UTF-8 bytes. So "é" gives two escapes and the emoji four. A space is
// "%20" and not "+", and "&", "=" and "#" are escaped so that a query cannot start a new parameter
// or a fragment.
TEST_F(QuickLinkResolverTest, QueryEncoding)
{
    struct Case {
        const char* query;
        const char* encoded;
    };
    const Case cases[] = {
        {"a&b c/d", "a%26b%20c%2Fd"},     {"AZaz09-._~!$'()*,;:@", "AZaz09-._~!$'()*,;:@"},
        {"&+=?#/", "%26%2B%3D%3F%23%2F"}, {"%[]\"<>\\^`{|}", "%25%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"é👍", "%C3%A9%F0%9F%91%8D"},     {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(QuickLinkResolver::encodeQuery(QString::fromUtf8(c.query)).toStdString(), c.encoded);
    }
}

// The placeholder is filled before the address rules are applied. "localhost:{query}" with "3000"
// therefore becomes "localhost:3000" and gets "http", and "{query}" alone accepts "example.com"
// but refuses "plainword". The result counts as a search link even where the filled text looks
// like an ordinary address.
TEST_F(QuickLinkResolverTest, SearchTemplates)
{
    struct Case {
        const char* target;
        // Tells "no query given" apart from an empty one; without a query the placeholder is
        // replaced by nothing, as in the second row.
        std::optional<const char*> query;
        const char* expected; // nullptr: no result
    };
    const Case cases[] = {
        {"https://a.test/search?q={query}", "a&b c/d", "https://a.test/search?q=a%26b%20c%2Fd"},
        {"https://a.test/search?q={query}", std::nullopt, "https://a.test/search?q="},
        {"  https://a.test/s?q={query}&again={query}  ", "x y", "https://a.test/s?q=x%20y&again=x%20y"},
        {"https://a.test/wiki/{query}", "Zürich", "https://a.test/wiki/Z%C3%BCrich"},
        {"{query}", "example.com", "https://example.com"},
        {"{query}", "plainword", nullptr},
        {"localhost:{query}", "3000", "http://localhost:3000"},
        {"https://a.test/?q={query}", "x#frag", "https://a.test/?q=x%23frag"},
        // never local, whatever the query
        {"file://{query}", "/tmp", nullptr},
        {"file:///tmp/{query}", "x", nullptr},
        {"/tmp/{query}", "x", nullptr},
        {"~/{query}", "Documents", nullptr},
        {"{query}", "/tmp", nullptr},
        {"{query}.app", "Tool", "https://tool.app"}, // a web host, never an application
    };
    const QuickLinkResolver r = resolver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Keeps a missing query missing, so the resolver itself has to deal with nullopt.
        const std::optional<QString> query = c.query ? std::optional(QString::fromUtf8(*c.query)) : std::nullopt;
        const auto link = r.resolveRaw(QString::fromUtf8(c.target), query);
        if (!c.expected) {
            EXPECT_EQ(link, std::nullopt);
            continue;
        }
        ASSERT_TRUE(link);
        EXPECT_EQ(link->kind, ResolvedQuickLink::Kind::searchURL);
        EXPECT_EQ(encodedURL(link), c.expected);
        // A link made without a query must report an empty text. Null and empty QStrings compare
        // equal, so both would pass.
        EXPECT_EQ(link->query, query.value_or(QString())); // as given, not encoded
    }
}

// A path that does not exist still gives a link, with exists set to false, and is not refused like
// a bad web address. "~" is replaced by the home folder passed to the resolver, while the name of
// an unknown user stays in the path as typed. Spaces at the end are dropped, but those inside a
// name are kept. An ending of ".app" in any case makes the link an application bundle, even when
// nothing is there.
TEST_F(QuickLinkResolverTest, LocalFilesAndFolders)
{
    const QString home = path("home");
    struct Case {
        // A QString rather than a literal, because some targets contain the root, whose name is
        // known only at run time.
        QString target;
        ResolvedQuickLink expected;
    };
    const Case cases[] = {
        {QStringLiteral("~/Documents"), ResolvedQuickLink::localFile(QUrl::fromLocalFile(home + "/Documents"), true)},
        {QStringLiteral("~"), ResolvedQuickLink::localFile(QUrl::fromLocalFile(home), true)},
        {QStringLiteral("~/missing"), ResolvedQuickLink::localFile(QUrl::fromLocalFile(home + "/missing"), false)},
        {QStringLiteral("/no/such/file"), ResolvedQuickLink::localFile(QUrl::fromLocalFile("/no/such/file"), false)},
        {path("files/a b.txt"), ResolvedQuickLink::localFile(QUrl::fromLocalFile(path("files/a b.txt")), true)},
        {path("files/sub folder") + "  ",
         ResolvedQuickLink::localFile(QUrl::fromLocalFile(path("files/sub folder")), true)},
        {QStringLiteral("/x/Tool.app"), ResolvedQuickLink::appBundle(QUrl::fromLocalFile("/x/Tool.app"), false)},
        {QStringLiteral("/x/tool.APP"), ResolvedQuickLink::appBundle(QUrl::fromLocalFile("/x/tool.APP"), false)},
        // leading slashes are the root, never a network host
        {"//" + path("files/a b.txt"), ResolvedQuickLink::localFile(QUrl::fromLocalFile(path("files/a b.txt")), true)},
        {QStringLiteral("//no/such"), ResolvedQuickLink::localFile(QUrl::fromLocalFile("/no/such"), false)},
        {QStringLiteral("~nosuchuser-qm/x"),
         ResolvedQuickLink::localFile(QUrl::fromLocalFile("~nosuchuser-qm/x"), false)},
    };
    const QuickLinkResolver r = resolver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(r.resolveRaw(c.target), c.expected);
    }

    // This entry lies outside both application folders. Given by its full path it still counts as
    // an application, but the expected link carries no desktop entry id.
    writeApp("files/tool.desktop", "Tool");
    EXPECT_EQ(r.resolveRaw(path("files/tool.desktop")),
              ResolvedQuickLink::appBundle(QUrl::fromLocalFile(path("files/tool.desktop")), true));

    // Another user's home folder.
    const passwd* rootUser = getpwnam("root");
    ASSERT_NE(rootUser, nullptr);
    // getpwnam returns storage that a later call may overwrite, so the folder is copied out before
    // the resolver is asked about "~root".
    const QString rootHome = QString::fromLocal8Bit(rootUser->pw_dir);
    const auto root = r.resolveRaw(u"~root/x");
    ASSERT_TRUE(root);
    // Where root's home is "/", joining would give "//x"; the empty string makes it "/x". A home
    // of "/root" gives "/root/x".
    EXPECT_EQ(root->url, QUrl::fromLocalFile((rootHome == u"/" ? QString() : rootHome) + "/x"));
}

// File URLs must end up as the same kinds of link as plain paths, with the scheme read in any case
// and escapes decoded before the disk is asked.
TEST_F(QuickLinkResolverTest, FileURLs)
{
    const QuickLinkResolver r = resolver();
    for (const char* target : {"file:///tmp", "FILE:///tmp", "File:///tmp/"}) {
        SCOPED_TRACE(target);
        const auto link = r.resolveRaw(QString::fromUtf8(target));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->kind, ResolvedQuickLink::Kind::localFile);
        // Asks about the real /tmp of the machine, not the private root, so that folder has to
        // exist where the tests run.
        EXPECT_TRUE(link->exists);
        EXPECT_TRUE(link->url.path().startsWith(u"/tmp"));
    }
    // The URL contains "a%20b.txt", so the file is found only if the escape is turned back into a
    // space.
    const auto encoded = r.resolveRaw(QUrl::fromLocalFile(path("files/a b.txt")).toString(QUrl::FullyEncoded));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->kind, ResolvedQuickLink::Kind::localFile);
    EXPECT_TRUE(encoded->exists);

    // Only this machine's files can exist.
    const QString encodedPath = QUrl::fromLocalFile(path("files/a b.txt")).path(QUrl::FullyEncoded);
    const auto local = r.resolveRaw(QStringLiteral("file://localhost") + encodedPath);
    const auto remote = r.resolveRaw(QStringLiteral("file://elsewhere.test") + encodedPath);
    // Both URLs carry the path of a file that does exist here. Only the host differs, so the two
    // answers for exists below must come from the host.
    ASSERT_TRUE(local && remote);
    EXPECT_TRUE(local->exists);
    EXPECT_EQ(remote->kind, ResolvedQuickLink::Kind::localFile);
    EXPECT_FALSE(remote->exists);

    // The ".app" rule applies to file URLs as well, and a missing target is again reported and not
    // refused.
    const auto missing = r.resolveRaw(u"file:///no/such/Thing.app");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, ResolvedQuickLink::Kind::appBundle);
    EXPECT_FALSE(missing->exists);

    EXPECT_EQ(r.resolveRaw(u"file:///bad path"), std::nullopt); // not a URL, and not web-like
}

// Covers the lookup of an application name in the entry folders. The entries are written before
// the resolver is made, and each one sets up a conflict or a special case that the table then asks
// for.
TEST_F(QuickLinkResolverTest, ApplicationsByDesktopEntry)
{
    writeApp("data/applications/Tool.desktop", "Tool Box");
    writeApp("system/applications/Tool.desktop", "Tool Box (system)");
    writeApp("system/applications/org.example.Editor.desktop", "Editor");
    writeApp("system/applications/kde/Writer.desktop", "Writer");
    // Sits in the user's folder with the same id as the system entry on the next line, so it must
    // hide that one rather than let the search go on to it.
    writeApp("data/applications/Gone.desktop", "Gone", "Hidden=true\n");
    writeApp("system/applications/Gone.desktop", "Gone");
    write("system/applications/Site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://a.test\n");

    struct Case {
        const char* target;
        // Path of the expected entry file below the private root, with the file name included.
        const char* folder; // nullptr: not found
        // A subfolder becomes part of the id with a hyphen: "kde/Writer.desktop" has the id
        // "kde-Writer.desktop".
        const char* id;
    };
    const Case cases[] = {
        // the user's entry hides the system one with the same id
        {"Tool.app", "data/applications/Tool.desktop", "Tool.desktop"},
        {"TOOL.app", "data/applications/Tool.desktop", "Tool.desktop"},
        {"Tool.desktop", "data/applications/Tool.desktop", "Tool.desktop"},
        {"Tool Box.app", "data/applications/Tool.desktop", "Tool.desktop"},
        // by id, then by Name=, each exactly and then ignoring case
        {"org.example.Editor.desktop", "system/applications/org.example.Editor.desktop", "org.example.Editor.desktop"},
        {"Editor.app", "system/applications/org.example.Editor.desktop", "org.example.Editor.desktop"},
        {"editor.APP", "system/applications/org.example.Editor.desktop", "org.example.Editor.desktop"},
        // entries in subfolders have prefixed ids
        {"kde-Writer.app", "system/applications/kde/Writer.desktop", "kde-Writer.desktop"},
        {"Writer.app", "system/applications/kde/Writer.desktop", "kde-Writer.desktop"},
        // a hidden entry deletes the id; a link is not an application
        {"Gone.app", nullptr, nullptr},
        {"Site.app", nullptr, nullptr},
        {"Missing.app", nullptr, nullptr},
    };
    const QuickLinkResolver r = resolver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto link = r.resolveRaw(QString::fromUtf8(c.target));
        // Holds for the rows that are not found too: an unknown application still gives a link.
        ASSERT_TRUE(link);
        if (c.folder) {
            EXPECT_EQ(*link,
                      ResolvedQuickLink::appBundle(QUrl::fromLocalFile(path(c.folder)), true, QString::fromUtf8(c.id)));
            continue;
        }
        // Not installed: the name in the first application folder, missing.
        const QString stem = QString::fromUtf8(c.target).chopped(4);
        // Relies on the rows without a folder ending in ".app", which is four characters.
        // "Gone.app" leads to data/applications/Gone.desktop, a file that is really on disk, and
        // exists must still be false because the entry is hidden.
        EXPECT_EQ(*link,
                  ResolvedQuickLink::appBundle(QUrl::fromLocalFile(userApps() + "/" + stem + ".desktop"), false));
    }
}

// Names with a slash, a backslash or two dots, and names with nothing before the ending, must be
// refused outright and not come back as missing applications.
TEST_F(QuickLinkResolverTest, ApplicationNamesCannotLeaveTheFolders)
{
    // This file exists exactly where "../../outside/Evil.desktop" leads from data/applications, so
    // a resolver that simply joined the paths would find it.
    writeApp("outside/Evil.desktop", "Evil");
    writeApp("data/applications/Tool.desktop", "Tool");
    const char* targets[] = {
        "../../outside/Evil.desktop",
        "../../outside/Evil.app",
        "sub/Tool.app",
        "..app",
        "..desktop",
        "x..y.app",
        ".app",
        ".desktop",
        "..\\Tool.app",
    };
    const QuickLinkResolver r = resolver();
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        EXPECT_EQ(r.resolveRaw(QString::fromUtf8(target)), std::nullopt);
    }
    // Asks the index directly, with no resolver in front of it, so the index has to refuse such a
    // name on its own.
    EXPECT_FALSE(DesktopEntryIndex({userApps()}).findApplication(u"../../outside/Evil"));
}

TEST_F(QuickLinkResolverTest, FilesAreTestedOnEveryCallApplicationsAfterARefresh)
{
    // The test and the resolver share this index, which is why the refresh further down reaches
    // the resolver without building a new one.
    const auto index = std::make_shared<DesktopEntryIndex>(QStringList{userApps(), systemApps()});
    const QuickLinkResolver r(index, path("home"));
    // Both lookups run before the files exist. The later false for the application then shows that
    // the index keeps its earlier answer, while the plain file is seen as soon as it is written.
    EXPECT_FALSE(r.resolveRaw(u"Later.app")->exists);
    EXPECT_FALSE(r.resolveRaw(path("files/later.txt"))->exists);
    writeApp("system/applications/Later.desktop", "Later");
    write("files/later.txt", "x");
    EXPECT_TRUE(r.resolveRaw(path("files/later.txt"))->exists);
    EXPECT_FALSE(r.resolveRaw(u"Later.app")->exists);
    index->refresh();
    EXPECT_TRUE(r.resolveRaw(u"Later.app")->exists);
}

// The link keeps the query as typed, "a b", while the address holds it encoded as "a%20b".
TEST_F(QuickLinkResolverTest, ResolveUsesTheItemTarget)
{
    QuickLinkItem item;
    item.target = QStringLiteral("https://a.test/?q={query}");
    item.isSearchTemplate = true;
    EXPECT_EQ(resolver().resolve(item, QStringLiteral("a b")),
              ResolvedQuickLink::searchURL(QUrl(QStringLiteral("https://a.test/?q=a%20b")), QStringLiteral("a b")));
}

TEST_F(QuickLinkResolverTest, DefaultsFollowXdgAndHome)
{
    // Saved by hand because the fixture does not restore the environment, and both variables may
    // matter to code that runs later in the process.
    const QByteArray savedHome = qgetenv("HOME"), savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("HOME", path("home").toUtf8());
    // Has to be unset for the fallback below HOME to apply; the next SetUp gives it a value again.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    // The resolvers are built after the variables have changed, so their defaults come from the
    // new values.
    EXPECT_EQ(QuickLinkResolver().applicationFolders(), DesktopEntryIndex::defaultApplicationFolders());
    EXPECT_EQ(QuickLinkResolver().applicationFolders().first(), path("home") + "/.local/share/applications");
    EXPECT_EQ(QuickLinkResolver().homeFolder(), path("home"));

    qputenv("HOME", savedHome);
    // qgetenv returns a null array for a variable that was not set, so one that was missing stays
    // missing and does not come back empty.
    if (!savedDirs.isNull())
        qputenv("XDG_DATA_DIRS", savedDirs);
}

// Uses no fixture because webAddress looks at the text alone. Unlike resolveRaw it gives nothing
// for a file URL, while other schemes that are not blocked, such as "myapp", pass unchanged.
TEST(QuickLinkResolverWebAddress, WorkspaceAddressesKeepTheSchemeRules)
{
    struct Case {
        const char* text;
        const char* expected; // nullptr: skipped
    };
    const Case cases[] = {
        {"example.com/docs", "https://example.com/docs"},
        {"  https://a.test/x  ", "https://a.test/x"},
        {"myapp://open?id=1", "myapp://open?id=1"},
        {"http://localhost:8080", "http://localhost:8080"},
        // "https://" only when "://" is nowhere in the text: this one has no scheme then
        {"go?u=https://a.test", nullptr},
        {"file:///etc/passwd", nullptr},
        {"smb://server/share", nullptr},
        {"SSH://host", nullptr},
        {"javascript://%0Aalert(1)", nullptr},
        {"https://", nullptr},
        {"https://a.test/x y", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = QuickLinkResolver::webAddress(QString::fromUtf8(c.text));
        // Both sides become an optional string, so a skipped text compares as nullopt. The string
        // is built only when expected is not null, since a std::string cannot be made from a null
        // pointer.
        EXPECT_EQ(url ? std::optional(url->toString(QUrl::FullyEncoded).toStdString()) : std::nullopt,
                  c.expected ? std::optional<std::string>(c.expected) : std::nullopt);
    }
}

TEST_F(QuickLinkResolverTest, BuiltInItemsResolve)
{
    const QList<QuickLinkItem> items = QuickLinkItem::defaultItems();
    // Fatal because items[2] is read below and needs three items.
    ASSERT_EQ(items.size(), 3);
    const QuickLinkResolver r = resolver();
    for (const QuickLinkItem& item : items) {
        SCOPED_TRACE(item.target.toStdString());
        // The same query goes to every item; those that are not templates must ignore it and open
        // a local file.
        const auto link = r.resolve(item, QStringLiteral("qt widgets"));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->kind,
                  item.isSearchTemplate ? ResolvedQuickLink::Kind::searchURL : ResolvedQuickLink::Kind::localFile);
    }
    // SetUp does not create this folder, so just the address is compared and not whether it
    // exists.
    EXPECT_EQ(r.resolve(items[2])->url, QUrl::fromLocalFile(path("home") + "/Downloads"));
}
