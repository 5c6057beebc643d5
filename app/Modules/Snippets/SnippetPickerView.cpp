#include "app/Modules/Snippets/SnippetPickerView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Snippets/SnippetPickerRowDelegate.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/UI/DesignSystem/PaintedRowsModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

SnippetPickerView::SnippetPickerView(SnippetsModuleRuntime& runtime, Insert onInsert, std::function<void()> onDismiss,
                                     QWidget* parent)
    : QWidget(parent), runtime_(&runtime), onInsert_(std::move(onInsert)), onDismiss_(std::move(onDismiss))
{
    setFixedSize(540, 400);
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

    model_ = new PaintedRowsModel([this](int row) { return rows_.at(row).title; }, this);
    delegate_ = new SnippetPickerRowDelegate(
        rows_, *model_,
        [this](const TextSnippet& snippet) {
            return runtime_ ? SnippetTexts::oneLine(SnippetTexts::head(runtime_->matcher(), snippet.expansion))
                            : QString();
        },
        this);
    list_ = new QuietListView(this);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setUniformItemSizes(true); // rows are laid out without reading them
    list_->setRowMargins(QMargins(10, 10, 10, 10));
    // Every row is a button.
    list_->viewport()->setCursor(Qt::PointingHandCursor);
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (onInsert_ && index.row() < rows_.size()) {
            // A copy: the insertion closes the panel, and a reload may replace the list.
            const TextSnippet snippet = rows_.at(index.row());
            onInsert_(snippet);
        }
    });
    column->addWidget(list_, 1);
    empty_ = new QuietEmptyState(
        QStringLiteral("text.badge.checkmark"), texts.string(QStringLiteral("module.snippets.picker.empty_title")),
        texts.string(QStringLiteral("module.snippets.picker.empty_detail")), std::nullopt, {}, this);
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

    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (runtime_) {
            runtime_->store().setSearchQuery(text);
        }
    });
    connect(&runtime.store(), &SnippetsStore::searchQueryChanged, this, [this] {
        if (runtime_ && search_->text() != runtime_->store().searchQuery()) {
            search_->setText(runtime_->store().searchQuery());
        }
        updateRows();
    });
    connect(&runtime.store(), &SnippetsStore::snippetsChanged, this, &SnippetPickerView::updateRows);
    // Previews are made as rows are drawn: those on screen are drawn again.
    connect(&runtime, &SnippetsModuleRuntime::clipboardTextChanged, model_, &PaintedRowsModel::refreshRows);
    search_->setText(runtime.store().searchQuery());
    updateRows();
}

QList<TextSnippet> SnippetPickerView::rows() const
{
    QList<TextSnippet> shown;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        shown << rows_.at(i);
    }
    return shown;
}

QString SnippetPickerView::rowPreview(int row) const { return delegate_->preview(rows_.at(row)); }

QAbstractItemView* SnippetPickerView::list() const { return list_; }

int SnippetPickerView::highlightedRow() const
{
    if (rows_.isEmpty()) {
        return -1;
    }
    return std::clamp(selectedIndex_, 0, rowCount() - 1);
}

bool SnippetPickerView::showsEmptyState() const { return empty_->isVisibleTo(this); }

void SnippetPickerView::updateRows()
{
    if (!runtime_) {
        return;
    }
    const SnippetsStore& store = runtime_->store();
    rows_.update(store.snippets(), store.searchQuery());
    model_->resetRows(rowCount());
    list_->setVisible(!rows_.isEmpty());
    empty_->setVisible(rows_.isEmpty());
    refreshHighlight();
}

void SnippetPickerView::refreshHighlight() { model_->setHighlightedRow(highlightedRow()); }

void SnippetPickerView::moveSelection(int delta)
{
    const int count = rowCount();
    if (count == 0) {
        return;
    }
    selectedIndex_ = ((selectedIndex_ + delta) % count + count) % count;
    refreshHighlight();
}

bool SnippetPickerView::insertHighlighted()
{
    const int row = highlightedRow();
    if (row < 0) {
        return false;
    }
    if (onInsert_) {
        const TextSnippet snippet = rows_.at(row);
        onInsert_(snippet);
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
            return !rows_.isEmpty();
        case Qt::Key_Down:
            moveSelection(1);
            return !rows_.isEmpty();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return insertHighlighted();
        case Qt::Key_Escape:
            if (onDismiss_) {
                onDismiss_();
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SnippetPickerView::~SnippetPickerView()
{
    if (runtime_) {
        runtime_->stopFollowingClipboardText(this);
    }
}

void SnippetPickerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    selectedIndex_ = 0;
    refreshHighlight();
    search_->setFocus(Qt::OtherFocusReason);
    if (runtime_) {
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
