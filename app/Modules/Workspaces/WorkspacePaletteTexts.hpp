#pragma once

#include "app/App/PaletteList.hpp"
#include "app/App/PreparedPaletteText.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace qm {

class LocalizationManager;

// The translated parts of a profile's launch row (its title around the name, its counts
// line), worded on the UI thread once for a list and a language, so that the palette's
// match beside the UI thread reads each of some 25,000 profiles' texts from them and the
// profile's name, asking for no translation and making no text.
struct WorkspacePaletteTexts {
    PreparedPaletteText titleBefore, titleAfter;             // the row's title around the name
    QHash<qsizetype, PreparedPaletteText> apps, urls, files; // "3 apps", by count

    static WorkspacePaletteTexts make(const QList<WorkspaceProfile>& profiles, const LocalizationManager& texts);
    // The profile's counts line, its parts read one after the other.
    std::array<PaletteText, 5> countsLine(const WorkspaceProfile& profile) const;
};

// The profiles as the palette lists them, found by their names and these words.
using WorkspacePaletteList = PaletteList<WorkspaceProfile, WorkspacePaletteTexts>;

} // namespace qm
