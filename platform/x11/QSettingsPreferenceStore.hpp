#pragma once

#include "platform/PreferenceStore.hpp"

#include <QSettings>

namespace qm {

// QSettings under the organisation and application "Quillmoor"
// ($XDG_CONFIG_HOME/Quillmoor/Quillmoor.conf, 0600 in a 0700 folder).
class QSettingsPreferenceStore final : public PreferenceStore {
public:
    QSettingsPreferenceStore();

    bool contains(const QString& key) const override;
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable QSettings settings_;
};

} // namespace qm
