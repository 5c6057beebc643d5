/*
 * Fits the drawing view into the widget and keeps the text field in step with the model. A resize
 * computes the scale, places the view and then the field, which depends on the view's position and
 * scale. Typing goes to the model as a draft, and the model's signals show, move, fill, restyle or
 * hide the field. The shadow and border are painted around the view's geometry by this widget,
 * underneath its children.
 */
#include "app/Modules/Screenshot/AnnotationCanvasArea.hpp"

#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// textFieldOffset() relies on this width: its 228 is 220 plus an 8 px margin, so the two must
// change together.
constexpr double fieldWidth = 220;
constexpr double canvasRadius = 6;

} // namespace

AnnotationCanvasArea::AnnotationCanvasArea(AnnotationSessionModel& model, const LocalizationManager& texts,
                                           SoftWarningToastManager& toast, QWidget* parent)
    : QWidget(parent), model_(model), view_(new AnnotationDrawingView(model, this)), field_(new QLineEdit(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    field_->setPlaceholderText(texts.string(QStringLiteral("module.screenshot.editor.text_placeholder")));
    field_->setFixedWidth(static_cast<int>(fieldWidth));
    field_->setFrame(false);
    TextEntryLimit::apply(*field_, AnnotationSessionModel::textLimit, toast);
    field_->hide();
    // textEdited fires for the user's typing but not for setText(), so text coming from the model
    // is not sent back to it.
    connect(field_, &QLineEdit::textEdited, &model_, &AnnotationSessionModel::setPendingTextDraft);
    connect(field_, &QLineEdit::returnPressed, &model_, &AnnotationSessionModel::commitPendingText);
    connect(&model_, &AnnotationSessionModel::pendingTextPointChanged, this, &AnnotationCanvasArea::updateTextField);
    connect(&model_, &AnnotationSessionModel::pendingTextDraftChanged, this, [this] {
        // setText() moves the cursor to the end; without this test, typing in the middle of the
        // text would make the cursor jump.
        if (field_->text() != model_.pendingTextDraft()) {
            field_->setText(model_.pendingTextDraft());
        }
    });
    connect(&model_, &AnnotationSessionModel::selectedColorChanged, this, &AnnotationCanvasArea::styleTextField);
    connect(&model_, &AnnotationSessionModel::strokeWidthChanged, this, &AnnotationCanvasArea::styleTextField);
    styleTextField();
}

double AnnotationCanvasArea::fitScale(QSizeF areaSize, QSizeF imageSize)
{
    // An area of 828 x 624 leaves 800 x 600. An image of 1600 x 300 then gives 0.5 and 2, and the
    // smaller wins so that both sides fit. The lower bound of 1 keeps the scale positive in a tiny
    // area.
    const double availableWidth = std::max(areaSize.width() - 28, 1.0);
    const double availableHeight = std::max(areaSize.height() - 24, 1.0);
    // A side below 1 counts as 1, which avoids dividing by zero for an empty image.
    const double sx = imageSize.width() >= 1 ? availableWidth / imageSize.width() : availableWidth;
    const double sy = imageSize.height() >= 1 ? availableHeight / imageSize.height() : availableHeight;
    return std::min(sx, sy);
}

QPointF AnnotationCanvasArea::textFieldOffset(QPointF imagePoint, double scale, QSizeF canvasSize)
{
    // On an 800 x 600 canvas at scale 2, the point (390, 10) gives x = 780, cut to 572, and y = 6,
    // raised to 8. On a canvas too small for the field the upper limit itself becomes 8, so the
    // field stays at the top left.
    const double x = std::min(std::max(scale * imagePoint.x(), 8.0), std::max(canvasSize.width() - 228, 8.0));
    const double y = std::min(std::max(scale * imagePoint.y() - 14, 8.0), std::max(canvasSize.height() - 36, 8.0));
    return QPointF(x, y);
}

void AnnotationCanvasArea::layoutCanvas()
{
    const QSizeF image = model_.imagePointSize();
    const double scale = fitScale(QSizeF(size()), image);
    const QSizeF shown(std::max(image.width() * scale, 1.0), std::max(image.height() * scale, 1.0));
    // Centres the canvas: 800 x 150 in an area of 828 x 624 starts at (14, 237).
    const QPointF topLeft((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    view_->setGeometry(QRectF(topLeft, shown).toRect());
    view_->setDisplayScale(scale);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(view_->size())), canvasRadius, canvasRadius);
    // Clips the view to the rounded corners; built from its size after rounding to whole pixels,
    // so it has to follow setGeometry().
    view_->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    updateTextField();
}

void AnnotationCanvasArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCanvas();
}

void AnnotationCanvasArea::styleTextField()
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // The text grows with the stroke but not below 13: a stroke of 2 gives 9, raised to 13, and a
    // stroke of 4 gives 18.
    field_->setFont(QuietAppearance::font(std::max(model_.strokeWidth() * 4.5, 13.0), QFont::DemiBold));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 166); color: %1; border: 1px solid %2;"
                                         " border-radius: 6px; padding: 4px 8px; }")
                              .arg(model_.selectedColor().color.name(), QuietPalette::accent(palette).name()));
}

void AnnotationCanvasArea::updateTextField()
{
    const auto& point = model_.pendingTextPoint();
    if (!point) {
        // Focus is handed over before hiding, since Qt would otherwise pass it to the next widget
        // in the focus chain.
        if (field_->hasFocus()) {
            view_->setFocus(Qt::OtherFocusReason);
        }
        field_->hide();
        return;
    }
    const QPointF offset = textFieldOffset(*point, view_->displayScale(), QSizeF(view_->size()));
    // The field is a sibling of the view, not its child, so the view's position is added to the
    // offset.
    field_->move((QPointF(view_->pos()) + offset).toPoint());
    field_->setText(model_.pendingTextDraft());
    // Focus is taken only when the field appears, not when a resize moves it.
    if (!field_->isVisible()) {
        field_->show();
        field_->raise();
        field_->setFocus(Qt::OtherFocusReason);
    }
}

void AnnotationCanvasArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.16f));
    const QRectF canvas(view_->geometry());
    // A soft shadow under the canvas, 4 px down.
    for (int i = 1; i <= 5; ++i) {
        // Five faint layers, each 2 px larger on every side, add up to about 0.2 opacity where
        // they overlap and fade to 0.044 at the outer edge, 10 px out.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f / 5));
        painter.drawRoundedRect(canvas.translated(0, 4).adjusted(-i * 2, -i * 2, i * 2, i * 2), canvasRadius + i * 2,
                                canvasRadius + i * 2);
    }
    // Without clearing the brush, the outline would be filled with the shadow colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QuietPalette::hairlineBorder(QuietAppearance::appearancePalette(this)), 0.75));
    // Moved out by half the pen's width, so the line lies just outside the view instead of being
    // half covered by it.
    painter.drawRoundedRect(canvas.adjusted(-0.375, -0.375, 0.375, 0.375), canvasRadius, canvasRadius);
}

} // namespace qm
