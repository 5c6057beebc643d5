#pragma once

#include "core/Engines/ProgramCommand.hpp"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace qm {

// The program file a process runs (/proc/<pid>/exe), canonical; empty when the process
// is gone, belongs to another user or its file was replaced since it started.
QString readProcessExecutable(qint64 pid);

// How a process was started: the program it runs (readProcessExecutable), the arguments
// that followed its name (/proc/<pid>/cmdline) and its working folder; nothing when the
// program is unknown or the arguments cannot be read whole.
std::optional<ProgramCommand> readProcessCommand(qint64 pid);

// The canonical path of a program the kernel starts itself (an ELF file or a "#!"
// script) that the user may run; empty for anything else, folders included.
QString runnableProgram(const QString& path);

} // namespace qm
