/*
 * Builds the shelf tray and keeps it in step with the store. The constructor stacks the header,
 * the empty zone and the list page, lays a border over them, then subscribes to the store. Item
 * signals lead to followCount or updateCounters, which pick the page and rewrite the texts; the
 * drop signal only repaints. Clicks leave through the public callbacks, apart from selecting a
 * row, which writes straight to the store. The painted helpers read the drop state from the store
 * while painting, so they need an update() rather than a new value.
 */
#include "app/Modules/FileShelf/FileShelfTrayView.hpp"

#include "app/Modules/FileShelf/FileShelfIcons.hpp"
#include "app/Modules/FileShelf/FileShelfItemsModel.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"
#include "app/Modules/FileShelf/ShelfItemList.hpp"
#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr double cornerRadius = 16;

// The tray's outline, drawn over everything along its inner edge.
class TrayBorder final : public QWidget {
public:
    // The border lies on top of the whole tray, so without this attribute it would take every
    // click meant for the buttons and the list beneath.
    TrayBorder(FileShelfStore& store, QWidget* parent) : QWidget(parent), store_(store)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Both the painting and the tray's borderWidth() take the width from here, so the two cannot
    // disagree.
    double lineWidth() const { return store_.isDropTargeted() ? 2.0 : 1.0; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPalette palette = QuietAppearance::appearancePalette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = lineWidth();
        QPainterPath edge;
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // whole line inside the widget. At width 2 the inset is 1 and the radius 15, which puts
        // the line's outer edge back at radius 16.
        edge.addRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), cornerRadius - w / 2,
                            cornerRadius - w / 2);
        const QColor color =
            store_.isDropTargeted() ? QuietPalette::accent(palette) : QuietPalette::hairlineBorder(palette);
        painter.strokePath(edge, QPen(color, w));
    }

private:
    FileShelfStore& store_;
};

// The dashed card of the empty shelf.
class EmptyDropCard final : public QWidget {
public:
    // The fixed size keeps the surrounding column from stretching the card; the free height goes
    // to the stretches above and below it.
    EmptyDropCard(FileShelfStore& store, QWidget* parent) : QWidget(parent), store_(store) { setFixedSize(260, 190); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPalette palette = QuietAppearance::appearancePalette(this);
        const bool active = store_.isDropTargeted();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(shape,
                         active ? QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.08)
                                : QuietPalette::cardSurface(palette));
        QPen dashes(active ? QuietPalette::accent(palette) : QuietPalette::hairlineBorder(palette), 1.5);
        // Dash and gap lengths are in units of the pen width.
        dashes.setDashPattern({6 / 1.5, 5 / 1.5});
        dashes.setMiterLimit(10);
        QPainterPath edge;
        // The inset is half of the 1.5 pen and the radius shrinks with it (14 - 0.75 = 13.25), so
        // the dashes stay within the filled shape.
        edge.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 13.25, 13.25);
        painter.strokePath(edge, dashes);
    }

private:
    FileShelfStore& store_;
};

// "Drag All (N)": an accent pill that drags every staged file out.
class DragAllHandle final : public ShelfDragSourceView {
public:
    using ShelfDragSourceView::ShelfDragSourceView;

    void setText(const QString& text)
    {
        text_ = text;
        // The size hint depends on the text, so the layout has to measure again when the count
        // grows by a digit; update() alone would repaint at the old size.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }

    // Adds up the same paddings, symbol size and gap that paintEvent uses, so the two must change
    // together. With a 16 pixel symbol and a 90 pixel text the width is 14 + 16 + 6 + 90 + 14 =
    // 140.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int symbol = QuietSymbol::pixelSize(12);
        return {14 + symbol + 6 + metrics.horizontalAdvance(text_) + 14, 7 + std::max(symbol, metrics.height()) + 7};
    }
    // Equal to the full hint, so a layout that honours minimum sizes does not squeeze the pill
    // below its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPalette palette = QuietAppearance::appearancePalette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(pill, QuietPalette::accent(palette));
        const int symbol = QuietSymbol::pixelSize(12);
        const QRect inner = rect().adjusted(14, 7, -14, -7);
        // The boxes are laid out left to right and then mirrored inside the padded area for
        // right-to-left languages. In a pill 140 wide, a 16 pixel symbol at x = 14 moves to x =
        // 110.
        const QRect symbolBox = QStyle::visualRect(
            layoutDirection(), inner, QRect(inner.x(), inner.y() + (inner.height() - symbol) / 2, symbol, symbol));
        QuietSymbol::paint(painter, symbolBox, QStringLiteral("hand.draw"), 12, Qt::white, layoutDirection());
        const QRect textBox =
            QStyle::visualRect(layoutDirection(), inner,
                               QRect(inner.x() + symbol + 6, inner.y(), inner.width() - symbol - 6, inner.height()));
        painter.setFont(font());
        painter.setPen(Qt::white);
        painter.drawText(textBox, Qt::AlignVCenter | int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)),
                         text_);
    }

private:
    QString text_;
};

QuietButton* headerButton(const QString& symbol, double size, const QString& toolTip, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, size);
    button->setLabelFrame(QSize(24, 24));
    button->setToolTip(toolTip);
    // A focused Qt button takes Space as a click. Without focus the key stays free for
    // FileShelfWindow, which uses Space for the preview.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The order matters. The icons exist before buildListPage hands them to the model, and every part
// exists before the first followCount, which uses the pages, the header line and the drag handle
// without null checks. The store is held by reference and must outlive the view.
FileShelfTrayView::FileShelfTrayView(FileShelfStore& store, const LocalizationManager& texts, QWidget* parent)
    : QWidget(parent), store_(store), icons_(new FileShelfIcons(this)), texts_(texts)
{
    setFixedSize(trayWidth, trayHeight);
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new QuietDivider(0.45, this));
    emptyZone_ = buildEmptyZone();
    // Both pages have stretch 1, but followCount shows one at a time and a hidden widget takes no
    // room in the layout, so the visible page gets all the height below the header.
    column->addWidget(emptyZone_, 1);
    listPage_ = buildListPage();
    column->addWidget(listPage_, 1);
    border_ = new TrayBorder(store, this);
    // The border is not in the column, which would give it a strip of its own, so its geometry is
    // set by hand here and in resizeEvent. It is raised because it must cover the pages.
    border_->setGeometry(rect());
    border_->raise();

    // itemsChanged may switch the page and also refreshes the counters; itemsUpdated refreshes the
    // counters alone and leaves the page as it is.
    connect(&store, &FileShelfStore::itemsChanged, this, &FileShelfTrayView::followCount);
    connect(&store, &FileShelfStore::itemsUpdated, this, &FileShelfTrayView::updateCounters);
    connect(&store, &FileShelfStore::isDropTargetedChanged, this, &FileShelfTrayView::updateDropTarget);
    // Sets the starting page and texts, since a store that already holds items has no reason to
    // signal again.
    followCount();
}

QWidget* FileShelfTrayView::buildHeader()
{
    const QString title = texts_.string(QStringLiteral("module.fileshelf.title"));
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(10);
    auto* badge = new SymbolView(QStringLiteral("tray.and.arrow.down"), 13,
                                 QuietAppearance::colorOf(&QuietPalette::accent), header);
    badge->setTile(QSize(28, 28), 8, QuietAppearance::colorOf(&QuietPalette::accent, 0.14));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(new QuietLabel(title, 13.5, QFont::DemiBold, &QuietAppearance::primary, header));
    // Starts empty; updateCounters fills it at the end of construction and after each item signal.
    headerLine_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, header);
    headerLine_->setWordWrap(true);
    texts->addWidget(headerLine_);
    row->addLayout(texts, 1);
    auto* add = headerButton(QStringLiteral("plus"), 12,
                             texts_.string(QStringLiteral("module.fileshelf.tray.add_files")), header);
    // The callback is looked up at the click, not when connecting, so the owner can set or replace
    // it after construction. While it is unset the click does nothing.
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (onAddFilesPicker) {
            onAddFilesPicker();
        }
    });
    addButton_ = add;
    row->addWidget(add);
    auto* close = headerButton(QStringLiteral("xmark"), 11.5,
                               texts_.string(QStringLiteral("module.fileshelf.tray.close")), header);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (onClose) {
            onClose();
        }
    });
    closeButton_ = close;
    row->addWidget(close);
    return header;
}

QWidget* FileShelfTrayView::buildEmptyZone()
{
    auto* zone = new QWidget(this);
    auto* column = new QVBoxLayout(zone);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addStretch(1);
    emptyCard_ = new EmptyDropCard(store_, zone);
    auto* content = new QVBoxLayout(emptyCard_);
    content->setContentsMargins(16, 0, 16, 0);
    content->setSpacing(10);
    content->addStretch(1);
    // The colour function below captures this pointer by value, so it does not depend on the local
    // variable, only on the store itself staying alive.
    FileShelfStore* store = &store_;
    auto* arrow = new SymbolView(
        QStringLiteral("arrow.down.doc"), 28,
        [store](const QPalette& palette) {
            return store->isDropTargeted() ? QuietPalette::accent(palette) : QuietAppearance::secondary(palette);
        },
        emptyCard_);
    content->addWidget(arrow, 0, Qt::AlignHCenter);
    auto* title = new QuietLabel(texts_.string(QStringLiteral("module.fileshelf.tray.empty_title")), 13.5,
                                 QFont::DemiBold, &QuietAppearance::primary, emptyCard_);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    content->addWidget(title);
    auto* hint = new QuietLabel(texts_.string(QStringLiteral("module.fileshelf.tray.empty_detail")), 11.5,
                                QFont::Normal, &QuietAppearance::secondary, emptyCard_);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    // The side margins leave 260 - 16 - 16 = 228 for the text; 210 makes the hint wrap a little
    // earlier than that.
    hint->setMaximumTextWidth(210);
    content->addWidget(hint);
    content->addSpacing(2);
    auto* choose = new QuietButton(QuietButtonStyle::Variant::secondary,
                                   texts_.string(QStringLiteral("module.fileshelf.tray.choose_files")), emptyCard_);
    choose->setFocusPolicy(Qt::NoFocus);
    connect(choose, &QAbstractButton::clicked, this, [this] {
        if (onAddFilesPicker) {
            onAddFilesPicker();
        }
    });
    chooseFilesButton_ = choose;
    content->addWidget(choose, 0, Qt::AlignHCenter);
    content->addStretch(1);
    column->addWidget(emptyCard_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return zone;
}

// Creates the model, the list and the footer, and assigns model_, list_, clearAllButton_ and
// dragAll_. rowCount() and updateCounters use these without null checks, so this must run before
// either.
QWidget* FileShelfTrayView::buildListPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    model_ = new FileShelfItemsModel(store_, *icons_, texts_, page);
    list_ = new ShelfItemList(*model_, texts_.string(QStringLiteral("module.fileshelf.row.quick_look")),
                              texts_.string(QStringLiteral("module.fileshelf.row.remove")), page);
    // Turns a row into the item's id, or nothing when the model has no item there. The handlers
    // below pass on ids because a row number means another item once the list changes.
    const auto idAt = [this](int row) -> std::optional<QUuid> {
        const FileShelfItem* item = model_->itemAt(row);
        return item ? std::optional<QUuid>(item->id) : std::nullopt;
    };
    list_->onSelect = [this, idAt](int row) {
        if (const auto id = idAt(row)) {
            store_.setSelectedItemID(*id);
        }
    };
    list_->onQuickLook = [this, idAt](int row) {
        // Two conditions must hold: the row still has an item, and the owner has set the callback.
        // Otherwise the request is dropped silently.
        if (const auto id = idAt(row); id && onQuickLook) {
            onQuickLook(*id);
        }
    };
    list_->onRemove = [this, idAt](int row) {
        if (const auto id = idAt(row); id && onRemoveItem) {
            onRemoveItem(*id);
        }
    };
    column->addWidget(list_, 1);
    column->addWidget(new QuietDivider(0.45, page));

    auto* footer = new QWidget(page);
    // "Drag All" goes under "Clear All" when the two do not fit side by side.
    auto* row = new FieldRowLayout(10, footer);
    row->setContentsMargins(14, 10, 14, 10);
    // Wraps the button with a stretch so that it keeps its own width at the leading edge when the
    // row gives this part more room.
    auto* leading = new QWidget(footer);
    auto* leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    auto* clear = new QuietButton(QuietButtonStyle::Variant::ghost,
                                  texts_.string(QStringLiteral("module.fileshelf.clear_all")), leading);
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (onClearAll) {
            onClearAll();
        }
    });
    clearAllButton_ = clear;
    leadingRow->addWidget(clear);
    leadingRow->addStretch(1);
    row->addWidget(leading);
    auto* handle = new DragAllHandle(footer);
    // The handle measures and paints with its own font(), so setting it here changes the size hint
    // and the drawn text together.
    handle->setFont(QuietAppearance::font(12, QFont::DemiBold));
    // Asked for only when a drag starts: every staged file, with the first one's icon.
    handle->urls = [this] {
        QList<QUrl> urls;
        urls.reserve(store_.items().size());
        for (const FileShelfItem& item : store_.items()) {
            urls << item.url();
        }
        return urls;
    };
    handle->previewIcon = [this]() -> std::optional<QIcon> {
        // An empty shelf gives no icon, which also keeps constFirst() from being called on an
        // empty list.
        return store_.items().isEmpty() ? std::nullopt : std::optional<QIcon>(icons_->icon(store_.items().constFirst()));
    };
    dragAll_ = handle;
    row->addWidget(handle);
    column->addWidget(footer);
    return page;
}

void FileShelfTrayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    border_->setGeometry(rect());
}

// Being hidden drops the icons but not the rows or the model, so showing the tray again needs no
// rebuilding.
void FileShelfTrayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    icons_->forget();
}

int FileShelfTrayView::rowCount() const { return model_->rowCount(); }

// Shows exactly one of the two pages, then refreshes the counters, so a change in the number of
// items needs only this call.
void FileShelfTrayView::followCount()
{
    const bool empty = store_.items().isEmpty();
    emptyZone_->setVisible(empty);
    listPage_->setVisible(!empty);
    updateCounters();
}

void FileShelfTrayView::updateCounters()
{
    const qsizetype count = store_.items().size();
    // The cast holds because buildListPage is the one place that assigns dragAll_, and it stores a
    // DragAllHandle.
    static_cast<DragAllHandle*>(dragAll_)->setText(texts_.string(
        QStringLiteral("module.fileshelf.tray.drag_all"), {{QStringLiteral("count"), QString::number(count)}}));
    // An empty shelf has a text of its own, without number or size. With three items the counter
    // text receives count = "3" and the formatted total size.
    headerLine_->setText(count > 0 ? texts_.string(QStringLiteral("module.fileshelf.tray.counter"),
                                                   {{QStringLiteral("count"), QString::number(count)},
                                                    {QStringLiteral("size"), store_.totalFormattedSize(texts_)}})
                                   : texts_.string(QStringLiteral("module.fileshelf.tray.empty_counter")));
}

void FileShelfTrayView::updateDropTarget()
{
    border_->update();
    emptyCard_->update();
    // findChildren searches the whole subtree by default, so the arrow, whose colour depends on
    // the drop state, is repainted along with the card.
    for (QWidget* child : emptyCard_->findChildren<QWidget*>()) {
        child->update();
    }
}

QString FileShelfTrayView::headerLine() const { return headerLine_->text(); }

// Asks whether the zone would show if the tray did, so the answer is right even while the tray
// itself is hidden. isVisible() would then be false for either page.
bool FileShelfTrayView::showsEmptyZone() const { return emptyZone_->isVisibleTo(this); }

QString FileShelfTrayView::dragAllText() const { return static_cast<const DragAllHandle*>(dragAll_)->text(); }

// border_ is kept as a plain QWidget; the constructor only ever stores a TrayBorder in it, which
// makes this cast valid.
double FileShelfTrayView::borderWidth() const { return static_cast<const TrayBorder*>(border_)->lineWidth(); }

} // namespace qm
