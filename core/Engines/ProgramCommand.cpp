/*
 * Turns a command into one line of text, either complete with quoting or shortened to file names.
 */
#include "core/Engines/ProgramCommand.hpp"

#include <algorithm>

namespace qm {
namespace {

QString quoted(const QString& word)
{
    const bool plain = !word.isEmpty() && std::none_of(word.cbegin(), word.cend(), [](QChar c) {
        return c.isSpace() || c == u'"' || c == u'\\' || c == u'\'';
    });
    if (plain)
        return word;
    // An empty word also comes here and shows as "" instead of vanishing from the line.
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString fileName(const QString& path)
{
    // Only absolute paths are shortened: "/opt/tool.py" becomes "tool.py", while "src/tool.py" and
    // "/opt/" stay whole.
    if (!path.startsWith(u'/') || path.endsWith(u'/'))
        return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QString ProgramCommand::text() const
{
    QString line = quoted(program);
    for (const QString& argument : arguments)
        line += u' ' + quoted(argument);
    return line;
}

QString ProgramCommand::displayName() const
{
    QString name = fileName(program);
    for (const QString& argument : arguments)
        name += u' ' + fileName(argument);
    return name;
}

} // namespace qm
