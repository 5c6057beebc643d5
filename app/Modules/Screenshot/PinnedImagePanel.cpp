/*
 * A frameless window that floats one captured image and lets the user drag, zoom, fade, copy,
 * read, save and close it. Its size follows from a base size chosen at opening and a zoom factor,
 * laid out round a remembered centre; drags are left to the window system, whose reports move that
 * centre. Keys and the context menu draw on one table of commands, so both run the same methods.
 * Closing goes through the owner's callback, which disposes of the panel.
 */
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Screenshot/PngExport.hpp"
#include "app/Modules/Screenshot/ScreenPlacement.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/KeyPositions.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QWheelEvent>
#include <QWidgetAction>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qm {

namespace {

// The share of the screen's visible width and height a pin may take when it opens; zooming can go
// past it.
constexpr double largestShare = 0.65;
// The limit when no screen's visible frame is known.
const QSizeF fallbackLargest(936, 585);
constexpr double pinCornerRadius = 8;
constexpr double pinWarningSeconds = 2.2;
constexpr double pinDoneSeconds = 1.8;

int roundedPixels(double value) { return static_cast<int>(std::round(value)); }

// The keys of the pin's commands: the menu shows them and a press runs them.
struct KeyCommand {
    QKeyCombination keys;
    void (PinnedImagePanel::*run)();
    // Copy and Close look at Ctrl alone, whatever else is held (Ctrl+Shift+C copies);
    // the others want their keys exactly.
    bool otherModifiersIgnored;

    bool matches(QKeyCombination pressed) const
    {
        // Compares modifiers too, so Ctrl+Shift+S does not save.
        if (!otherModifiersIgnored)
            return pressed == keys;
        return pressed.key() == keys.key() && pressed.keyboardModifiers().testFlag(Qt::ControlModifier);
    }
};
constexpr KeyCommand keyCommands[] = {
    {Qt::CTRL | Qt::Key_C, &PinnedImagePanel::copyImage, true},
    {Qt::CTRL | Qt::Key_S, &PinnedImagePanel::saveImage, false},
    {Qt::CTRL | Qt::Key_0, &PinnedImagePanel::resetZoom, false},
    {Qt::CTRL | Qt::Key_W, &PinnedImagePanel::closePin, true},
};

// Finds a command's keys by its method; nullopt for one the table lacks, such as recognizeText,
// whose menu item then shows no keys.
std::optional<QKeyCombination> keysOf(void (PinnedImagePanel::*run)())
{
    for (const KeyCommand& command : keyCommands)
        if (command.run == run)
            return command.keys;
    return std::nullopt;
}

// The keys as every other surface writes them ("Ctrl+C"), not as Qt's translation of its
// own key names would ("Strg+C").
QString keysText(QKeyCombination keys)
{
    const std::optional<std::uint32_t> key = KeyPositions::keyCodeForQtKey(keys.key());
    // A key without a known key code gives an empty text.
    if (!key)
        return {};
    return ShortcutText::forDisplay(
        HotkeyDescriptor::format(*key, HotkeyDescriptor::carbonModifiers(keys.keyboardModifiers())));
}

QWidget* opacityRow(PinnedImagePanel* pin, const QString& title, QWidget* parent)
{
    // As wide as the menu, so that it lines up with the items on the side the language
    // reads from.
    auto* row = new QWidget(parent);
    row->setMinimumWidth(196);
    row->setFixedHeight(34);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 6, 12, 6);
    line->setSpacing(4);
    auto* label = new QLabel(title, row);
    label->setFont(QuietAppearance::font(12, QFont::Medium));
    // A longer word than "Opacity" takes room from the slider, and past the slider's least
    // widens the row (and the menu with it).
    label->setFixedWidth(std::max(QFontMetrics(label->font()).horizontalAdvance(title) + 2, 52));
    line->addWidget(label);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("opacity"));
    slider->setMinimumWidth(76);
    // The slider works in whole numbers, so opacity is carried as percent and divided by 100 on
    // the way back.
    slider->setRange(static_cast<int>(PinnedImagePanel::minimumOpacity * 100), 100);
    slider->setValue(roundedPixels(pin->windowOpacity() * 100));
    // Connected after the starting value is set, so building the menu does not change the pin.
    // From then on the pin fades while the slider moves.
    QObject::connect(slider, &QSlider::valueChanged, pin, [pin](int value) { pin->setOpacityLevel(value / 100.0); });
    line->addWidget(slider, 1);
    return row;
}

} // namespace

PinnedImagePanel::Placement PinnedImagePanel::placement(QSizeF pointSize, const std::optional<QRectF>& visibleFrame,
                                                        const std::optional<QPointF>& bottomLeft)
{
    const QSizeF largest = visibleFrame ? visibleFrame->size() * largestShare : fallbackLargest;
    // A missing or degenerate size falls back to 320 × 240, which also keeps zero out of the
    // divisions below.
    const QSizeF size = pointSize.width() > 1 && pointSize.height() > 1 ? pointSize : QSizeF(320, 240);
    // The tighter side decides, and the cap of 1 means an image is not enlarged. Under the
    // fallback limit of 936 × 585, 1872 × 1000 gets min(0.5, 0.585, 1) and opens at 936 × 500.
    const double s = std::min({largest.width() / size.width(), largest.height() / size.height(), 1.0});
    // The least width and height apply separately, so a long thin image can get a window of other
    // proportions; paintEvent() then centres it with room to spare.
    const QSize base(std::max(static_cast<int>(std::floor(size.width() * s)), 80),
                     std::max(static_cast<int>(std::floor(size.height() * s)), 60));
    QPoint topLeft(240, 240);
    if (bottomLeft) {
        // Qt's y grows downwards, so the top is the bottom less the scaled height: 700 with a
        // height of 500 starts at 200.
        topLeft = QPoint(roundedPixels(bottomLeft->x()), roundedPixels(bottomLeft->y()) - base.height());
    } else if (visibleFrame) {
        topLeft = QPoint(roundedPixels(visibleFrame->center().x() - base.width() / 2.0),
                         roundedPixels(visibleFrame->center().y() - base.height() / 2.0));
    }
    return Placement{base, topLeft};
}

PinnedImagePanel::PinnedImagePanel(QUuid id, QImage image, QSizeF pointSize, const std::optional<QPointF>& bottomLeft,
                                   ModuleContext& context, VisionOCRService& ocr, std::function<void(QUuid)> onClose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , id_(id)
    , image_(std::move(image))
    , context_(context)
    , ocr_(ocr)
    , onClose_(std::move(onClose))
{
    // Showing the pin leaves the keyboard focus with the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // See-through corners need a compositor. resizeEvent() and paintEvent() look at this attribute
    // to choose their way of drawing without one.
    setAttribute(Qt::WA_TranslucentBackground, context.platform().panelWindowing->isCompositing());
    setWindowTitle(context.localization().string(QStringLiteral("module.screenshot.pin.window_title")));
    const Placement place =
        placement(pointSize, ScreenPlacement::visibleFrameUnderPointer(*context.platform().screens), bottomLeft);
    baseSize_ = place.baseSize;
    const QRect frame(place.topLeft, baseSize_);
    // Kept in fractions as the fixed point of every zoom.
    centre_ = QRectF(frame).center();
    setGeometry(frame);
    // The window system carries out the drags, so its reports are how the panel learns where it
    // ended up.
    context.platform().panelWindowing->watchPlacement(this, [this](QRect placed) { placedByWindowSystem(placed); });
}

void PinnedImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without translucency the round corners have to be cut out of the window itself, again at
    // each new size.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), pinCornerRadius, pinCornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void PinnedImagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, pinCornerRadius, pinCornerRadius);
    painter.setClipPath(shape);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // An opaque window needs a solid ground under the faint tint that follows.
        painter.fillRect(bounds, palette().window());
    }
    painter.fillRect(bounds, QColor::fromRgbF(0, 0, 0, 0.08f));
    // Fits the whole image inside the window without distorting it: 400 × 100 in a window of 80 ×
    // 60 is drawn at 80 × 20 in the middle.
    const QSizeF fitted = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image_);
    // The outline is drawn unclipped, so the clip path does not thin its edge; the quarter-pixel
    // inset keeps the half-pixel pen inside the window.
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), pinCornerRadius, pinCornerRadius);
}

void PinnedImagePanel::scrollZoom(double notches)
{
    // Leaves out sideways scrolling, which has no vertical part, and tiny jitters.
    if (std::abs(notches) <= 0.01) {
        return;
    }
    // Raised to the notches turned, so half a notch zooms by about 1.03 and small steps add up to
    // the same as one large one. Up and down are not exact opposites: one of each leaves 1.06 *
    // 0.94 = 0.9964 of the zoom.
    const double factor = std::pow(notches > 0 ? 1.06 : 0.94, std::abs(notches));
    zoom_ = std::clamp(zoom_ * factor, minimumZoom, maximumZoom);
    resizeForZoom();
}

void PinnedImagePanel::applyZoom(double zoom)
{
    zoom_ = std::clamp(zoom, minimumZoom, maximumZoom);
    resizeForZoom();
}

// Works from the base size each time, not from the current one, so rounding does not build up over
// many steps. At least 64 × 48 remains to get hold of.
void PinnedImagePanel::resizeForZoom()
{
    setGeometry(frameAround(QSize(std::max(roundedPixels(baseSize_.width() * zoom_), 64),
                                  std::max(roundedPixels(baseSize_.height() * zoom_), 48))));
    update();
}

QRect PinnedImagePanel::frameAround(QSize size) const
{
    // Halves round away from zero: a width of 101 round x = 200 starts at 149.5, so at 150.
    return QRect(QPoint(roundedPixels(centre_.x() - size.width() / 2.0), roundedPixels(centre_.y() - size.height() / 2.0)),
                 size);
}

void PinnedImagePanel::placedByWindowSystem(QRect frame)
{
    // A report of the frame the centre gives (a zoom of ours confirmed) keeps the exact
    // centre: taken from whole pixels it would lose half a pixel at every odd size.
    if (frame != frameAround(frame.size())) {
        // The pin was moved from outside, by a drag for instance, and later zooms grow from its
        // new middle.
        centre_ = QRectF(frame).center();
    }
}

// Clamped here as well as by the slider's range, so any caller stays within the limits.
void PinnedImagePanel::setOpacityLevel(double opacity) { setWindowOpacity(std::clamp(opacity, minimumOpacity, 1.0)); }

void PinnedImagePanel::wheelEvent(QWheelEvent* event)
{
    // Qt counts a usual wheel notch as 120; finer devices send parts of it, which become fractions
    // of a notch.
    scrollZoom(event->angleDelta().y() / 120.0);
    event->accept();
}

void PinnedImagePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // In screen coordinates, to be compared with the pointer's later positions whatever the
        // window does.
        pressAt_ = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void PinnedImagePanel::mouseMoveEvent(QMouseEvent* event)
{
    // The window manager moves the pin once the press turns into a drag, so that a click
    // stays a click (and a double click resets the zoom).
    if (pressAt_ && (event->buttons() & Qt::LeftButton)
        && (event->globalPosition().toPoint() - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Forgotten before the move starts, so one press starts at most one system move.
        pressAt_.reset();
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
    }
}

void PinnedImagePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        applyZoom(1);
    }
}

void PinnedImagePanel::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu has no parent and belongs to this call; exec() returns once it is closed, and the
    // menu is deleted then.
    const std::unique_ptr<QMenu> menu = buildContextMenu();
    menu->exec(event->globalPos());
}

void PinnedImagePanel::keyPressEvent(QKeyEvent* event)
{
    // Escape closes with whatever modifiers are held, ahead of the table.
    if (event->key() == Qt::Key_Escape) {
        closePin();
        return;
    }
    // Ctrl+0 on the keypad too.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    for (const KeyCommand& command : keyCommands) {
        if (command.matches(pressed)) {
            (this->*command.run)();
            // Stops at the first match; after a close the panel is already on its way to deletion.
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Builds a fresh menu on each call, in the language and opacity of the moment, and hands it to the
// caller to own.
std::unique_ptr<QMenu> PinnedImagePanel::buildContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    const LocalizationManager& texts = context_.localization();
    menu->setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    const auto add = [&](const QString& title, const QString& symbol, void (PinnedImagePanel::*run)()) {
        QAction* action = menu->addAction(symbolIcon(symbol), title);
        // Looked up in the table that keyPressEvent() runs from, so the keys shown are the keys
        // that work.
        if (const std::optional<QKeyCombination> keys = keysOf(run)) {
            // A menu shows what follows a tab as the item's keys.
            action->setText(title + QLatin1Char('\t') + keysText(*keys));
            action->setShortcut(*keys);
        }
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    add(texts.string(QStringLiteral("module.screenshot.pin.copy_image")), QStringLiteral("doc.on.doc"),
        &PinnedImagePanel::copyImage);
    add(texts.string(QStringLiteral("module.screenshot.ocr_text")), QStringLiteral("text.viewfinder"),
        &PinnedImagePanel::recognizeText);
    add(texts.string(QStringLiteral("module.screenshot.pin.save")), QStringLiteral("square.and.arrow.down"),
        &PinnedImagePanel::saveImage);
    menu->addSeparator();
    auto* opacity = new QWidgetAction(menu.get());
    // The action takes ownership of the row, and the menu owns the action.
    opacity->setDefaultWidget(
        opacityRow(this, texts.string(QStringLiteral("module.screenshot.pin.opacity")), menu.get()));
    menu->addAction(opacity);
    add(texts.string(QStringLiteral("module.screenshot.pin.reset_zoom")),
        QStringLiteral("arrow.up.left.and.arrow.down.right"), &PinnedImagePanel::resetZoom);
    menu->addSeparator();
    add(texts.string(QStringLiteral("module.screenshot.pin.close")), QStringLiteral("xmark.circle"),
        &PinnedImagePanel::closePin);
    return menu;
}

void PinnedImagePanel::resetZoom() { applyZoom(1); }

// Copies the image at its full size; zoom and opacity affect the window alone.
void PinnedImagePanel::copyImage()
{
    context_.platform().clipboard->writeImage(image_);
    context_.toastManager().showCopiedToClipboard(context_.localization());
}

void PinnedImagePanel::recognizeText() { ocr_.recognizeAndPresent(image_); }

void PinnedImagePanel::saveImage()
{
    const LocalizationManager& texts = context_.localization();
    const std::optional<QString> path = PngExport::choosePath(
        context_.fileDialogs(), this, texts, QStringLiteral("Quillmoor-Pin-"), QDateTime::currentDateTime());
    // Without a path nothing is written and no message appears.
    if (!path) {
        return;
    }
    SoftWarningToastManager& toast = context_.toastManager();
    // An error comes back when writing fails. Encoding failures have a message of their own;
    // others show the description as their reason.
    if (const auto error = PngExport::write(image_, *path)) {
        if (error->failure == PngExport::Failure::encode) {
            toast.showMessage(texts.string(QStringLiteral("module.screenshot.encode_failed")),
                              QStringLiteral("exclamationmark.triangle"), true, pinWarningSeconds);
        } else {
            toast.showMessage(texts.string(QStringLiteral("module.screenshot.pin.save_failed"),
                                           {{QStringLiteral("reason"), error->description}}),
                              QStringLiteral("exclamationmark.triangle"), true, pinWarningSeconds);
        }
        return;
    }
    toast.showMessage(texts.string(QStringLiteral("module.screenshot.saved_png")), QStringLiteral("checkmark.circle"),
                      false, pinDoneSeconds);
}

void PinnedImagePanel::closePin()
{
    // Gone from the screen before the owner is told. The callback may drop the owner's hold on
    // this panel, so nothing here touches a member after it.
    hide();
    if (onClose_) {
        onClose_(id_);
    }
}

} // namespace qm
