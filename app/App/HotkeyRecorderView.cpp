/*
 * Records a keyboard shortcut and shows it, along with any conflict or refused registration. A
 * click runs toggleRecording, which turns on the recording state and then the key capture;
 * eventFilter passes each key press to handleKeyPress, which cancels, clears, rejects or commits.
 * Two flags are kept apart: isRecording_ is what the control shows, monitoring_ says whether the
 * event filter, the keyboard grab and the suspension are in place. Changes of state end in
 * refresh, which rebuilds the child widgets from the fields.
 */
#include "app/App/HotkeyRecorderView.hpp"

#include "app/App/HotkeyRecorderButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/KeyPositions.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace qm {

namespace {

// These are compared with the codes handleKeyPress looks up, which are not Qt::Key values.
constexpr std::uint32_t escapeKeyCode = 53;
constexpr std::uint32_t deleteKeyCode = 51;         // the key Linux keyboards label Backspace
constexpr std::uint32_t forwardDeleteKeyCode = 117; // the key they label Delete

// Pressing a modifier alone must neither beep nor end a recording: for Ctrl+Alt+N the first two
// presses are skipped and N completes the shortcut.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

HotkeyRecorderView::HotkeyRecorderView(const LocalizationManager& texts, QString registrationID,
                                       QString shortcutDisplay, HotkeyManager* hotkeyManager, CommitHandler onCommit,
                                       QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , registrationID_(std::move(registrationID))
    , shortcutDisplay_(std::move(shortcutDisplay))
    , hotkeyManager_(hotkeyManager)
    , onCommit_(std::move(onCommit))
    , conflictRow_(new QWidget(this))
    , conflictIcon_(new QLabel(conflictRow_))
    , conflictText_(new QLabel(conflictRow_))
    , button_(new HotkeyRecorderButton(this))
    , clearButton_(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The shortcut reads left to right in every language ("Super+," keeps its comma last).
    button_->setLayoutDirection(Qt::LeftToRight);

    auto* conflictLayout = new QHBoxLayout(conflictRow_);
    conflictLayout->setContentsMargins(0, 0, 0, 0);
    conflictLayout->setSpacing(4);
    conflictText_->setFont(QuietAppearance::font(11, QFont::Medium));
    conflictText_->setTextFormat(Qt::PlainText);
    // Beside the button there is little room: the reason wraps rather than being cut off.
    conflictText_->setWordWrap(true);
    conflictText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    conflictIcon_->setAlignment(Qt::AlignTop);
    conflictLayout->addWidget(conflictIcon_);
    conflictLayout->addWidget(conflictText_);

    clearButton_->setAutoRaise(true);
    // Tab passes over this button; from the keyboard, Backspace or Delete during a recording does
    // the same job.
    clearButton_->setFocusPolicy(Qt::NoFocus);
    clearButton_->setCursor(Qt::PointingHandCursor);
    clearButton_->setIconSize(QSize(12, 12));
    clearButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));

    row->addWidget(conflictRow_);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addWidget(clearButton_, 0, Qt::AlignVCenter);

    connect(button_, &QAbstractButton::clicked, this, &HotkeyRecorderView::toggleRecording);
    connect(clearButton_, &QToolButton::clicked, this, &HotkeyRecorderView::clear);
    if (hotkeyManager_) {
        // A registration of this identifier that failed (now or later) shows here, so the
        // control never looks as if the shortcut worked, and goes once it works.
        connect(hotkeyManager_, &HotkeyManager::refusalsChanged, this, &HotkeyRecorderView::showRefusal);
        showRefusal();
    }
    connect(&texts_, &LocalizationManager::resolvedLanguageChanged, this, &HotkeyRecorderView::refresh);
    // Needed even after showRefusal, which leaves the children untouched when there is no refusal
    // to show.
    refresh();
}

void HotkeyRecorderView::setShowsRefusals(bool shows)
{
    showsRefusals_ = shows;
    // Only a refusal is taken down here; a conflict met while recording stays. With refusals
    // switched on, the call below puts the current one back.
    if (conflictIsRefusal_)
        setConflictLabel(std::nullopt);
    showRefusal();
}

void HotkeyRecorderView::showRefusal()
{
    // A conflict met while recording stays until the next recording.
    if (!hotkeyManager_ || !showsRefusals_ || (conflictLabel_ && !conflictIsRefusal_))
        return;
    const auto refused = hotkeyManager_->refusal(registrationID_);
    if (!refused) {
        if (conflictIsRefusal_)
            setConflictLabel(std::nullopt);
        return;
    }
    // Names the holder when the refusal knows one, otherwise words the reason from its status.
    // Marked as a refusal so that a later call may replace or remove it.
    setConflictLabel(conflictText(refused->displayString,
                                  refused->heldBy ? hotkeyManager_->ownerName(*refused->heldBy)
                                                  : HotkeyManager::refusalReason(refused->status, texts_)),
                     true);
}

QString HotkeyRecorderView::conflictText(const QString& shortcut, const QString& holder) const
{
    return ShortcutText::forDisplay(shortcut) + QStringLiteral(" (") + holder + u')';
}

// The keyboard is grabbed by the window, not by this view, so the grab would outlast the view if
// it were not released here.
HotkeyRecorderView::~HotkeyRecorderView() { removeMonitor(); }

// The recording ends while the old identifier is still set, and the label is emptied afterwards,
// so nothing about the old shortcut is left when the new identifier's refusal is looked up. The
// text is assigned directly, so shortcutDisplayChanged is not emitted.
void HotkeyRecorderView::bindTo(QString registrationID, QString shortcutDisplay, CommitHandler onCommit)
{
    removeMonitor();
    setRecording(false);
    registrationID_ = std::move(registrationID);
    shortcutDisplay_ = std::move(shortcutDisplay);
    onCommit_ = std::move(onCommit);
    setConflictLabel(std::nullopt);
    showRefusal();
}

void HotkeyRecorderView::setShortcutDisplay(const QString& text)
{
    // Stops the two-way binding from looping: an owner that writes the same text back causes no
    // second signal.
    if (text == shortcutDisplay_) {
        return;
    }
    shortcutDisplay_ = text;
    refresh();
    emit shortcutDisplayChanged(shortcutDisplay_);
}

QString HotkeyRecorderView::buttonText() const
{
    if (isRecording_) {
        return texts_.string(QStringLiteral("ui.hotkey_recorder.prompt"));
    }
    return shortcutDisplay_.isEmpty() ? QStringLiteral("\u2014") : ShortcutText::forDisplay(shortcutDisplay_);
}

// "auto" in any letter case counts as nothing to clear, as does an empty text. The button also
// hides while recording.
bool HotkeyRecorderView::isClearButtonShown() const
{
    return !shortcutDisplay_.isEmpty() && !isRecording_ && shortcutDisplay_.toLower() != QLatin1String("auto");
}

// Derives what the children show from the current fields, so it can be called at any time and
// repeated without harm. Code that changes a displayed field has to call it afterwards.
void HotkeyRecorderView::refresh()
{
    button_->setText(buttonText());
    button_->setRecording(isRecording_);
    button_->setAccessibleName(
        texts_.string(QStringLiteral("ui.hotkey_recorder.accessible_name"),
                      {{QStringLiteral("shortcut"), ShortcutText::forDisplay(shortcutDisplay_)}}));
    button_->updateGeometry();

    const QPalette pal = QuietAppearance::appearancePalette(this);
    const QColor warning = QuietPalette::warning(pal);
    conflictRow_->setVisible(conflictLabel_.has_value());
    conflictText_->setText(conflictLabel_.value_or(QString()));
    QPalette textPalette = conflictText_->palette();
    textPalette.setColor(QPalette::WindowText, warning);
    conflictText_->setPalette(textPalette);
    conflictIcon_->setPixmap(QuietSymbol::pixmap(QStringLiteral("exclamationmark.triangle"), QuietSymbol::pixelSize(11),
                                                 warning, devicePixelRatioF()));
    clearButton_->setIcon(
        QIcon(QuietSymbol::pixmap(QStringLiteral("xmark.circle.fill"), QuietSymbol::pixelSize(12),
                                  QuietAppearance::tertiary(pal), devicePixelRatioF(), layoutDirection())));
    clearButton_->setVisible(isClearButtonShown());
}

void HotkeyRecorderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The clear key's symbol is drawn for the colours and the direction of the moment.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) {
        refresh();
    }
}

// Changes only the shown state and reports it; capturing keys is the task of startMonitoring and
// removeMonitor, which callers pair with this.
void HotkeyRecorderView::setRecording(bool recording)
{
    if (recording == isRecording_) {
        return;
    }
    isRecording_ = recording;
    if (!recording)
        showRefusal(); // hidden while recording
    refresh();
    emit recordingChanged(isRecording_);
}

void HotkeyRecorderView::setConflictLabel(std::optional<QString> label, bool isRefusal)
{
    conflictLabel_ = std::move(label);
    // The flag is never set without a label. Left at its default, it marks a conflict from
    // recording, which showRefusal must not overwrite.
    conflictIsRefusal_ = conflictLabel_.has_value() && isRefusal;
    refresh();
}

// A second click cancels: the capture ends and the shortcut stays as it was, with no commit.
void HotkeyRecorderView::toggleRecording()
{
    if (isRecording_) {
        removeMonitor();
        setRecording(false);
        return;
    }
    setConflictLabel(std::nullopt);
    setRecording(true);
    startMonitoring();
}

void HotkeyRecorderView::startMonitoring()
{
    // Ends an earlier capture first, so the suspension and the grab are not taken twice.
    removeMonitor();
    // The program's own grabs would swallow the very shortcut being recorded.
    if (hotkeyManager_) {
        suspension_.emplace(hotkeyManager_->suspendGrabs());
    }
    // Installed on the application because the grab below sends keys to the window, where this
    // view's own key handlers would not see them.
    qApp->installEventFilter(this);
    // The keyboard comes to us alone while recording, so a combination another client
    // grabs reaches the recorder too; registering it then says who holds it.
    window()->grabKeyboard();
    monitoring_ = true;
}

// Undoes startMonitoring and does nothing when no capture is running, so every way out of a
// recording may call it, even twice.
void HotkeyRecorderView::removeMonitor()
{
    if (!monitoring_) {
        return;
    }
    // The application object may already be gone when the view is destroyed.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
    window()->releaseKeyboard();
    monitoring_ = false;
    // Dropping the suspension is what lets the program's own grabs return, after the keyboard has
    // been released.
    suspension_.reset();
}

void HotkeyRecorderView::clear()
{
    // Let go of first: an owner that refuses the change registers the shortcut again.
    if (hotkeyManager_) {
        hotkeyManager_->unregister(registrationID_);
    }
    setShortcutDisplay(QString());
    setConflictLabel(std::nullopt);
    // The owner hears last, when the text is already empty; an empty optional means the shortcut
    // was removed.
    if (onCommit_) {
        onCommit_(std::nullopt);
    }
}

void HotkeyRecorderView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The filter and the grab live on the application and the window, so hiding this view would
    // not end them.
    removeMonitor();
}

void HotkeyRecorderView::beep()
{
    QApplication::beep();
    emit beeped();
}

bool HotkeyRecorderView::eventFilter(QObject* watched, QEvent* event)
{
    if (!monitoring_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of any window fires while recording; the key comes as a press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyPress(*static_cast<QKeyEvent*>(event));
        return true;
    default:
        // Everything else passes, mouse events included, so a click on the button can still stop
        // the recording.
        return false;
    }
}

void HotkeyRecorderView::handleKeyPress(const QKeyEvent& event)
{
    if (isModifierKey(event.key())) {
        return;
    }
    std::optional<std::uint32_t> keyCode;
    // A scan code of 0 means the event carries none. The key is then looked up from its Qt value,
    // as it is when the manager does not know the scan code.
    if (hotkeyManager_ && event.nativeScanCode() != 0) {
        keyCode = hotkeyManager_->keyCodeForNativeScanCode(event.nativeScanCode());
    }
    if (!keyCode) {
        keyCode = KeyPositions::keyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    }
    // Tested before the modifiers, so Escape cancels with or without them. Either the Qt key or
    // the position is enough, which covers layouts that move Escape.
    if (event.key() == Qt::Key_Escape || keyCode == escapeKeyCode) {
        removeMonitor();
        setRecording(false);
        return;
    }
    const std::uint32_t modifiers = HotkeyDescriptor::carbonModifiers(event.modifiers());
    // Only the bare key clears: Ctrl+Backspace goes on and is recorded like any other combination.
    if (modifiers == 0 && (keyCode == deleteKeyCode || keyCode == forwardDeleteKeyCode)) {
        clear();
        removeMonitor();
        setRecording(false);
        return;
    }
    // A key without a modifier or without a known code is refused with a beep, and the recording
    // goes on.
    if (modifiers == 0 || !keyCode) {
        beep();
        return;
    }
    const HotkeyDescriptor descriptor(*keyCode, modifiers);
    if (hotkeyManager_) {
        // The recorder's own identifier is passed along so that its present shortcut need not
        // count as a conflict. On a conflict the recording stays open for another try.
        if (const auto holder = hotkeyManager_->hasConflict(descriptor, registrationID_)) {
            setConflictLabel(conflictText(descriptor.displayString, hotkeyManager_->ownerName(*holder)));
            beep();
            return;
        }
    }
    // Grabs come back before the owner registers, so its registration meets the desktop
    // as it really is.
    removeMonitor();
    setConflictLabel(std::nullopt);
    setShortcutDisplay(descriptor.displayString);
    setRecording(false);
    // Called last, so the owner's handler finds the recorder idle and already showing the new
    // text.
    if (onCommit_) {
        onCommit_(descriptor);
    }
}

} // namespace qm
