#include "core/Storage/SettingsInEffect.hpp"

#include "core/Storage/IsoDate.hpp"

#include <utility>

namespace qm {

SettingsInEffect::SettingsInEffect(PortableStorage& storage, QObject* parent)
    : QObject(parent), storage_(storage), current_(storage.loadAppSettings()), room_(current_)
{ }

AppSettings SettingsInEffect::made(const Change& change) const
{
    AppSettings settings = current_;
    change(settings);
    settings.updatedAt = IsoDate::nowUtc();
    return settings;
}

void SettingsInEffect::change(const Change& change, PortableStorage::Written written)
{
    AppSettings settings = made(change);
    storage_.saveAppSettingsLater(settings, std::move(written));
    take(std::move(settings));
}

bool SettingsInEffect::changeNow(const Change& change)
{
    AppSettings settings = made(change);
    const bool saved = !storage_.saveAppSettings(settings);
    take(std::move(settings));
    return saved;
}

bool SettingsInEffect::fits(const Change& change)
{
    AppSettings settings = current_;
    change(settings);
    return room_.fits(settings);
}

void SettingsInEffect::adopt(AppSettings settings)
{
    // Most likely a list of other applications: measured anew, beside the caller.
    room_ = SettingsFileRoom(settings);
    take(std::move(settings));
}

void SettingsInEffect::take(AppSettings settings)
{
    if (current_ == settings)
        return;
    current_ = std::move(settings);
    // Counted one change at a time, each costing what it changed.
    (void)room_.follow(current_);
    emit changed();
}

} // namespace qm
