#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteList.hpp"
#include "app/App/PaletteListCache.hpp"
#include "core/Engines/SnippetMatch.hpp"
#include "core/Engines/SnippetMatcher.hpp"
#include "platform/KeyboardTap.hpp"

#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class FloatingPanelController;
class ModuleContext;
class SnippetExpander;
class SnippetsStore;

// The text-snippet module: listens to the keys typed in every application and, when
// they end with the trigger of an enabled snippet, replaces the trigger with the
// snippet's text; its hot key, tile and first palette row open the snippet picker.
// Main thread only.
class SnippetsModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr int matcherCapacity = 64;
    // From the key that completes a trigger to the deletion of the trigger.
    static constexpr int expansionDelayMs = 25;
    static constexpr double pickerWidth = 540;
    static constexpr double pickerHeight = 400;
    static constexpr double pickerVerticalRatio = 0.58;
    static constexpr double failureToastSeconds = 3.0;

    // The context outlives the runtime.
    explicit SnippetsModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~SnippetsModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::snippets; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Opens the picker, or closes it when it is open.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;

    // Listens when running without a listener (the desktop may allow it now).
    void refreshEventTap();
    // Pastes the snippet's text into the focused application (no trigger to delete).
    void insertSnippetManually(const TextSnippet& snippet);

    bool isListenerActive() const { return listener_ != nullptr; }
    bool isExpanding() const { return isExpanding_; }
    // The listener's subscription was refused although the desktop session allows it
    // (the X server lacks what listening needs).
    bool isListenerRefused() const { return listenerRefused_; }

    // --- parts, for the views and tests
    SnippetsStore& store() const { return *store_; }
    SnippetMatcher& matcher() { return matcher_; }
    FloatingPanelController& pickerController() const { return *picker_; }
    SnippetExpander& expander() const { return *expander_; }
    ModuleContext& context() const { return context_; }
    // The clipboard's text as last read (what "{{clipboard}}" previews show).
    const std::optional<QString>& clipboardText() const { return clipboardText_; }
    // Reads the clipboard's text again when it changed since the last read.
    void refreshClipboardText();
    // While a view that previews "{{clipboard}}" shows, the text is read again at each
    // change of the clipboard (once a snippet passing through it is done), as it is while
    // the palette lists a snippet that holds the token. Otherwise nothing is read.
    void followClipboardText(const QObject* viewer);
    void stopFollowingClipboardText(const QObject* viewer);

signals:
    void isRunningChanged(bool running);
    void isListenerActiveChanged(bool active);
    void isExpandingChanged(bool expanding);
    void clipboardTextChanged();

private:
    void installEventTapIfPermitted();
    void teardownEventTap();
    void handleKey(const TapKeyEvent& event);
    void handleButton(const TapButtonEvent& event);
    void beginExpansion(const SnippetMatch& match);
    void performAutoExpansion();
    void setRunning(bool running);
    void setListener(std::unique_ptr<KeyboardTap::Subscription> listener);
    void setExpanding(bool expanding);
    void snippetsChanged();
    // Gives the store's list to the listener and the palette: at once, or indexed beside
    // the UI thread (the triggers of fifty thousand take a tenth of a second; keys typed
    // meanwhile match the list before).
    void takeSnippets(bool beside);
    // `then` runs once the clipboard's text is read (at once when it has not changed since).
    void readClipboardText(std::function<void()> then);
    bool followsClipboardText() const;
    // The expansion with "{{clipboard}}" as `clipboardText`; the previews keep theirs.
    QString expandWith(const QString& expansion, const std::optional<QString>& clipboardText);
    // The palette's row that opens the picker, and a snippet's row with its subtitle.
    CommandPaletteItem pickerPaletteRow();
    CommandPaletteItem paletteRow(const TextSnippet& snippet);
    QString paletteSubtitle(const TextSnippet& snippet) const;
    // The enabled snippets the palette lists, with their titles and triggers to find them by.
    std::shared_ptr<const PaletteList<TextSnippet>> paletteList();

    ModuleContext& context_;
    bool isRunning_ = false;
    bool isExpanding_ = false;
    bool listenerRefused_ = false;
    std::unique_ptr<SnippetsStore> store_;
    SnippetMatcher matcher_;
    std::unique_ptr<FloatingPanelController> picker_;
    std::unique_ptr<SnippetExpander> expander_;
    std::unique_ptr<KeyboardTap::Subscription> listener_;
    std::optional<SnippetMatch> pendingMatch_;
    QTimer expansionTimer_;
    std::optional<QString> clipboardText_;
    std::optional<std::uint64_t> clipboardTextCount_; // the change count it was read at
    QSet<const QObject*> clipboardFollowers_;
    bool paletteUsesClipboard_ = false; // an enabled snippet holds "{{clipboard}}"
    PaletteListCache<PaletteList<TextSnippet>> paletteList_;
    // Counts the lists given to the indexer: one not yet begun when a newer comes is skipped.
    std::shared_ptr<std::atomic<std::uint64_t>> listsTaken_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Last: it goes first, waiting for an indexing under way.
    QThreadPool indexer_;
};

} // namespace qm
