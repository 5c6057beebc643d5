#include "app/Modules/Workspaces/WorkspacePaletteTexts.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {

std::shared_ptr<const WorkspacePaletteTexts> WorkspacePaletteTexts::make(const QList<WorkspaceProfile>& profiles,
                                                                         const LocalizationManager& texts)
{
    auto made = std::make_shared<WorkspacePaletteTexts>();
    made->language = texts.resolvedLanguage();
    made->titles.reserve(profiles.size());
    made->loweredNames.reserve(profiles.size());
    made->haystacks.reserve(profiles.size());
    for (const WorkspaceProfile& profile : profiles) {
        const QString title =
            texts.string(QStringLiteral("module.workspaces.palette.launch"), {{QStringLiteral("name"), profile.name}});
        made->titles.append(title);
        made->loweredNames.append(profile.name.toLower());
        made->haystacks.append((title + u' ' + profile.name + QStringLiteral(" workspace launch")).toLower());
    }
    return made;
}

} // namespace qm
