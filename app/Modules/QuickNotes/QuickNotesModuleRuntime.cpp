#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

namespace qm {

namespace {

constexpr double kWarningToastSeconds = 3.0;

} // namespace

QuickNotesModuleRuntime::QuickNotesModuleRuntime(ModuleContext& context)
    : StubModuleRuntime(ModuleID::quicknotes, context), oneThing_(context.storage().loadOneThing())
{
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this,
            &QuickNotesModuleRuntime::reloadConfiguration);
}

void QuickNotesModuleRuntime::reloadConfiguration() { setOneThing(context().storage().loadOneThing()); }

void QuickNotesModuleRuntime::updateOneThingText(const QString& text)
{
    OneThingState next = oneThing_;
    next.text = text.trimmed();
    next.isCompleted = false;
    next.updatedAt = IsoDate::nowUtc();
    setOneThing(std::move(next));
    save();
}

void QuickNotesModuleRuntime::toggleOneThingCompleted()
{
    OneThingState next = oneThing_;
    next.isCompleted = !next.isCompleted;
    next.updatedAt = IsoDate::nowUtc();
    setOneThing(std::move(next));
    save();
}

std::unique_ptr<QWidget> QuickNotesModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    if (slot != ControlCenterSlot::top)
        return nullptr;
    return std::make_unique<OneThingPill>(*this, context().localization());
}

void QuickNotesModuleRuntime::setOneThing(OneThingState state)
{
    if (oneThing_ == state)
        return;
    oneThing_ = std::move(state);
    emit oneThingChanged();
}

void QuickNotesModuleRuntime::save()
{
    // The item stays changed in memory; the user learns that it will not survive a restart.
    if (const auto error = context().storage().saveOneThing(oneThing_))
        context().toastManager().showMessage(QStringLiteral("The One Thing could not be saved: ") + error->description,
                                             QStringLiteral("exclamationmark.triangle"), true, kWarningToastSeconds);
}

} // namespace qm
