#include "app/Modules/AltTab/AltTabWindowCard.hpp"

#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int iconEdge = 48;
constexpr int titleIconEdge = 18;
constexpr int titleSpacing = 7;
constexpr int wellToTitle = 8;
constexpr int controlsInset = 6;
constexpr int controlsSpacing = 4;
constexpr double controlSize = 13;

QFont titleFont() { return QuietAppearance::font(11.5, QFont::DemiBold); }
QFont appFont() { return QuietAppearance::font(10.5); }

// The title over the application's name.
int titleRowHeight() { return QFontMetrics(titleFont()).height() + 1 + QFontMetrics(appFont()).height(); }

int heightWithWell(int well) { return 2 * AltTabWindowCard::padding + well + wellToTitle + titleRowHeight(); }

QPainterPath rounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

AltTabWindowCard::AltTabWindowCard(std::shared_ptr<AltTabWindowEntry> entry, const LocalizationManager& texts,
                                   QWidget* parent)
    : QWidget(parent)
    , entry_(std::move(entry))
    , minimizedMark_(texts.string(QStringLiteral("module.alttab.minimized_mark")))
    , minimizeTip_(texts.string(QStringLiteral("module.alttab.card.minimize")))
    , closeTip_(texts.string(QStringLiteral("module.alttab.card.close")))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    followEntry();
}

void AltTabWindowCard::setEntry(std::shared_ptr<AltTabWindowEntry> entry)
{
    if (entry == entry_) {
        return;
    }
    disconnect(entry_.get(), nullptr, this, nullptr);
    entry_ = std::move(entry);
    followEntry();
    update();
}

void AltTabWindowCard::followEntry()
{
    // The picture scaled for another window, or for none, goes.
    fitted_ = QPixmap();
    fittedFor_ = QSize();
    connect(entry_.get(), &AltTabWindowEntry::thumbnailChanged, this, [this] {
        fitted_ = QPixmap();
        fittedFor_ = QSize();
        update();
    });
    connect(entry_.get(), &AltTabWindowEntry::isMinimizedChanged, this, qOverload<>(&QWidget::update));
    connect(entry_.get(), &AltTabWindowEntry::appIconChanged, this, qOverload<>(&QWidget::update));
}

int AltTabWindowCard::preferredHeight() { return heightWithWell(wellHeight); }

int AltTabWindowCard::minimumHeight() { return heightWithWell(minimumWellHeight); }

PlainSymbolButton* AltTabWindowCard::minimizeButton()
{
    ensureControls();
    return minimize_;
}

PlainSymbolButton* AltTabWindowCard::closeButton()
{
    ensureControls();
    return close_;
}

void AltTabWindowCard::ensureControls()
{
    // Made when first shown: a grid of cards shows them on one card at a time.
    if (minimize_) {
        return;
    }
    minimize_ =
        new PlainSymbolButton(QStringLiteral("minus.circle.fill"), controlSize, &QuietAppearance::secondary, this);
    close_ = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), controlSize, &QuietAppearance::secondary, this);
    for (PlainSymbolButton* button : {minimize_, close_}) {
        button->setFocusPolicy(Qt::NoFocus);
        // Over a preview of any colour the controls keep a ring of the panel's own colour.
        button->setBackdrop([](const QPalette& palette) {
            return QuietAppearance::withOpacity(palette.color(QPalette::Window), 0.92);
        });
        button->hide();
    }
    minimize_->setToolTip(minimizeTip_);
    close_->setToolTip(closeTip_);
    connect(minimize_, &QAbstractButton::clicked, this, &AltTabWindowCard::minimizeRequested);
    connect(close_, &QAbstractButton::clicked, this, &AltTabWindowCard::closeRequested);
    placeControls();
}

void AltTabWindowCard::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        updateControls();
        update();
    }
}

bool AltTabWindowCard::showsControls() const { return hovering_ || selected_; }

void AltTabWindowCard::updateControls()
{
    if (showsControls()) {
        ensureControls();
    } else if (!minimize_) {
        return;
    }
    minimize_->setVisible(showsControls());
    close_->setVisible(showsControls());
}

AltTabWindowCard::WellContent AltTabWindowCard::wellContent() const
{
    if (!entry_->thumbnail().isNull()) {
        return WellContent::thumbnail;
    }
    return entry_->appIcon().isNull() ? WellContent::symbol : WellContent::icon;
}

double AltTabWindowCard::iconOpacity() const { return entry_->isMinimized() ? 0.55 : 0.95; }

QString AltTabWindowCard::subtitleText() const
{
    return entry_->isMinimized() ? entry_->appName() + QLatin1Char(' ') + minimizedMark_ : entry_->appName();
}

QRect AltTabWindowCard::wellRect() const
{
    const int well = std::max(minimumWellHeight, height() - heightWithWell(0));
    return QRect(padding, padding, width() - 2 * padding, well);
}

QRect AltTabWindowCard::mirrored(const QRect& r) const
{
    if (layoutDirection() != Qt::RightToLeft) {
        return r;
    }
    return QRect(width() - r.x() - r.width(), r.y(), r.width(), r.height());
}

void AltTabWindowCard::placeControls()
{
    if (!minimize_) {
        return;
    }
    const QSize m = minimize_->sizeHint();
    const QSize c = close_->sizeHint();
    const QRect well = wellRect();
    // The pair sits in the well's top-trailing corner: minimise, then close.
    const int right = well.right() - controlsInset;
    const QRect closeRect(right - c.width() + 1, well.top() + controlsInset, c.width(), c.height());
    const QRect minimizeRect(closeRect.left() - controlsSpacing - m.width(), well.top() + controlsInset, m.width(),
                             m.height());
    close_->setGeometry(mirrored(closeRect));
    minimize_->setGeometry(mirrored(minimizeRect));
}

void AltTabWindowCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void AltTabWindowCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeControls();
    }
}

void AltTabWindowCard::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    updateControls();
    emit hovered(event->globalPosition());
}

void AltTabWindowCard::leaveEvent(QEvent*)
{
    hovering_ = false;
    updateControls();
}

void AltTabWindowCard::mouseMoveEvent(QMouseEvent* event) { emit hovered(event->globalPosition()); }

void AltTabWindowCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit selected();
    }
}

const QPixmap& AltTabWindowCard::fittedThumbnail(const QRect& area)
{
    if (fittedFor_ != area.size() || fitted_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        QImage image = entry_->thumbnail().scaled((QSizeF(area.size()) * ratio).toSize(), Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
        fitted_ = QPixmap::fromImage(std::move(image));
        fitted_.setDevicePixelRatio(ratio);
        fittedFor_ = area.size();
    }
    return fitted_;
}

void AltTabWindowCard::paintWell(QPainter& painter)
{
    const QPalette& pal = palette();
    const QRect well = wellRect();
    switch (wellContent()) {
    case WellContent::thumbnail: {
        const QRect area = well.adjusted(4, 4, -4, -4);
        const QPixmap& picture = fittedThumbnail(area);
        const QSizeF shown = picture.deviceIndependentSize();
        const QRectF target(area.x() + (area.width() - shown.width()) / 2,
                            area.y() + (area.height() - shown.height()) / 2, shown.width(), shown.height());
        painter.save();
        painter.setClipPath(rounded(target, 7));
        painter.drawPixmap(target.topLeft(), picture);
        painter.restore();
        break;
    }
    case WellContent::icon: {
        const QRectF target(well.center().x() + 1 - iconEdge / 2.0, well.center().y() + 1 - iconEdge / 2.0, iconEdge,
                            iconEdge);
        painter.save();
        painter.setOpacity(iconOpacity());
        painter.drawImage(target, entry_->appIcon());
        painter.restore();
        break;
    }
    case WellContent::symbol:
        QuietSymbol::paint(painter, QRectF(well), QStringLiteral("macwindow"), 28, QuietAppearance::tertiary(pal),
                           layoutDirection());
        break;
    }
}

void AltTabWindowCard::paintTitle(QPainter& painter)
{
    // A window's title and its program's name read in their own direction.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    const QPalette& pal = palette();
    const int top = wellRect().bottom() + 1 + wellToTitle;
    const QFont markFont = QuietAppearance::font(10);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics appMetrics(appFont());
    const int rowHeight = titleRowHeight();
    int x = padding;
    if (!entry_->appIcon().isNull()) {
        const QRect icon(x, top + (rowHeight - titleIconEdge) / 2, titleIconEdge, titleIconEdge);
        painter.drawImage(mirrored(icon), entry_->appIcon());
        x += titleIconEdge + titleSpacing;
    }
    const int textWidth = width() - padding - x;
    const int align = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;

    painter.setFont(titleFont());
    painter.setPen(QuietAppearance::primary(pal));
    painter.drawText(mirrored(QRect(x, top, textWidth, titleMetrics.height())), align,
                     titleMetrics.elidedText(entry_->windowTitle(), Qt::ElideRight, textWidth));

    const int appTop = top + titleMetrics.height() + 1;
    int markWidth = 0;
    if (entry_->isMinimized()) {
        markWidth = QFontMetrics(markFont).horizontalAdvance(minimizedMark_) + 4;
    }
    const int appWidth = std::max(0, textWidth - markWidth);
    const QString app = appMetrics.elidedText(entry_->appName(), Qt::ElideRight, appWidth);
    painter.setFont(appFont());
    painter.setPen(QuietAppearance::secondary(pal));
    painter.drawText(mirrored(QRect(x, appTop, appWidth, appMetrics.height())), align, app);
    if (entry_->isMinimized()) {
        const int markX = x + appMetrics.horizontalAdvance(app) + 4;
        painter.setFont(markFont);
        painter.setPen(QuietPalette::warning(pal));
        painter.drawText(mirrored(QRect(markX, appTop, markWidth, appMetrics.height())), align, minimizedMark_);
    }
}

void AltTabWindowCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette& pal = palette();
    // The border is drawn inside the edge.
    const double border = selected_ ? 1.5 : 1.0;
    const QRectF chrome = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const QColor fill =
        selected_ ? QuietAppearance::withOpacity(QuietPalette::accent(pal), 0.16) : QuietPalette::tileSurface(pal);
    const QColor edge =
        selected_ ? QuietAppearance::withOpacity(QuietPalette::accent(pal), 0.85) : QuietPalette::hairlineBorder(pal);
    const QColor wellFill = QuietAppearance::primaryAt(pal, 0.055);
    // Every card of a grid draws the same shapes: drawn once, then copied.
    const QString key = QStringLiteral("alttab.card/%1/%2/%3/%4")
                            .arg(fill.rgba())
                            .arg(edge.rgba())
                            .arg(wellFill.rgba())
                            .arg(border);
    drawSharedPicture(painter, QPoint(0, 0), size(), key, [&](QPainter& shapes) {
        shapes.fillPath(rounded(chrome, 12), fill);
        shapes.setPen(QPen(edge, border));
        shapes.drawPath(rounded(chrome, 12));
        shapes.fillPath(rounded(wellRect(), 9), wellFill);
    });
    paintWell(painter);
    paintTitle(painter);
}

} // namespace qm
