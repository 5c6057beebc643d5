#pragma once

#include <QString>
#include <QtGlobal>

namespace qm {

// The program file a process runs (/proc/<pid>/exe), canonical; empty when the process
// is gone, belongs to another user or its file was replaced since it started.
QString readProcessExecutable(qint64 pid);

} // namespace qm
