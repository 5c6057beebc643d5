/*
 * Ties the shelf's panel and store to the module's switch, its shake setting, its control center
 * state and its palette rows. While the module runs with the setting on, a subscription to the
 * shared listener feeds left-button drags to the shake detector, and a recognised shake queues the
 * opening of the panel. Store and visibility changes are passed on as signals, so whoever shows
 * the module's state asks again. The running flag is set before the drag watch is installed and
 * cleared before it is removed, because both the installing and the queued opening depend on it.
 */
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/FileShelf/FileShelfSettingsView.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/AppSettings.hpp"

#include <QPointer>
#include <chrono>

namespace qm {

namespace {

constexpr std::uint32_t leftButton = 1u; // bit 0 of the motion's button state

// The steady clock never jumps when the system time is set, so the intervals between drag points
// stay true.
double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

FileShelfModuleRuntime::FileShelfModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , panelController_(std::make_unique<FileShelfPanelController>(context))
{
    // The tile's text and the palette rows both depend on how many items are staged.
    connect(&panelController_->store(), &FileShelfStore::itemsChanged, this, [this] {
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    });
    connect(panelController_.get(), &FileShelfPanelController::visibilityChanged, this,
            &ModuleRuntimeProtocol::controlCenterStateChanged);
    if (KeyboardTap* tap = context.platform().keyboardTap.get()) {
        // While installDragWatch is still subscribing, dragWatch_ is empty, so an end of listening
        // told at that moment is left to its own isListening check.
        connect(tap, &KeyboardTap::listeningChanged, this, [this](bool listening) {
            // The X server ended our listening: the watch is gone.
            if (!listening && dragWatch_) {
                removeDragWatch();
            }
        });
    }
    loadPreferences();
}

// Releases the subscription directly and not through removeDragWatch, so no isWatchingDragsChanged
// leaves a runtime that is being destroyed.
FileShelfModuleRuntime::~FileShelfModuleRuntime() { dragWatch_.reset(); }

FileShelfStore& FileShelfModuleRuntime::store() const { return panelController_->store(); }

void FileShelfModuleRuntime::setRunning(bool running)
{
    if (running != isRunning_) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

// ------------------------------------------------------------------ preference

void FileShelfModuleRuntime::loadPreferences()
{
    // Applying what is stored neither saves it again nor touches the drag watch.
    isApplyingConfiguration_ = true;
    // Goes through the setter so that a stored value differing from the current one is still
    // announced.
    setShakeToOpenEnabled(context_.cachedSettings().fileShelfShakeEnabled);
    isApplyingConfiguration_ = false;
}

void FileShelfModuleRuntime::setShakeToOpenEnabled(bool enabled)
{
    if (!isApplyingConfiguration_
        && !context_.writeSettings([enabled](AppSettings& settings) { settings.fileShelfShakeEnabled = enabled; })) {
        // The settings file had no room for it: the switch shows what is in effect.
        emit shakeToOpenEnabledChanged(isShakeToOpenEnabled_);
        // Neither the flag nor the drag watch has been touched at this point, so both stay as they
        // were.
        return;
    }
    if (enabled != isShakeToOpenEnabled_) {
        isShakeToOpenEnabled_ = enabled;
        emit shakeToOpenEnabledChanged(enabled);
    }
    if (isApplyingConfiguration_) {
        return;
    }
    // Reached for an unchanged value too, which gives a listening that was refused or ended
    // another try.
    installDragWatch();
}

// ------------------------------------------------------------------ lifecycle

void FileShelfModuleRuntime::start()
{
    if (isRunning_) {
        return;
    }
    setRunning(true);
    loadPreferences();
    // Loading the preferences never installs the watch, and installing it needs both isRunning_
    // and the setting just loaded.
    installDragWatch();
    emit controlCenterStateChanged();
}

void FileShelfModuleRuntime::stop()
{
    if (!isRunning_) {
        return;
    }
    // Cleared first: an opening already queued by handleMotion finds the module stopped and does
    // nothing.
    setRunning(false);
    removeDragWatch();
    if (programEnding_) {
        return;
    }
    panelController_->dismiss();
    // The list is emptied before the folder is purged, so that no row is left naming a file the
    // purge deletes.
    store().clearAll();
    store().purgeTempDirectory();
    emit controlCenterStateChanged();
}

void FileShelfModuleRuntime::endForProgramExit()
{
    // A stop() that follows ends after removing the drag watch, and leaves the panel and the items
    // alone.
    programEnding_ = true;
    store().purgeTempDirectory();
}

void FileShelfModuleRuntime::reloadConfiguration()
{
    loadPreferences();
    if (isRunning_) {
        installDragWatch();
    }
}


// ------------------------------------------------------------------ drag watch

void FileShelfModuleRuntime::installDragWatch()
{
    // Starting from no watch keeps repeated calls from holding two subscriptions, and means every
    // early return below leaves the module not watching.
    removeDragWatch();
    KeyboardTap* tap = context_.platform().keyboardTap.get();
    if (!isRunning_ || !isShakeToOpenEnabled_ || !tap) {
        return;
    }
    KeyboardTap::Handlers handlers;
    handlers.button = [this](const TapButtonEvent& event) { handleButton(event); };
    handlers.motion = [this](const TapPointerMotion& motion) { handleMotion(motion); };
    handlers.motionInterest = KeyboardTap::MotionInterest::whileButtonHeld;
    // Held in a local until the listener is known to work: on the early return below it is
    // destroyed, and isWatchingDrags stays false.
    auto watch = tap->subscribe(std::move(handlers));
    // A desktop that refuses to let us listen keeps refusing; the hot key still works.
    if (!tap->isListening()) {
        return;
    }
    dragWatch_ = std::move(watch);
    emit isWatchingDragsChanged(true);
}

void FileShelfModuleRuntime::removeDragWatch()
{
    // Done even without a watch, so half a shake never carries over into the next one.
    shakeDetector_.reset();
    if (dragWatch_) {
        dragWatch_.reset();
        emit isWatchingDragsChanged(false);
    }
}

// Releasing the left button ends the gesture, so movements from two separate drags are never added
// up to one shake.
void FileShelfModuleRuntime::handleButton(const TapButtonEvent& event)
{
    if (!event.pressed && event.button == 1) {
        shakeDetector_.reset();
    }
}

void FileShelfModuleRuntime::handleMotion(const TapPointerMotion& motion)
{
    if (!isRunning_ || !isShakeToOpenEnabled_) {
        return;
    }
    // Motion is also reported while some other button is held; such a drag does not count and
    // clears what was recorded.
    if (!(motion.buttons & leftButton)) {
        shakeDetector_.reset();
        return;
    }
    // The detector comes first in the condition, so it is fed every left-button motion, even while
    // an opening is queued or the shelf is already visible.
    if (!shakeDetector_.recordDrag(motion.position, secondsNow()) || openPending_ || panelController_->isVisible()) {
        return;
    }
    // Out of the listener's event handling: building the panel takes a moment.
    openPending_ = true;
    QPointer<FileShelfModuleRuntime> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) {
                return;
            }
            // Cleared whether or not the shelf opens, or no later shake could open it.
            self->openPending_ = false;
            // Checked again because things may have changed since the shake: the module may have
            // stopped, or the hot key may have opened the shelf.
            if (self->isRunning_ && !self->panelController_->isVisible()) {
                self->openShelf(true);
            }
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------------ actions

void FileShelfModuleRuntime::openShelf(bool nearCursor) { panelController_->show(nearCursor); }

void FileShelfModuleRuntime::toggleShelf(bool nearCursor)
{
    // A panel that is fading out does not count as visible, so a toggle during the fade brings it
    // back.
    if (panelController_->isVisible()) {
        panelController_->dismiss();
    } else {
        openShelf(nearCursor);
    }
}

void FileShelfModuleRuntime::triggerPrimaryAction() { toggleShelf(false); }

int FileShelfModuleRuntime::stagedItemCount() const { return static_cast<int>(store().items().size()); }

void FileShelfModuleRuntime::clearShelf()
{
    store().clearAll();
    panelController_->refreshQuickLookIfVisible();
}

QString FileShelfModuleRuntime::shortcutText() const { return context_.hotkeyDisplay(ModuleID::fileshelf); }

std::optional<ControlCenterModuleState> FileShelfModuleRuntime::controlCenterState() const
{
    const int count = stagedItemCount();
    // A hidden, empty shelf has no state to show. Hidden with 3 items gives the staged text with a
    // count of 3; visible and empty gives the open text.
    if (!panelController_->isVisible() && count == 0) {
        return std::nullopt;
    }
    ControlCenterModuleState state;
    state.isActive = true;
    const LocalizationManager& texts = context_.localization();
    state.statusText = count > 0 ? texts.string(QStringLiteral("module.fileshelf.state.staged"),
                                                {{QStringLiteral("count"), QString::number(count)}})
                                 : texts.string(QStringLiteral("module.fileshelf.state.open"));
    return state;
}

std::unique_ptr<QWidget> FileShelfModuleRuntime::makeSettingsView()
{
    return std::make_unique<FileShelfSettingsView>(*this);
}

// Builds the rows for the present state first and filters them by the query afterwards. An empty
// or blank query returns them all.
QList<CommandPaletteItem> FileShelfModuleRuntime::commandPaletteItems(const QString& query)
{
    const QString shortcut = shortcutText();
    const LocalizationManager& texts = context_.localization();
    // Without a shortcut the subtitle names the control center instead, and the row carries no
    // badge.
    const QString shown = shortcut.isEmpty() ? texts.string(QStringLiteral("ui.control_center.title"))
                                             : ShortcutText::forDisplay(shortcut);
    const int count = stagedItemCount();
    // The palette may keep a row longer than the runtime lives, so each action checks this pointer
    // before using it.
    QPointer<FileShelfModuleRuntime> self(this);
    QList<CommandPaletteItem> rows;
    rows << CommandPaletteItem{
        .id = QStringLiteral("fileshelf.toggle"),
        .title = context_.localization().string(QStringLiteral("module.fileshelf.title")),
        .subtitle = texts.string(QStringLiteral("module.fileshelf.palette.toggle_subtitle"),
                                 {{QStringLiteral("shortcut"), shown}}),
        .sfSymbol = QStringLiteral("tray.and.arrow.down"),
        .moduleID = ModuleID::fileshelf,
        .badge = shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut),
        .keywords = {QStringLiteral("fileshelf"), QStringLiteral("shelf"), QStringLiteral("drop"),
                     QStringLiteral("drag"), QStringLiteral("tray"), QStringLiteral("staging")},
        .action =
            [self] {
                if (self) {
                    self->triggerPrimaryAction();
                }
            },
    };
    // Previewing and clearing make sense only with something staged, so an empty shelf offers the
    // toggle row alone.
    if (count > 0) {
        rows << CommandPaletteItem{
            .id = QStringLiteral("fileshelf.quicklook"),
            .title = texts.string(QStringLiteral("module.fileshelf.palette.quick_look")),
            .subtitle = texts.plural(QStringLiteral("module.fileshelf.palette.items_on_shelf"), count),
            .sfSymbol = QStringLiteral("eye"),
            .moduleID = ModuleID::fileshelf,
            .badge = std::nullopt,
            .keywords = {QStringLiteral("quicklook"), QStringLiteral("preview"), QStringLiteral("fileshelf")},
            .action =
                [self] {
                    if (self) {
                        self->openShelf(false);
                        // Without an item id this works as a toggle: if the preview is already
                        // showing, the command closes it.
                        self->panelController_->triggerQuickLook(std::nullopt);
                    }
                },
        };
        rows << CommandPaletteItem{
            .id = QStringLiteral("fileshelf.clear"),
            .title = texts.string(QStringLiteral("module.fileshelf.palette.clear")),
            .subtitle = texts.plural(QStringLiteral("module.fileshelf.palette.clear_subtitle"), count),
            .sfSymbol = QStringLiteral("trash"),
            .moduleID = ModuleID::fileshelf,
            .badge = std::nullopt,
            .keywords = {QStringLiteral("clear"), QStringLiteral("remove"), QStringLiteral("fileshelf")},
            .action =
                [self] {
                    if (self) {
                        self->clearShelf();
                    }
                },
        };
    }
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) {
        return rows;
    }
    QList<CommandPaletteItem> matching;
    for (const CommandPaletteItem& row : rows) {
        // The whole query is sought as one piece in the joined, lower-cased text. " Drag " is
        // trimmed to "drag" and finds the toggle row by its keyword; "drag tray" finds it too,
        // because those keywords stand side by side.
        const QString haystack =
            (QStringList{row.title, row.subtitle.value_or(QString())} + row.keywords).join(QLatin1Char(' ')).toLower();
        if (haystack.contains(needle)) {
            matching << row;
        }
    }
    return matching;
}

} // namespace qm
