/*
 * Reads Booleans from stored values and passes storage problems to an observer, queueing them
 * while none is set.
 */
#include "platform/PreferenceStore.hpp"

#include <utility>

namespace qm {

bool PreferenceStore::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool();
    }
    // QSettings' INI files give Booleans back as the texts "true" and "false".
    if (v.typeId() == QMetaType::QString) {
        // Only this exact text counts: "1" or "True" reads as false.
        return v.toString() == QLatin1String("true");
    }
    return false;
}

} // namespace qm

namespace qm {

void PreferenceStore::setProblemObserver(ProblemObserver observer)
{
    problemObserver_ = std::move(observer);
    // The queue is emptied as it is told, so a later observer does not hear old problems again.
    if (problemObserver_)
        for (const StorageProblem& problem : std::exchange(unreported_, {}))
            problemObserver_(problem);
}

void PreferenceStore::reportProblem(const StorageProblem& problem)
{
    if (problemObserver_)
        problemObserver_(problem);
    else
        unreported_.append(problem);
}

} // namespace qm
