#pragma once

#include "app/App/StubModuleRuntime.hpp"
#include "core/Storage/OneThingState.hpp"

namespace qm {

// The quick-notes module. Owns the One Thing: the single focus item the control centre
// shows at its top, loaded from its file and saved on every change. Main thread only.
class QuickNotesModuleRuntime : public StubModuleRuntime {
    Q_OBJECT

public:
    explicit QuickNotesModuleRuntime(ModuleContext& context);

    const OneThingState& oneThing() const { return oneThing_; }
    // Stores the text without surrounding white space and clears the completion mark.
    void updateOneThingText(const QString& text);
    void toggleOneThingCompleted();

    void reloadConfiguration() override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

signals:
    void oneThingChanged();

private:
    void setOneThing(OneThingState state);
    void save();

    OneThingState oneThing_;
};

} // namespace qm
