/*
 * Shows the snippet picker as widgets: a search field, a list of clickable rows or an empty state,
 * and a line of key hints. Typed text goes to the store as its search query, and the store's
 * signal comes back to rebuild the rows. The search field is given the keyboard focus, and an
 * event filter on it turns arrows, Return and Escape into moving, inserting and dismissing.
 * selectedIndex_ is the wanted row and may lie beyond the list, so readers of the highlight go
 * through highlightedRow().
 */
#include "app/Modules/Snippets/SnippetPickerView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Snippets/TriggerKeyCap.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {
constexpr int rowCornerRadius = 8;
} // namespace

// ------------------------------------------------------------------ row

SnippetPickerRow::SnippetPickerRow(const TextSnippet& snippet, const QString& preview, QWidget* parent)
    : QAbstractButton(parent), snippet_(snippet), preview_(preview)
{
    setCursor(Qt::PointingHandCursor);
    // A click on a row must not take the focus from the search field, whose event filter handles
    // the keys.
    setFocusPolicy(Qt::NoFocus);
    // As wide as the list, whatever the preview: it is elided, not given room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    for (QuietLabel* label : {new QuietLabel(snippet.title, 13, QFont::Medium, &QuietAppearance::primary, this),
                              new QuietLabel(preview, 11, QFont::Normal, &QuietAppearance::secondary, this)}) {
        label->setOwnDirection(true);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    row->addWidget(new TriggerKeyCap(snippet.trigger, QFont::Medium, QMargins(8, 3, 8, 3), this));
    // The labels and the key cap would otherwise receive the mouse events meant for the button.
    // This has to run after they have been added.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void SnippetPickerRow::setHighlighted(bool highlighted)
{
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        update();
    }
}

// With the fixed vertical size policy, this height is exactly what the row gets.
QSize SnippetPickerRow::sizeHint() const { return layout()->sizeHint(); }

void SnippetPickerRow::paintEvent(QPaintEvent*)
{
    // The labels and the key cap are child widgets that paint themselves, so the row only adds the
    // fill behind them.
    if (!highlighted_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), rowCornerRadius, rowCornerRadius);
    painter.fillPath(
        shape, QuietAppearance::withOpacity(QuietPalette::accent(QuietAppearance::appearancePalette(this)), 0.14));
}

// ------------------------------------------------------------------ view

SnippetPickerView::SnippetPickerView(SnippetsModuleRuntime& runtime, Insert onInsert, std::function<void()> onDismiss,
                                     QWidget* parent)
    : QWidget(parent), runtime_(&runtime), onInsert_(std::move(onInsert)), onDismiss_(std::move(onDismiss))
{
    setFixedSize(540, 400);
    // The child widgets inherit this direction, which mirrors the header, the rows and the footer
    // for right-to-left languages.
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(10);
    header->addWidget(new SymbolView(QStringLiteral("text.badge.checkmark"), 15, &QuietPalette::accent, this));
    search_ = new QLineEdit(this);
    search_->setFrame(false);
    TextEntryLimit::apply(*search_, TextLimits::target, runtime.context().toastManager());
    const LocalizationManager& texts = runtime.context().localization();
    search_->setPlaceholderText(texts.string(QStringLiteral("module.snippets.picker.search")));
    search_->setFont(QuietAppearance::font(14.5));
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search_->setStyleSheet(QStringLiteral("background: transparent"));
    search_->installEventFilter(this);
    header->addWidget(search_, 1);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the viewport's width, so long texts do not widen it beyond the visible part.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget(scroll_);
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(10, 10, 10, 10);
    listLayout_->setSpacing(4);
    scroll_->setWidget(list_);
    column->addWidget(scroll_, 1);
    empty_ = new QuietEmptyState(
        QStringLiteral("text.badge.checkmark"), texts.string(QStringLiteral("module.snippets.picker.empty_title")),
        texts.string(QStringLiteral("module.snippets.picker.empty_detail")), std::nullopt, {}, this);
    // The list and the empty state have the same stretch, and rebuildRows() shows just one of
    // them, which then fills the space between the dividers.
    column->addWidget(empty_, 1);
    column->addWidget(new QuietDivider(0.45, this));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(16, 8, 16, 8);
    footer->setSpacing(12);
    for (const QString& hint : {texts.string(QStringLiteral("module.snippets.picker.insert_hint"),
                                             {{QStringLiteral("key"), ShortcutText::forDisplay(u"↩")}}),
                                texts.string(QStringLiteral("module.snippets.picker.select_hint")),
                                texts.string(QStringLiteral("module.snippets.picker.close_hint"),
                                             {{QStringLiteral("key"), ShortcutText::forDisplay(u"⎋")}})}) {
        footer->addWidget(new QuietLabel(hint, 11, QFont::Normal, &QuietAppearance::secondary, this));
    }
    footer->addStretch(1);
    column->addLayout(footer);

    // textEdited is emitted for the user's edits but not for setText(), so a query copied from the
    // store into the field is not sent back.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (runtime_) {
            runtime_->store().setSearchQuery(text);
        }
    });
    connect(&runtime.store(), &SnippetsStore::searchQueryChanged, this, [this] {
        // When the change began in this field the texts are already equal, and setting them again
        // would move the cursor to the end in the middle of typing.
        if (runtime_ && search_->text() != runtime_->store().searchQuery()) {
            search_->setText(runtime_->store().searchQuery());
        }
        rebuildRows();
    });
    connect(&runtime.store(), &SnippetsStore::snippetsChanged, this, &SnippetPickerView::rebuildRows);
    // A preview can contain the clipboard's text, so the rows are made again when that text
    // changes.
    connect(&runtime, &SnippetsModuleRuntime::clipboardTextChanged, this, &SnippetPickerView::rebuildRows);
    // A query set before this view existed sent it no signal, so the field and the rows are filled
    // once by hand.
    search_->setText(runtime.store().searchQuery());
    rebuildRows();
}

QList<TextSnippet> SnippetPickerView::rows() const
{
    QList<TextSnippet> enabled;
    if (runtime_) {
        for (const TextSnippet& snippet : runtime_->store().filteredSnippets()) {
            if (snippet.isEnabled) {
                enabled << snippet;
            }
        }
    }
    return enabled;
}

int SnippetPickerView::highlightedRow() const
{
    if (rowWidgets_.isEmpty()) {
        return -1;
    }
    // With selectedIndex_ 5 and three rows left, row 2 is highlighted. selectedIndex_ itself is
    // not changed, so the highlight returns to row 5 if the list grows again.
    return std::clamp(selectedIndex_, 0, static_cast<int>(rowWidgets_.size()) - 1);
}

// Asking relative to this view gives the right answer even while the picker itself is hidden, when
// isVisible() would be false.
bool SnippetPickerView::showsEmptyState() const { return empty_->isVisibleTo(this); }

void SnippetPickerView::rebuildRows()
{
    // Deleting a row widget also removes its layout item, so the loop below is left with items
    // such as the closing stretch. takeAt() passes ownership to the caller, hence the delete.
    qDeleteAll(rowWidgets_);
    rowWidgets_.clear();
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        delete item;
    }
    if (!runtime_) {
        return;
    }
    for (const TextSnippet& snippet : rows()) {
        auto* row = new SnippetPickerRow(
            snippet, SnippetTexts::oneLine(SnippetTexts::head(runtime_->matcher(), snippet.expansion)), list_);
        // The snippet is captured by value, so the click does not depend on the store's list
        // staying as it was.
        connect(row, &QAbstractButton::clicked, this, [this, snippet] {
            if (onInsert_) {
                onInsert_(snippet);
            }
        });
        listLayout_->addWidget(row);
        rowWidgets_ << row;
    }
    // The stretch takes up the spare height and keeps a few rows at the top. It is added on each
    // rebuild because the loop above removed it.
    listLayout_->addStretch(1);
    scroll_->setVisible(!rowWidgets_.isEmpty());
    empty_->setVisible(rowWidgets_.isEmpty());
    // The row widgets are new, so the highlight has to be applied to them again.
    refreshHighlight();
}

void SnippetPickerView::refreshHighlight()
{
    const int highlighted = highlightedRow();
    for (int i = 0; i < rowWidgets_.size(); ++i) {
        rowWidgets_[i]->setHighlighted(i == highlighted);
    }
}

void SnippetPickerView::moveSelection(int delta)
{
    const int count = static_cast<int>(rowWidgets_.size());
    if (count == 0) {
        return;
    }
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one. With four rows, up from row 0 gives -1, then 3, the last row; down from row 3 gives 4 %
    // 4 = 0.
    selectedIndex_ = ((selectedIndex_ + delta) % count + count) % count;
    refreshHighlight();
}

bool SnippetPickerView::insertHighlighted()
{
    const int row = highlightedRow();
    if (row < 0) {
        // With no rows the caller passes this false on, and the key press continues to the search
        // field.
        return false;
    }
    if (onInsert_) {
        onInsert_(rowWidgets_[row]->snippet());
    }
    return true;
}

bool SnippetPickerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            moveSelection(-1);
            // The arrows are consumed only when there are rows to move through; otherwise the
            // field handles them as usual.
            return !rowWidgets_.isEmpty();
        case Qt::Key_Down:
            moveSelection(1);
            return !rowWidgets_.isEmpty();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return insertHighlighted();
        case Qt::Key_Escape:
            if (onDismiss_) {
                onDismiss_();
            }
            // Escape stops here even without a dismiss handler.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SnippetPickerView::~SnippetPickerView()
{
    // A picker destroyed while visible does not reach its own hideEvent(), since this part of the
    // object is gone by the time QWidget's destructor runs. The following therefore has to be
    // ended here as well.
    if (runtime_) {
        runtime_->stopFollowingClipboardText(this);
    }
}

void SnippetPickerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each opening starts at the first row, while the search query stays as the store has it.
    selectedIndex_ = 0;
    refreshHighlight();
    search_->setFocus(Qt::OtherFocusReason);
    if (runtime_) {
        // The clipboard's text is followed from showing to hiding, so this call and the one in
        // hideEvent() belong together.
        runtime_->followClipboardText(this);
    }
}

void SnippetPickerView::hideEvent(QHideEvent* event)
{
    if (runtime_) {
        runtime_->stopFollowingClipboardText(this);
    }
    QWidget::hideEvent(event);
}

} // namespace qm
