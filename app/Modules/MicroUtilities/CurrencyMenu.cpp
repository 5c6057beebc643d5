/*
 * Shows a scrolling list of codes as a plain child of the anchor's window and hands the chosen
 * code to a callback. While it is open it filters the events of the whole application, which is
 * how it gets keys without holding the focus and notices presses elsewhere. Choosing, Escape and
 * an outside press all end in close(), which hides the list at once and leaves the deletion to the
 * event loop.
 */
#include "app/Modules/MicroUtilities/CurrencyMenu.hpp"

#include "app/Modules/MicroUtilities/StudioScroll.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int menuWidth = 104;
constexpr int inset = 4;
constexpr double cornerRadius = 9;

// One code of the list: the chosen code in the accent, a fill under the pointer or the
// keyboard's row.
class MenuRow final : public QAbstractButton {
public:
    MenuRow(const QString& code, bool current, QWidget* parent) : QAbstractButton(parent), current_(current)
    {
        setText(code);
        setFixedHeight(CurrencyMenu::rowHeight);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    void setHighlighted(bool highlighted)
    {
        highlighted_ = highlighted;
        update();
    }
    QSize sizeHint() const override { return {menuWidth - 2 * inset, CurrencyMenu::rowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        // The keyboard's row wins over hover: a row that is both gets the accent tint.
        if (highlighted_ || underMouse()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape,
                             highlighted_ ? QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.14)
                                          : QuietPalette::hoverFill(palette));
        }
        painter.setFont(QuietAppearance::font(12.5, QFont::Medium));
        painter.setPen(current_ ? QuietPalette::accent(palette) : QuietAppearance::primary(palette));
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeading, text());
    }

private:
    bool current_;
    bool highlighted_ = false;
};

} // namespace

CurrencyMenu::CurrencyMenu(const QStringList& codes, const QString& current, QWidget* anchor,
                           std::function<void(const QString&)> onChoose)
    : QWidget(anchor->window()), codes_(codes), choose_(std::move(onChoose))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    scroll_ = StudioScroll::vertical(this);
    auto* list = new QWidget(scroll_);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // rows_ and codes_ are filled in the same order and share their indexes, so the index captured
    // here finds the right code in choose().
    for (qsizetype i = 0; i < codes.size(); ++i) {
        auto* row = new MenuRow(codes[i], codes[i] == current, list);
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(static_cast<int>(i)); });
        rows->addWidget(row);
        rows_ << row;
    }
    rows->addStretch(1);
    scroll_->setWidget(list);
    column->addWidget(scroll_);

    place(anchor);
    // A current code that is not in the list gives -1, which highlight() raises to 0, so the first
    // row is marked.
    highlight(static_cast<int>(codes.indexOf(current)));
    show();
    raise();
    // A filter on the application object sees key presses whichever widget has the focus.
    qApp->installEventFilter(this);
}

CurrencyMenu::~CurrencyMenu()
{
    // Also covers a list destroyed together with its window, without close() having run; the check
    // is for an application object that is already gone.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

QAbstractButton* CurrencyMenu::row(int index) const { return rows_.value(index); }

void CurrencyMenu::place(QWidget* anchor)
{
    QWidget* window = parentWidget();
    // Each row takes 24 and the insets add 8: 5 codes need 128, while 30 would need 728 and are
    // cut to 220, where the list scrolls.
    const int height = std::min(static_cast<int>(codes_.size()) * rowHeight + 2 * inset, maxHeight);
    const int width = std::max(menuWidth, anchor->width());
    QPoint at = anchor->mapTo(window, QPoint(0, anchor->height() + 4));
    // Kept inside the window; above the button when there is no room below.
    if (at.y() + height > window->height()) {
        // For a window 400 high and a button 28 high at y 300, a list of 220 would start at 332
        // and end at 552, so it moves up to 300 - 4 - 220 = 76. The 0 keeps its top edge in the
        // window when there is too little room above as well.
        at.setY(std::max(0, anchor->mapTo(window, QPoint(0, 0)).y() - 4 - height));
    }
    // The inner maximum matters when the list is wider than the window: std::clamp needs an upper
    // bound that is not below the lower one.
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - width)));
    setGeometry(QRect(at, QSize(width, height)));
}

void CurrencyMenu::highlight(int row)
{
    if (rows_.isEmpty()) {
        return;
    }
    // Clamping means the arrow keys stop at the first and last row instead of wrapping round.
    highlighted_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        // The cast relies on the constructor putting nothing but MenuRow objects into rows_.
        static_cast<MenuRow*>(rows_[i])->setHighlighted(i == highlighted_);
    }
    scroll_->ensureWidgetVisible(rows_[highlighted_], 0, 0);
}

void CurrencyMenu::choose(int row)
{
    if (row < 0 || row >= codes_.size()) {
        return;
    }
    // The code and the callback are copied before closing, so the call below does not depend on
    // the members even if the callback leads to this object being destroyed. The list is already
    // closed when the callback runs, which lets it open another one.
    const QString code = codes_[row];
    const auto chosen = choose_;
    close();
    if (chosen) {
        chosen(code);
    }
}

void CurrencyMenu::close()
{
    if (closing_) {
        return;
    }
    // Set first, so a second close() does nothing and the event filter ignores whatever still
    // arrives before the deletion.
    closing_ = true;
    qApp->removeEventFilter(this);
    hide();
    // Deferred because close() can run inside a row's clicked signal or the event filter, while
    // this object and its rows are still in use up the call stack.
    deleteLater();
}

bool CurrencyMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (closing_) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // Taken before the panel's own Escape handling: Escape closes the list first.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Up:
            highlight(highlighted_ - 1);
            return true;
        case Qt::Key_Down:
            highlight(highlighted_ + 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(highlighted_);
            return true;
        // Other keys pass on to their usual target, so typing in a field goes on while the list is
        // open.
        default:
            return false;
        }
    }
    // The type check guards the cast, as window objects that are not widgets receive presses too.
    // An outside press closes the list but is not consumed, so it still acts on what was pressed.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != this && !isAncestorOf(widget)) {
            close();
        }
    }
    return false;
}

void CurrencyMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    // The window colour goes down first, so a card surface with some transparency blends with it
    // and not with the widgets under the list.
    painter.fillPath(shape, palette.color(QPalette::Window));
    painter.fillPath(shape, QuietPalette::cardSurface(palette));
    painter.setPen(QPen(QuietPalette::hairlineBorder(palette), 1));
    painter.drawPath(shape);
}

} // namespace qm
