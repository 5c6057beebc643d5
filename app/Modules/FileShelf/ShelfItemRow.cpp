/*
 * Builds one item's row from widgets: a painted content part that takes clicks and drags, and two
 * buttons, on a card the row paints itself. The content keeps its own icon, name and size text
 * from when the row is built, so a changed item needs a new row. Clicks go from the child widgets
 * through the row's callbacks, which are looked up at the click and may be set after construction
 * or left empty. Selection is set from outside through setSelected, while hover is tracked here;
 * both feed currentFill.
 */
#include "app/Modules/FileShelf/ShelfItemRow.hpp"

#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace qm {

namespace {

constexpr int iconSide = 28;
constexpr int textGap = 10;
constexpr double nameSize = 12.5;
constexpr double sizeSize = 10.5;

// Icon, name and size, painted; the row's drag source.
class RowContent final : public ShelfDragSourceView {
public:
    RowContent(const FileShelfItem& item, const LocalizationManager& texts, QWidget* parent)
        : ShelfDragSourceView(parent), icon_(item.icon), name_(item.displayName), size_(item.formattedSize(texts))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // High enough for the icon or for the two lines with 2 between them, whichever is more: lines
    // of 15 and 13 make 30, above the icon's 28.
    QSize sizeHint() const override
    {
        const int text = QFontMetrics(nameFont()).height() + 2 + QFontMetrics(sizeFont()).height();
        return {120, std::max(iconSide, text)};
    }
    // The icon, the gap and the room after the text, 28 + 10 + 4 = 42, at which the text width is
    // just 0.
    QSize minimumSizeHint() const override { return {iconSide + textGap + 4, sizeHint().height()}; }

    // Cut to the current width: at 120 the name gets 120 - 28 - 10 - 4 = 78. Painting calls this
    // too, so both agree.
    QString shownName() const { return QFontMetrics(nameFont()).elidedText(name_, Qt::ElideMiddle, textWidth()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        const QRect iconBox =
            QStyle::visualRect(layoutDirection(), rect(), QRect(0, (height() - iconSide) / 2, iconSide, iconSide));
        icon_.paint(&painter, iconBox);
        const QRect textBox =
            QStyle::visualRect(layoutDirection(), rect(), QRect(iconSide + textGap, 0, textWidth(), height()));
        const QFontMetrics nameMetrics(nameFont());
        const QFontMetrics sizeMetrics(sizeFont());
        const int block = nameMetrics.height() + 2 + sizeMetrics.height();
        const int top = (height() - block) / 2;
        // visualAlignment also marks the side as absolute, so the automatic text direction set
        // below orders a name's letters without moving it to the other side.
        const int align = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) | Qt::AlignVCenter;
        painter.setLayoutDirection(Qt::LayoutDirectionAuto);
        painter.setFont(nameFont());
        painter.setPen(QuietAppearance::primary(palette));
        painter.drawText(QRect(textBox.x(), top, textBox.width(), nameMetrics.height()), align, shownName());
        painter.setFont(sizeFont());
        painter.setPen(QuietAppearance::secondary(palette));
        painter.drawText(QRect(textBox.x(), top + nameMetrics.height() + 2, textBox.width(), sizeMetrics.height()),
                         align, size_);
    }

private:
    static QFont nameFont() { return QuietAppearance::font(nameSize, QFont::Medium); }
    static QFont sizeFont() { return QuietAppearance::font(sizeSize); }
    // At least 4 points stay free after the text.
    int textWidth() const { return std::max(0, width() - iconSide - textGap - 4); }

    QIcon icon_;
    QString name_;
    QString size_;
};

} // namespace

ShelfItemRow::ShelfItemRow(const FileShelfItem& item, const LocalizationManager& texts, QWidget* parent)
    : QWidget(parent), itemID_(item.id)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(10);

    auto* content = new RowContent(item, texts, this);
    content->setURLs({item.url()});
    content->setPreviewIcon(item.icon);
    content->onTap = [this] {
        if (onSelect) {
            onSelect();
        }
    };
    dragSource_ = content;
    // The stretch hands the content the width that the fixed buttons leave.
    row->addWidget(content, 1);

    auto* quickLook = new PlainSymbolButton(QStringLiteral("eye"), 11.5, &QuietAppearance::secondary, this);
    quickLook->setFixedSize(22, 22);
    quickLook->setToolTip(texts.string(QStringLiteral("module.fileshelf.row.quick_look")));
    connect(quickLook, &QAbstractButton::clicked, this, [this] {
        if (onQuickLook) {
            onQuickLook();
        }
    });
    quickLook_ = quickLook;
    row->addWidget(quickLook);

    auto* remove = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 12.5, &QuietAppearance::tertiary, this);
    remove->setFixedSize(22, 22);
    remove->setToolTip(texts.string(QStringLiteral("module.fileshelf.row.remove")));
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (onRemove) {
            onRemove();
        }
    });
    remove_ = remove;
    row->addWidget(remove);

    // Space and Escape belong to the shelf, not to a focused button.
    quickLook_->setFocusPolicy(Qt::NoFocus);
    remove_->setFocusPolicy(Qt::NoFocus);
}

void ShelfItemRow::setSelected(bool selected)
{
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

// The cast holds because the constructor is the one place that sets dragSource_, and it sets a
// RowContent.
QString ShelfItemRow::shownName() const { return static_cast<const RowContent*>(dragSource_)->shownName(); }

QColor ShelfItemRow::currentFill() const
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // Selection comes before hover, so a selected row keeps its fill under the pointer.
    if (selected_) {
        return QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.13);
    }
    return hovered_ ? QuietPalette::hoverFill(palette) : QuietPalette::cardSurface(palette);
}

void ShelfItemRow::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(shape, currentFill());
    const QColor border = selected_ ? QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.32)
                                    : QuietPalette::hairlineBorder(palette);
    QPainterPath edge;
    // A pen 1 wide is drawn half on each side of its path. The inset of 0.5 keeps the whole line
    // inside the widget, and the radius of 9 - 0.5 = 8.5 keeps it parallel to the card's corner.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    painter.strokePath(edge, QPen(border, 1.0));
}

void ShelfItemRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

// Moving onto one of the row's own buttons is not a leave for the row, so the card stays lit
// there.
void ShelfItemRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

} // namespace qm
