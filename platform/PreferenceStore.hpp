#pragma once

#include "core/Storage/StorageProblem.hpp"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace qm {

// Small per-user flags and values kept outside the data files, under the
// stored key strings ("com.quillmoor.onboarding.completed.v1").
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool contains(const QString& key) const = 0;
    // An invalid QVariant when absent.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Absent or not a Boolean reads as false.
    bool boolValue(const QString& key) const;

    // Told of a file of the store's that could not be used as it was found. Problems found
    // before an observer is set (at construction) are told to it when it is set.
    using ProblemObserver = std::function<void(const StorageProblem& problem)>;
    void setProblemObserver(ProblemObserver observer);

protected:
    void reportProblem(const StorageProblem& problem);

private:
    ProblemObserver problemObserver_;
    QList<StorageProblem> unreported_;
};

} // namespace qm
