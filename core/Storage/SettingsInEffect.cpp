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

bool SettingsInEffect::change(const Change& change, PortableStorage::Written written)
{
    AppSettings settings = made(change);
    if (!fits(settings))
        return false;
    storage_.saveAppSettingsLater(settings, std::move(written));
    take(std::move(settings));
    return true;
}

bool SettingsInEffect::changeNow(const Change& change)
{
    AppSettings settings = made(change);
    if (!fits(settings))
        return false;
    const bool saved = !storage_.saveAppSettings(settings);
    take(std::move(settings));
    return saved;
}

bool SettingsInEffect::fits(const Change& change)
{
    AppSettings settings = current_;
    change(settings);
    return fits(settings);
}

bool SettingsInEffect::fits(const AppSettings& settings)
{
    // Asked before the room counts the new list: it is told against the list in effect.
    return onlyTakesOut(settings) || room_.fits(settings);
}

bool SettingsInEffect::onlyTakesOut(const AppSettings& settings) const
{
    if (!room_.onlyTakesOut(settings.clipboardExcludedApps))
        return false;
    // The rest as it is: the lists aside (shared copies, no strings copied) and the stamp.
    AppSettings before = current_;
    AppSettings after = settings;
    before.clipboardExcludedApps.clear();
    after.clipboardExcludedApps.clear();
    after.updatedAt = before.updatedAt;
    return before == after;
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
