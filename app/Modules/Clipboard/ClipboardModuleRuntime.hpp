#pragma once

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardPayload.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "core/Engines/ApplicationNames.hpp"
#include "core/Storage/ClipboardItem.hpp"
#include "platform/Clipboard.hpp"

#include <QList>
#include <cstdint>

namespace qm {

class ClipboardSearch;
class LocalizationManager;
class ModuleContext;

// The clipboard-history module. While it runs it looks at the clipboard's change count each
// time the clipboard announces a change, and records each new copy (files, an image, a
// colour or text) that is not our own
// write, not another module's suppressed write, not concealed and not from an excluded
// application. Its hot key toggles the history panel, whose Return pastes an entry back
// into the application the user was in. It also gives the control centre its three most
// recent items and the palette its history search. Main thread only.
class ClipboardModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT

public:
    static constexpr int recentLimit = 3;
    // Between the panel's dismissal and the synthesised paste.
    static constexpr int pasteDelayMs = 80;
    static constexpr QSizeF panelSize{680, 440};
    static constexpr double panelVerticalRatio = 0.56;
    static FloatingPanelConfiguration panelConfiguration();

    // The context outlives the runtime.
    explicit ClipboardModuleRuntime(ModuleContext& context);
    ~ClipboardModuleRuntime() override;

    ModuleID moduleID() const override { return ModuleID::clipboard; }
    bool isRunning() const override { return isRunning_; }
    // Active while running; "N items".
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    // What is on the clipboard already is never recorded.
    void start() override;
    void stop() override;
    // The edits of the history asked for are written; copies not yet recorded are not.
    void endForProgramExit() override;
    void reloadConfiguration() override;
    // Toggles the history panel (a panel fading out counts as closed).
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    // "Open Clipboard History" and "Clear Unpinned Clipboard History", kept when the
    // lower-cased query is part of a title, a subtitle or a keyword.
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteSearch* commandPaletteSearch() override;
    std::unique_ptr<QWidget> makeControlCenterSection(ControlCenterSlot slot) override;

    // Puts the item (or its plain text) on the clipboard, closes the panel and, when keys
    // can be posted, pastes 80 ms later into the focused application with its paste chord
    // (a terminal that pastes PRIMARY is lent it for the paste); else says "Copied to
    // Clipboard". An item with nothing to paste leaves the clipboard as it is, posts
    // nothing and says why. An image's file is read first, beside the UI thread; the
    // latest paste asked for wins.
    void paste(const ClipboardItem& item, bool plainText);
    void pasteFromExternalTrigger(const ClipboardItem& item, bool plainText) { paste(item, plainText); }
    // The next change seen is not recorded (through the shell's capture gate).
    void suppressNextPasteboardChange();

    // Takes up a change: nothing at all happens unless the change count moved.
    void pollPasteboardIfChanged();
    bool isExcludedApplication(const std::optional<QString>& applicationID, const std::optional<QString>& name) const;

    ClipboardStore& store() { return store_; }
    FloatingPanelController& panelController() { return panelController_; }
    ClipboardRecorder& recorder() { return store_.recorder(); }
    ClipboardImageLoader& images() { return images_; }
    ApplicationNames& applicationNames();
    std::uint64_t lastObservedChangeCount() const { return lastObservedChangeCount_; }
    bool isWatchingClipboard() const { return static_cast<bool>(clipboardWatch_); }
    ModuleContext& context() const { return context_; }
    // Pinned first, then newest first; empty without a history database.
    const QList<ClipboardItem>& recentItems() const { return recentItems_; }

    // One palette row of a history item; its action pastes it.
    static CommandPaletteItem paletteRow(const ClipboardItem& item, const LocalizationManager& texts,
                                         ClipboardModuleRuntime* runtime);
    // The text, else the colour, else the first file's name, else "Clipboard Item"; line
    // feeds become spaces.
    static QString paletteTitle(const ClipboardItem& item, const LocalizationManager& texts);

signals:
    void recentItemsChanged();

private:
    void pastePayload(const ClipboardPayload::Result& payload);
    // Why an item of this kind gave nothing to paste, in the UI language.
    QString nothingToPaste(ClipboardItemKind kind) const;
    void capture(const ClipboardReadResult& result, const std::optional<QString>& sourceApplicationID);
    // Says once that copies are not kept while the database refuses them or their pictures'
    // files cannot be written; again only after one was kept meanwhile.
    void noteRecording(const ClipboardRecorder::Recorded& recorded);
    void postPaste(const ClipboardContents& contents);
    void historyChanged();
    void refreshRecentItems();
    void setRecentItems(QList<ClipboardItem> items);

    ModuleContext& context_;
    bool isRunning_ = false;
    std::uint64_t lastObservedChangeCount_ = 0;
    std::uint64_t pasteRequests_ = 0;
    // Copies within one millisecond still order newest first: each is stamped after the last.
    QDateTime lastCaptureStamp_;
    bool recordingFailureSaid_ = false;
    ClipboardStore store_;
    FloatingPanelController panelController_;
    ClipboardImageLoader images_; // kept across openings of the panel
    QMetaObject::Connection clipboardWatch_;
    QList<ClipboardItem> recentItems_;
    ClipboardSearch* search_;
};

} // namespace qm
