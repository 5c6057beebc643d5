#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// A program started again the way it was started before: its file, the arguments that
// followed its name and the folder it ran in. Run directly, never through a shell.
struct ProgramCommand {
    QString program;       // absolute path of the program file
    QStringList arguments; // what followed the program's name
    QString folder = {};   // the working folder; empty for the home folder

    // The program and its arguments on one line, a word with blanks, quotes or
    // backslashes in double quotes: how the command is shown and named.
    QString text() const;
    // The program's file name and the arguments, a path among them by its file name:
    // "python3.11 tool.py".
    QString displayName() const;

    bool operator==(const ProgramCommand&) const = default;
};

} // namespace qm
