#pragma once

#include "platform/PreferenceStore.hpp"

#include <QVariantMap>

namespace qm {

class FakePreferenceStore final : public PreferenceStore {
public:
    bool contains(const QString& key) const override { return values_.contains(key); }
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values_.insert(key, value); }
    void remove(const QString& key) override { values_.remove(key); }

    const QVariantMap& values() const { return values_; }
    // As the real store reports a settings file it set aside.
    using PreferenceStore::reportProblem;

private:
    QVariantMap values_;
};

} // namespace qm
