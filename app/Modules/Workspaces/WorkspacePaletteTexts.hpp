#pragma once

#include "core/I18n/AppLanguage.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QList>
#include <QStringList>
#include <memory>

namespace qm {

class LocalizationManager;

// The texts the palette lists and finds each profile's launch row by, made once for the
// profiles and the language rather than at every key: a full store holds some 25,000
// profiles, and a title is a translated text to fill.
struct WorkspacePaletteTexts {
    AppLanguage language = AppLanguage::en;
    QStringList titles;       // "Launch Workspace: <name>"
    QStringList loweredNames; // a row's keyword
    // The title, the name and "workspace launch", lowered: what the module's own filter
    // looks for the query in.
    QStringList haystacks;

    static std::shared_ptr<const WorkspacePaletteTexts> make(const QList<WorkspaceProfile>& profiles,
                                                             const LocalizationManager& texts);
};

} // namespace qm
