#pragma once

#include <QString>
#include <QVariant>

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
};

} // namespace qm
