/*
 * Turns the text of a .desktop file into a table of keys and values, finds such files by id, and
 * builds an argument list from an entry's Exec value. Escapes come off in two layers: parse()
 * removes the value escapes once as it stores each value, and commandLine() then splits the stored
 * Exec by its quoting rules and expands field codes last, within words already split.
 * quoteExecArgument() and escapeValue() each add one of those layers back for writing.
 */
#include "platform/DesktopEntry.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {

// Works left to right in one pass, so a backslash made by an escape is not read again: two
// backslashes and an n give a backslash and an n, not a line break.
QString unescapeValue(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash that ends the value has no partner and is kept as it is.
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            // Not a value escape: keep it for the Exec quoting rules (\" \$ \`).
            out += u'\\';
            out += next;
        }
    }
    return out;
}

// Splits an Exec value into words by the Exec quoting rules; nullopt when a quote is
// left open or an escape sits outside quotes.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                // The word goes on after the closing quote: a"b c"d is the single word ab cd.
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            // Set before any character follows, so that "" yields an empty word rather than none.
            inWord = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inWord) {
        words << word;
    }
    return words;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& contents, const QString& id, const QString& path)
{
    DesktopEntry entry{id, path, {}};
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // Each header decides anew, so keys of other groups, such as desktop actions, do not
            // mix with the entry's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without = (-1) and lines with nothing before it (0).
        if (eq <= 0) {
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // The first of duplicate keys wins. A localized key such as Name[de] is stored under that
        // full name, so it does not replace Name.
        if (!entry.values.contains(key)) {
            // Trimmed before unescaping, so a leading or trailing space written as \s survives.
            entry.values.insert(key, unescapeValue(QStringView(line).mid(eq + 1).trimmed()));
        }
    }
    if (!sawGroup) {
        return std::nullopt;
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString& path, const QString& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Cuts only the last suffix: org.gnome.Terminal.desktop gives org.gnome.Terminal.
    return parse(file.readAll(), id.isEmpty() ? QFileInfo(path).completeBaseName() : id, path);
}

bool DesktopEntry::boolean(const QString& key) const { return value(key) == QLatin1String("true"); }

std::optional<QStringList> DesktopEntry::commandLine(const QStringList& files) const
{
    const auto words = splitExec(value(QStringLiteral("Exec")));
    if (!words || words->isEmpty()) {
        return std::nullopt;
    }
    QStringList out;
    for (const QString& word : *words) {
        // A file code gives whole arguments only when it is the entire word; without files the
        // word disappears instead of becoming an empty argument.
        if (word == QLatin1String("%f") || word == QLatin1String("%u")) {
            if (!files.isEmpty()) {
                out << files.first();
            }
            continue;
        }
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            out << files;
            continue;
        }
        if (word == QLatin1String("%i")) {
            if (const QString icon = value(QStringLiteral("Icon")); !icon.isEmpty()) {
                out << QStringLiteral("--icon") << icon;
            }
            continue;
        }
        // A value put in here is not split again, so a name with spaces stays in one argument. A %
        // at the end of a word is kept literally.
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != u'%' || i + 1 == word.size()) {
                expanded += word[i];
                continue;
            }
            const QChar code = word[++i];
            if (code == u'%') {
                expanded += u'%';
            } else if (code == u'c') {
                expanded += name();
            } else if (code == u'k') {
                expanded += path;
            }
            // Every other field code (and the deprecated ones) expands to nothing.
        }
        out << expanded;
    }
    // The first word is the program, so without it there is nothing to start.
    if (out.isEmpty() || out.first().isEmpty()) {
        return std::nullopt;
    }
    return out;
}

QString DesktopEntry::quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs its quotes, or splitExec() would see no word at all.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    QString quoted = argument;
    // Doubled because commandLine() reads % as the start of a field code: 50% is written 50%% and
    // expands back to 50%.
    quoted.replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes) {
        return quoted;
    }
    QString inner;
    for (const QChar c : quoted) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            inner += u'\\';
        }
        inner += c;
    }
    return u'"' + inner + u'"';
}

QString DesktopEntry::escapeValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QStringList applicationDirectories()
{
    QStringList dirs;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    dirs << dataHome + QStringLiteral("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) {
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        dirs << dir + QStringLiteral("/applications");
    }
    // Keeps the first occurrence, so the order of precedence stands.
    dirs.removeDuplicates();
    return dirs;
}

std::optional<QString> findDesktopEntryFile(const QString& desktopEntryID)
{
    QString id = desktopEntryID.trimmed();
    if (id.endsWith(QLatin1String(".desktop"))) {
        id.chop(8);
    }
    // The id becomes part of a path below, so a slash, which could lead out of the applications
    // folders, is refused.
    if (id.isEmpty() || id.contains(u'/')) {
        return std::nullopt;
    }
    // A folder is searched through, subfolders included, before the next one, so a nested entry in
    // an earlier folder beats a direct one in a later folder.
    for (const QString& dir : applicationDirectories()) {
        const QString direct = dir + u'/' + id + QStringLiteral(".desktop");
        if (QFileInfo(direct).isFile()) {
            return direct;
        }
        // Entries in subfolders have ids with "-" for "/" ("kde4/dolphin" = "kde4-dolphin").
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QString relative = QDir(dir).relativeFilePath(file);
            relative.chop(8);
            if (relative.replace(u'/', u'-') == id) {
                return file;
            }
        }
    }
    return std::nullopt;
}

} // namespace qm
