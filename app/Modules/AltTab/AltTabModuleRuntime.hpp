#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PreparedPaletteText.hpp"
#include "app/Modules/AltTab/AltTabApplications.hpp"
#include "app/Modules/AltTab/AltTabUseOrder.hpp"
#include "app/Modules/AltTab/AltTabWindowEntry.hpp"
#include "app/Modules/AltTab/AltTabWindowEnumerator.hpp"
#include "app/Modules/AltTab/AltTabWindowListing.hpp"
#include "platform/PanelWindowing.hpp"

#include <QSizeF>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QKeyEvent;

namespace qm {

class AltTabThumbnailCapture;

class FloatingPanelController;
class ModuleContext;
struct AppSettings;

// The window switcher: its hot key (Alt+Tab; Alt+Shift+Tab goes backwards) shows the
// other applications' windows as cards, in the order the user went to them (then front
// to back), the one used before the current one selected. While it shows, the panel
// holds the keyboard: Tab and the arrows move the selection, Return or releasing Alt
// switches, Q closes and M minimises the selected window, Escape cancels. Main thread
// only.
class AltTabModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static constexpr double panelVerticalRatio = 0.54;
    static constexpr double noWindowsToastSeconds = 1.8;
    static constexpr double accessibilityToastSeconds = 2.5;
    static constexpr int paletteWindowLimit = 12;
    // Windows listed before the panel shows (what is in view and the first scroll's
    // worth), then at each turn of the event loop until all are: keys act meanwhile.
    static constexpr qsizetype firstLook = 16;
    static constexpr qsizetype listingStep = 128;
    static inline const QString backwardHotkeyID = QStringLiteral("alttab.backward");
    static inline const QString legacyReleaseOptionKey = QStringLiteral("com.quillmoor.alttab.releaseOption.v1");
    static inline const QString legacyIncludeMinimizedKey = QStringLiteral("com.quillmoor.alttab.includeMinimized.v1");
    static inline const QString legacyLiveThumbnailsKey = QStringLiteral("com.quillmoor.alttab.liveThumbnails.v1");

    // The context outlives the runtime.
    explicit AltTabModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~AltTabModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::alttab; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // While the switcher shows: the next window (the previous one with Shift held);
    // otherwise opens it.
    void triggerPrimaryAction() override;
    // As the tile, except that the session commits when Alt is found released once the
    // panel holds the keyboard: Alt was down when the key was pressed.
    void hotkeyPressed() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;
    CommandPaletteRowList commandPaletteRows(const QString& query) override;
    bool ownsHotkeyID(const QString& id) const override;

    // --- state the views read
    const AltTabWindowList& windows() const { return windows_; }
    int selectedIndex() const { return selectedIndex_; }
    // Written only when it changes.
    void setSelectedIndex(int index);
    // All the windows are listed (some are still being described after the panel shows).
    bool isListed() const { return !listing_; }
    // The cards in view show the windows from `from` on, `count` of them: their icons are
    // read (those that have none yet), and their pictures and those around them.
    void showingCards(qsizetype from, qsizetype count);
    bool releaseOptionToSwitch() const { return releaseOptionToSwitch_; }
    bool includeMinimizedWindows() const { return includeMinimizedWindows_; }
    bool showLiveThumbnails() const { return showLiveThumbnails_; }
    // Each write is stored in the settings file at once, also of an unchanged value.
    void setReleaseOptionToSwitch(bool on);
    void setIncludeMinimizedWindows(bool on);
    void setShowLiveThumbnails(bool on);

    // --- operations
    // Opens (or opens again) a switch session; from the palette or a menu it never
    // commits on the release of Alt.
    void openSwitcher(bool fromPaletteOrMenu);
    void selectNext();
    void selectPrevious();
    void commitSelected();
    void commitSelection(const std::shared_ptr<AltTabWindowEntry>& entry);
    void closeWindow(const std::shared_ptr<AltTabWindowEntry>& entry);
    void minimizeWindow(const std::shared_ptr<AltTabWindowEntry>& entry);
    void dismissSwitcher();

    // --- parts, for the views and tests
    ModuleContext& context() const { return context_; }
    FloatingPanelController* panelController() const { return panelController_.get(); }
    AltTabThumbnailCapture* thumbnailCapture() const { return capture_.get(); }
    bool isSessionOpen() const { return sessionOpen_; }
    bool isCommitOnReleaseArmed() const { return openedWithOptionHeld_; }
    // width min(n, 4) × 212 + 44 (440 for fewer than two), height 268, or 446 from five on.
    static QSizeF panelSize(int windowCount);

    // The session's key monitor: keys for the panel while it shows; true for a key taken.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void isRunningChanged(bool running);
    void windowsChanged();
    void selectedIndexChanged(int index);
    void releaseOptionToSwitchChanged(bool on);
    void includeMinimizedWindowsChanged(bool on);
    void showLiveThumbnailsChanged(bool on);

private:
    // The window rows of one palette opening, and the text the module looks for the query
    // in, for each.
    struct PaletteWindows {
        QList<CommandPaletteItem> rows;
        QList<PreparedPaletteText> searched;
    };
    std::shared_ptr<const PaletteWindows> listPaletteWindows();
    enum class Opening : std::uint8_t {
        paletteOrMenu,
        tile,
        hotkey,
        backwardHotkey
    };

    void open(Opening opening);
    // The windows as the switcher and the palette list them, described as they are asked for.
    std::optional<AltTabWindowListing> startListing();
    void continueListing();
    void startThumbnailsIfWanted();
    void switchTo(AltTabWindowEntry& entry);
    void noteActiveWindow();
    void noteClickedWindow();
    void setRunning(bool running);
    void setWindows(AltTabWindowList windows);
    void loadPreferencesFromStorage();
    // Takes the preferences of `settings` as they are, storing nothing.
    void showPreferences(const AppSettings& settings);
    void persistPreferencesToStorage();
    void registerBackwardHotkey();
    void installSessionMonitors();
    void removeSessionMonitors();
    void handleFlagsChanged(Qt::KeyboardModifiers flags);
    bool handleKeyPress(const QKeyEvent& key);
    void cleanupSession();
    void letGoOfPictures();
    void startThumbnails();
    void cancelThumbnails();
    void followLiveThumbnails();
    void rehearseOpening();
    bool hasAccessibility();
    void showAccessibilityToast();
    Qt::KeyboardModifiers heldModifiers() const;
    QString moduleTitle() const;

    ModuleContext& context_;
    AltTabApplications applications_;
    std::optional<AltTabWindowEnumerator> enumerator_;
    // Held by the palette's rows while it shows.
    std::weak_ptr<const PaletteWindows> paletteWindows_;
    std::unique_ptr<FloatingPanelController> panelController_;
    std::unique_ptr<AltTabThumbnailCapture> capture_;
    AltTabWindowList windows_;
    std::optional<AltTabWindowListing> listing_; // while windows are still being described
    QTimer listingTurn_;
    int selectedIndex_ = 0;
    bool isRunning_ = false;
    bool releaseOptionToSwitch_ = true;
    bool includeMinimizedWindows_ = true;
    bool showLiveThumbnails_ = true;
    bool isLoadingConfig_ = false;
    bool openedWithOptionHeld_ = false;
    bool sessionOpen_ = false;
    bool monitorsInstalled_ = false;
    QString backwardShortcut_; // the text the backward hot key was made from
    AltTabUseOrder useOrder_;
    QMetaObject::Connection activeWindowWatch_; // while running
    QMetaObject::Connection clickWatch_;        // while running
    std::optional<PanelWindowing::PointerPressWatch> clicks_;
    std::optional<WindowID> lastActiveWindow_;
};

} // namespace qm
