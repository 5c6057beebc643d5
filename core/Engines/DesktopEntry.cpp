/*
 * Reads freedesktop.org desktop entries and turns their Exec line into a program and its
 * arguments. parse() and localizedName() both walk the main group through forEachMainKey(), which
 * hands over values still escaped; unescaped() undoes the value escapes before anything is stored.
 * The functions that take a path share readEntryFile() and its limits. commandLine() and program()
 * split the stored exec with splitExec() on each call, so the Exec quoting is undone after the
 * value escapes. quoteExecArgument() and escapeValue() go the other way, for writing.
 */
#include "core/Engines/DesktopEntry.hpp"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <functional>

namespace qm {
namespace {

QByteArrayView trimmed(QByteArrayView text)
{
    // The carriage return counts as blank so that lines ending in CRLF parse like the others.
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// String values may hold \s, \n, \t, \r and \\; any other escape stays for the Exec
// quoting rules (\" \$ \`).
QString unescaped(QByteArrayView value)
{
    const QString raw = QString::fromUtf8(value);
    if (!raw.contains(u'\\'))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case u's':
            out.append(u' ');
            break;
        case u'n':
            out.append(u'\n');
            break;
        case u't':
            out.append(u'\t');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'\\':
            out.append(u'\\');
            break;
        default:
            // The backslash stays in front so that splitExec() still sees the escape.
            out.append(c);
            out.append(next);
        }
    }
    return out;
}

// Splits an Exec value into words by the Exec quoting rules; nothing when a quote is
// left open.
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
                // Only the quoting ends here, not the word: a"b c"d is the single word ab cd.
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
            // Set at the quote and not at the first character, so that a pair of quotes with
            // nothing between them still yields an empty argument.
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
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

// The keys that parse() keeps. count is no key: it sizes keyNames and the seen flags, so it has to
// stay last.
enum class EntryKey : std::uint8_t {
    type,
    name,
    exec,
    tryExec,
    icon,
    startupWMClass,
    path,
    noDisplay,
    hidden,
    terminal,
    dbusActivatable,
    autostartEnabled,
    count
};

struct KeyName {
    QByteArrayView text;
    EntryKey key;
};

// The size comes from the enum, so a new EntryKey needs a row here; a missing one would leave an
// empty name that matches no key.
constexpr std::array<KeyName, static_cast<std::size_t>(EntryKey::count)> keyNames = {{
    {"Type", EntryKey::type},
    {"Name", EntryKey::name},
    {"Exec", EntryKey::exec},
    {"TryExec", EntryKey::tryExec},
    {"Icon", EntryKey::icon},
    {"StartupWMClass", EntryKey::startupWMClass},
    {"Path", EntryKey::path},
    {"NoDisplay", EntryKey::noDisplay},
    {"Hidden", EntryKey::hidden},
    {"Terminal", EntryKey::terminal},
    {"DBusActivatable", EntryKey::dbusActivatable},
    {"X-GNOME-Autostart-enabled", EntryKey::autostartEnabled},
}};

void store(DesktopEntry& entry, EntryKey key, QByteArrayView value)
{
    // Booleans are the exact words the format defines.
    const bool isTrue = value == QByteArrayView("true");
    switch (key) {
    case EntryKey::type:
        entry.type = unescaped(value);
        break;
    case EntryKey::name:
        entry.name = unescaped(value);
        break;
    case EntryKey::exec:
        entry.exec = unescaped(value);
        break;
    case EntryKey::tryExec:
        entry.tryExec = unescaped(value);
        break;
    case EntryKey::icon:
        entry.icon = unescaped(value);
        break;
    case EntryKey::startupWMClass:
        entry.startupWMClass = unescaped(value);
        break;
    case EntryKey::path:
        entry.workingDirectory = unescaped(value);
        break;
    case EntryKey::noDisplay:
        entry.noDisplay = isTrue;
        break;
    case EntryKey::hidden:
        entry.hidden = isTrue;
        break;
    case EntryKey::terminal:
        entry.terminal = isTrue;
        break;
    case EntryKey::dbusActivatable:
        entry.dbusActivatable = isTrue;
        break;
    case EntryKey::autostartEnabled:
        // Enabled unless the value is exactly false, the reverse of the other flags, which need
        // exactly true.
        entry.autostartEnabled = value != QByteArrayView("false");
        break;
    case EntryKey::count:
        break;
    }
}

// Calls `visit` with each key and value of the first [Desktop Entry] group, values trimmed
// and still escaped; false when the text has no such group.
bool forEachMainKey(QByteArrayView text, const std::function<void(QByteArrayView, QByteArrayView)>& visit)
{
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!text.isEmpty()) {
        const qsizetype newline = text.indexOf('\n');
        const QByteArrayView line = trimmed(newline < 0 ? text : text.first(newline));
        // Moves on before any of the checks below can skip the line, so each pass uses up one line
        // and the loop ends.
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);

        if (line.isEmpty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (sawMainGroup)
                break; // only the first [Desktop Entry] group counts
            inMainGroup = line == QByteArrayView("[Desktop Entry]");
            sawMainGroup = inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        visit(trimmed(line.first(equals)), trimmed(line.sliced(equals + 1)));
    }
    return sawMainGroup;
}

// The bytes of an entry file: a regular file of at most maximumBytes.
std::optional<QByteArray> readEntryFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > DesktopEntry::maximumBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte over the limit reveals a file that grew after the size check, while
    // still capping what is read.
    QByteArray bytes = file.read(DesktopEntry::maximumBytes + 1);
    if (bytes.size() > DesktopEntry::maximumBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(QByteArrayView text, const QString& id, const QString& path)
{
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    std::array<bool, static_cast<std::size_t>(EntryKey::count)> seen{};
    const bool found = forEachMainKey(text, [&](QByteArrayView key, QByteArrayView value) {
        for (const KeyName& known : keyNames) {
            if (key != known.text)
                continue;
            auto& already = seen[static_cast<std::size_t>(known.key)];
            if (!already)
                store(entry, known.key, value);
            // An empty first value marks the key as seen too, so a later duplicate cannot fill it
            // in.
            already = true;
            break;
        }
    });
    if (!found)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QString& id)
{
    const std::optional<QByteArray> bytes = readEntryFile(path);
    if (!bytes)
        return std::nullopt;
    QString name = id;
    if (name.isEmpty()) {
        // Only the file name enters, so for an entry in a subfolder the caller has to pass the id
        // to have the folder in it.
        name = QFileInfo(path).fileName();
        if (name.endsWith(QLatin1String(".desktop")))
            name.chop(8);
    }
    return parse(*bytes, name, path);
}

std::optional<QString> DesktopEntry::localizedName(QByteArrayView text, const QStringList& locales)
{
    std::optional<QString> name;
    qsizetype best = locales.size(); // Name= itself ranks after every locale asked for
    bool sawName = false;
    const bool found = forEachMainKey(text, [&](QByteArrayView key, QByteArrayView value) {
        if (key == QByteArrayView("Name")) {
            // Name= counts only while no localised name has been found, so it cannot overwrite a
            // Name[de] that stands earlier in the file.
            if (!sawName && best == locales.size())
                name = unescaped(value);
            sawName = true;
            return;
        }
        if (!key.startsWith("Name[") || !key.endsWith(']'))
            return;
        // The 6 is the length of Name[ plus the closing bracket: Name[de_AT] has 11 characters,
        // which leaves the 5 of de_AT.
        const qsizetype rank = locales.indexOf(QString::fromLatin1(key.sliced(5, key.size() - 6)));
        // A better locale wins wherever it stands in the file, and the first of two equal keys
        // stays. With de_AT and de asked for, Name[de] ranks 1 and a later Name[de_AT] replaces it
        // with rank 0.
        if (rank >= 0 && rank < best) {
            best = rank;
            name = unescaped(value);
        }
    });
    return found ? name : std::nullopt;
}

std::optional<QString> DesktopEntry::readLocalizedName(const QString& path, const QStringList& locales)
{
    const std::optional<QByteArray> bytes = readEntryFile(path);
    return bytes ? localizedName(*bytes, locales) : std::nullopt;
}

std::optional<QStringList> DesktopEntry::commandLine(const QStringList& files) const
{
    // Splitting comes before expansion, so a file path or an application name with spaces in it
    // stays inside one argument.
    const auto words = splitExec(exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    QStringList out;
    for (const QString& word : *words) {
        // The single-file codes take the first file and drop the rest; without files the word
        // vanishes instead of becoming an empty argument.
        if (word == QLatin1String("%f") || word == QLatin1String("%u")) {
            if (!files.isEmpty())
                out << files.first();
            continue;
        }
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            out << files;
            continue;
        }
        if (word == QLatin1String("%i")) {
            // One word becomes two arguments here, or none when the entry has no icon.
            if (!icon.isEmpty())
                out << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A percent sign at the very end of a word has no code after it and is kept.
            if (word[i] != u'%' || i + 1 == word.size()) {
                expanded += word[i];
                continue;
            }
            const QChar code = word[++i];
            if (code == u'%')
                expanded += u'%';
            else if (code == u'c')
                expanded += name;
            else if (code == u'k')
                expanded += path;
            // Every other field code (and the deprecated ones) expands to nothing.
        }
        out << expanded;
    }
    // The first word can be empty because it was a quoted nothing or a code that expanded to
    // nothing; either way there is no program to start.
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    return out;
}

// Splits without expanding, so field codes in the first word stay as written.
QString DesktopEntry::program() const
{
    const auto words = splitExec(exec);
    return words && !words->isEmpty() ? words->first() : QString();
}

QString DesktopEntry::quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs the quotes, since splitExec() makes no word out of bare blanks.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted = argument;
    // Percent signs are doubled with or without quotes, because commandLine() would read a single
    // one as the start of a field code.
    quoted.replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes)
        return quoted;
    QString inner;
    for (const QChar c : quoted) {
        // These are the same four characters that splitExec() accepts after a backslash inside
        // quotes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            inner += u'\\';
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
            // The backslash has to be doubled as well, or a literal backslash followed by n would
            // come back from unescaped() as a line break.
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

} // namespace qm
