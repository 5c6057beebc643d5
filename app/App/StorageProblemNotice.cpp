#include "app/App/StorageProblemNotice.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {

QString storageProblemNotice(const LocalizationManager& localization, const StorageProblem& problem)
{
    if (!problem.setAsideAs)
        return problem.description;
    return localization.string(QStringLiteral("ui.storage.set_aside"),
                               {{QStringLiteral("file"), problem.filename}, {QStringLiteral("copy"), *problem.setAsideAs}});
}

} // namespace qm
