/*
 * Builds the windows of a tray application around an AppCoordinator and connects the two: the
 * coordinator's signals open, toggle or close windows, and the windows report back when the
 * palette or the onboarding ends. Launching makes the tray icon, popover and palette and wires the
 * signals before the modules start, while the settings and onboarding windows wait for the first
 * request. Shutdown runs once, whether applicationWillTerminate or the destructor comes first, and
 * needs the coordinator alive. Titles are set again when the resolved language changes.
 */
#include "app/App/QuillmoorAppDelegate.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ControlCenterPopoverWindow.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HeldStatusItem.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QtStatusItem.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SystemLifecycleObserver.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/UI/ControlCenterPopover.hpp"
#include "app/UI/OnboardingPermissionsView.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "core/Brand/AppBrand.hpp"
#include "platform/FreedMemory.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QVBoxLayout>

namespace qm {

namespace {

// The window gets no parent, so whoever asks for it must delete it; the content becomes its child
// and goes with it.
QWidget* makeWindow(QWidget* content, QSize size, const QString& objectName, Qt::WindowFlags flags = Qt::Window)
{
    auto* window = new QWidget(nullptr, flags);
    window->setObjectName(objectName);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(window);
    layout->addWidget(content);
    window->resize(size);
    // Half the size taken off the centre gives the top-left corner: in an available area of 1920
    // by 1040 at the origin, center() is (959, 519), so a window of 560 by 460 goes to (679, 289).
    // Without a primary screen the position is left unset.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    return window;
}

// show() does nothing for a window that is already open behind others, so raising and activating
// are needed as well.
void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QuillmoorAppDelegate::QuillmoorAppDelegate(AppCoordinator& coordinator, QObject* parent)
    : QObject(parent), coordinator_(coordinator)
{ }

QuillmoorAppDelegate::~QuillmoorAppDelegate()
{
    // The application-wide filter would otherwise see the events our own windows send
    // while they are torn down below, and read members already destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
    // Does nothing if shutdown already ran. The windows are deleted by hand because none has a
    // parent, and their contents were built on the coordinator, which must still exist here.
    applicationWillTerminate();
    delete settingsWindow_;
    delete onboardingWindow_;
    delete controlCenterPopover_;
}

QWidget* QuillmoorAppDelegate::controlCenterPopover() const { return controlCenterPopover_; }

void QuillmoorAppDelegate::applicationDidFinishLaunching()
{
    showStatusItem();
    setupControlCenterPopover();
    setupCommandPalettePanel();
    // Connected before launchModules, since a request emitted while the modules start would
    // otherwise reach no slot.
    wireCoordinatorCallbacks();
    installSystemLifecycleObservers();
    observeLanguageTitleUpdates();
    coordinator_.launchModules();
    if (coordinator_.isShowingOnboarding())
        showOnboardingWindow();
    // What the start read and let go (data files, the switcher drawn off screen) goes back
    // to the system once the first turns after it are done: a tray program stays small.
    FreedMemory::returnSoon();
}

void QuillmoorAppDelegate::applicationWillTerminate()
{
    if (terminated_)
        return;
    // Set before the work, so that a second call, from the destructor or from within the shutdown
    // itself, returns at once. The observer goes before the modules do, so it emits no wake or day
    // change while they stop.
    terminated_ = true;
    lifecycle_.reset();
    coordinator_.shutdownAllModules();
}

std::unique_ptr<StatusItem> QuillmoorAppDelegate::makeStatusItem()
{
    if (auto held = HeldStatusItem::fromEnvironment())
        return held;
    return std::make_unique<QtStatusItem>();
}

void QuillmoorAppDelegate::adoptStatusItem(std::unique_ptr<StatusItem> item)
{
    // A null item is ignored, and a second one is destroyed with the parameter, so the first icon
    // stays the only one connected.
    if (statusItem_ || !item)
        return;
    // Ownership passes from the unique_ptr to the QObject parent, which deletes the icon after the
    // delegate's destructor body has run.
    statusItem_ = item.release();
    statusItem_->setParent(this);
    // No context menu: both buttons toggle the control centre. A click made before this
    // waits in the event queue.
    connect(statusItem_, &StatusItem::activated, this, &QuillmoorAppDelegate::toggleControlCenterPopover);
}

void QuillmoorAppDelegate::showStatusItem()
{
    if (!statusItem_)
        adoptStatusItem(makeStatusItem());
}

void QuillmoorAppDelegate::setupControlCenterPopover()
{
    controlCenterPopover_ =
        new ControlCenterPopoverWindow(new ControlCenterPopover(coordinator_), QSize(popoverWidth, popoverHeight));
    // Only the popover exists at this point of a normal start; the other windows are skipped here
    // and get their titles when first shown.
    retitleWindows();
}

FloatingPanelConfiguration QuillmoorAppDelegate::commandPaletteConfiguration()
{
    return FloatingPanelConfiguration{
        .material = GlassBackground::Material::hudWindow,
        .blendingMode = GlassBackground::BlendingMode::behindWindow,
        .cornerRadius = 16,
        .dismissOnEscape = true,
        .dismissOnOutsideClick = true,
        .takesKeyboard = true,
        .animatesScaleAndFade = true,
    };
}

void QuillmoorAppDelegate::setupCommandPalettePanel()
{
    commandPalettePanel_ = std::make_unique<FloatingPanelController>(commandPaletteConfiguration(),
                                                                     *coordinator_.platform().screens,
                                                                     *coordinator_.platform().panelWindowing);
    // Only the palette's own hot key counts as belonging to this panel; for another id the answer
    // is false.
    commandPalettePanel_->ownsHotkey = [](const QString& id) { return id == AppShellIDs::commandPaletteHotkey; };
    QPointer<QuillmoorAppDelegate> self(this);
    // Escape and outside clicks dismiss the panel without passing through toggleCommandPalette, so
    // the coordinator's flag has to be cleared from here too.
    commandPalettePanel_->onDismiss = [self] {
        if (self)
            self->coordinator_.setShowingCommandPalette(false);
    };
    // A fresh view opens next time: the rows and answers of this one go as it closes.
    commandPalettePanel_->releasesContentWhenDismissed = true;
}

void QuillmoorAppDelegate::wireCoordinatorCallbacks()
{
    connect(&coordinator_, &AppCoordinator::settingsWindowRequested, this, &QuillmoorAppDelegate::showSettingsWindow);
    connect(&coordinator_, &AppCoordinator::onboardingWindowRequested, this,
            &QuillmoorAppDelegate::showOnboardingWindow);
    connect(&coordinator_, &AppCoordinator::commandPaletteToggleRequested, this,
            &QuillmoorAppDelegate::toggleCommandPalette);
    connect(&coordinator_, &AppCoordinator::controlCenterCloseRequested, this,
            &QuillmoorAppDelegate::closeControlCenterPopover);
}

void QuillmoorAppDelegate::installSystemLifecycleObservers()
{
    lifecycle_ = std::make_unique<SystemLifecycleObserver>();
    // The slots below run in a later turn of the event loop; the guarded pointer turns them into
    // no-ops if the coordinator is gone by then.
    QPointer<AppCoordinator> coordinator(&coordinator_);
    auto refresh = [coordinator] {
        if (coordinator)
            coordinator->refreshControlCenterData();
    };
    connect(
        lifecycle_.get(), &SystemLifecycleObserver::didWake, this,
        [coordinator] {
            if (coordinator)
                coordinator->noteSystemWake();
        },
        Qt::QueuedConnection);
    connect(lifecycle_.get(), &SystemLifecycleObserver::dayChanged, this, refresh, Qt::QueuedConnection);
}

void QuillmoorAppDelegate::observeLanguageTitleUpdates()
{
    // Queued, so the titles are read after the receivers connected directly to this signal have
    // dealt with the new language.
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &QuillmoorAppDelegate::retitleWindows, Qt::QueuedConnection);
}

void QuillmoorAppDelegate::retitleWindows()
{
    LocalizationManager& texts = coordinator_.localization();
    if (controlCenterPopover_)
        controlCenterPopover_->setWindowTitle(texts.string(QStringLiteral("ui.control_center.window_title")));
    if (settingsWindow_)
        settingsWindow_->setWindowTitle(texts.string(QStringLiteral("ui.settings.title")));
    if (onboardingWindow_)
        onboardingWindow_->setWindowTitle(texts.string(QStringLiteral("ui.onboarding.welcome")));
    // After the window's content has taken the new texts.
    QMetaObject::invokeMethod(this, &QuillmoorAppDelegate::fitOnboardingWindow, Qt::QueuedConnection);
}

// heightForWidth returns -1 when the layout's height does not depend on its width, and the maximum
// then leaves 460; a result of 520 makes the window 560 by 520. The size is fixed, so the user
// cannot resize the window, and a language change has to come through here again.
void QuillmoorAppDelegate::fitOnboardingWindow()
{
    if (!onboardingWindow_)
        return;
    // 560 x 460, taller when the texts of the language in use need more room.
    const int height = std::max(onboardingHeight, onboardingWindow_->heightForWidth(onboardingWidth));
    onboardingWindow_->setFixedSize(onboardingWidth, height);
}

void QuillmoorAppDelegate::closeControlCenterPopover()
{
    if (controlCenterPopover_ && controlCenterPopover_->isVisible())
        controlCenterPopover_->close();
}

// Expects both the icon and the popover to exist, which toggleControlCenterPopover checks first.
void QuillmoorAppDelegate::placeControlCenterPopover()
{
    const QRect anchor = statusItem_->geometry();
    const QPoint cursor = QCursor::pos();
    // The probe only picks the screen: the icon's centre when its geometry is known, else the
    // cursor. A point on no screen falls back to the primary one, and with no screen at all
    // placement gets an empty area.
    const QPoint probe = anchor.isValid() && !anchor.isEmpty() ? anchor.center() : cursor;
    QScreen* screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    controlCenterPopover_->move(
        ControlCenterPopoverWindow::placement(anchor, cursor, available, controlCenterPopover_->size()));
}

void QuillmoorAppDelegate::toggleControlCenterPopover()
{
    if (!statusItem_ || !controlCenterPopover_)
        return;
    if (controlCenterPopover_->isVisible()) {
        controlCenterPopover_->close();
        return;
    }
    // The press on the tray icon already closed the popup; that click means "close".
    if (controlCenterPopover_->justClosedByOutsidePress())
        return;
    coordinator_.refreshControlCenterData();
    // Moved while still hidden, so the popover does not appear at its earlier place first.
    placeControlCenterPopover();
    bringToFront(controlCenterPopover_);
}

void QuillmoorAppDelegate::toggleCommandPalette()
{
    if (!commandPalettePanel_)
        return;
    if (commandPalettePanel_->isVisible()) {
        commandPalettePanel_->dismiss();
        // onDismiss clears the flag too; doing it here means it is down when this method returns,
        // whenever that callback runs.
        coordinator_.setShowingCommandPalette(false);
        return;
    }
    closeControlCenterPopover();
    // The view's close callback keeps this raw pointer. The panel is made once during launch and
    // takes over the view below, so the pointer is not left behind by a replaced panel.
    FloatingPanelController* panel = commandPalettePanel_.get();
    // A fresh view each time: the query and the selection start empty.
    auto view = std::make_unique<CommandPaletteView>(coordinator_, [panel] { panel->dismiss(); });
    // However the palette closes (Escape, a click outside, the hot key), a Return waiting
    // for the history search must not paste into the window behind it.
    connect(panel, &FloatingPanelController::dismissing, view.get(), &CommandPaletteView::dropHeldKeys);
    // The move leaves view empty, so the connection that uses view.get() has to be made before it.
    panel->setContent(std::move(view));
    panel->showCentered(QSizeF(paletteWidth, paletteHeight), paletteVerticalRatio);
    coordinator_.setShowingCommandPalette(true);
}

void QuillmoorAppDelegate::showSettingsWindow()
{
    LocalizationManager& texts = coordinator_.localization();
    // makeWindow sets no delete-on-close, so closing merely hides the window and the next request
    // shows the same one, with its size and state. The QPointer turns null if the window is
    // deleted elsewhere, and a new one is then made.
    if (!settingsWindow_) {
        settingsWindow_ = makeWindow(new SettingsWindowView(coordinator_), SettingsWindowView::openingSize,
                                     QStringLiteral("settingsWindow"));
        settingsWindow_->setMinimumSize(820, 560);
    }
    settingsWindow_->setWindowTitle(texts.string(QStringLiteral("ui.settings.title")));
    bringToFront(settingsWindow_);
}

void QuillmoorAppDelegate::showOnboardingWindow()
{
    LocalizationManager& texts = coordinator_.localization();
    if (!onboardingWindow_) {
        QPointer<QuillmoorAppDelegate> self(this);
        // Closing from inside the view takes the same path as the close button: the Close event
        // passes through eventFilter, which completes onboarding if that is still due.
        auto* content = new OnboardingPermissionsView(coordinator_, [self] {
            if (self && self->onboardingWindow_)
                self->onboardingWindow_->close();
        });
        // Titled and closable only: no minimise or maximise button.
        onboardingWindow_ =
            makeWindow(content, QSize(onboardingWidth, onboardingHeight), QStringLiteral("onboardingWindow"),
                       Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        onboardingWindow_->installEventFilter(this);
    }
    // Set on each showing, because retitleWindows skips a window that has not been made yet.
    onboardingWindow_->setWindowTitle(texts.string(QStringLiteral("ui.onboarding.welcome")));
    fitOnboardingWindow();
    bringToFront(onboardingWindow_);
}

// Watches without blocking: the event still goes on to the window, which closes as usual. The
// isShowingOnboarding check keeps a close after onboarding has ended from completing it a second
// time.
bool QuillmoorAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the first-run window by its close button completes onboarding too.
    if (watched == onboardingWindow_ && event->type() == QEvent::Close && coordinator_.isShowingOnboarding())
        coordinator_.completeOnboarding();
    return QObject::eventFilter(watched, event);
}

} // namespace qm
