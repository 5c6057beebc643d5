#pragma once

#include <QString>
#include <QStringView>

namespace qm::BidiIsolate {

// Inside right-to-left text a run of neutral characters at the edge of a Latin run (the
// leading dot of ".quillmoor-backup.json", the comma of "Super+,") takes the paragraph's
// direction and moves to the wrong end. Isolating the run keeps it whole.

// The run read left to right whatever it holds: file names, shortcuts.
QString leftToRight(QStringView run);
// The run read in the direction of its first strong character: values filled into a
// sentence, which may be Latin, Arabic or digits.
QString firstStrong(QStringView run);

} // namespace qm::BidiIsolate
