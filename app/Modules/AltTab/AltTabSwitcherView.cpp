#include "app/Modules/AltTab/AltTabSwitcherView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/AltTab/AltTabCardRow.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/AltTab/AltTabWindowCard.hpp"
#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/KeyHintText.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietMetrics.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RecycledRows.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

// The count in a faint capsule.
class CountBadge final : public QuietLabel {
public:
    explicit CountBadge(QWidget* parent) : QuietLabel({}, 11, QFont::DemiBold, &QuietAppearance::secondary, parent)
    {
        setAlignment(Qt::AlignHCenter);
    }
    QSize sizeHint() const override
    {
        const QSize text = QuietLabel::sizeHint();
        return {text.width() + 14, text.height() + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuietAppearance::primaryAt(palette(), 0.06));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.end();
        QuietLabel::paintEvent(event);
    }
};

} // namespace

AltTabSwitcherView::AltTabSwitcherView(AltTabModuleRuntime& runtime, bool hasScreenRecording, Actions actions,
                                       QWidget* parent)
    : QWidget(parent)
    , runtime_(runtime)
    , actions_(std::move(actions))
    , hasScreenRecording_(hasScreenRecording)
    , cursorAtOpening_(QCursor::pos())
{
    const LocalizationManager& texts = runtime.context().localization();
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);
    column->setSpacing(spacing);
    column->addWidget(buildHeader());

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    scroll_->setWidget(content_);
    // The panel's glass shows through (setWidget turns filling on).
    content_->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    lines_ = new RecycledRows(
        *scroll_, *content_,
        [this](QWidget* parent) {
            return new AltTabCardRow([this](auto entry, QWidget* row) { return makeCard(std::move(entry), row); },
                                     parent);
        },
        [this](QWidget* row, int line) { bindLine(row, line); }, spacing, [](int, int) {});
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeLines(false); });
    column->addWidget(scroll_, 1);
    column->addWidget(buildFooter());

    windowsChanged();
    connect(&runtime_, &AltTabModuleRuntime::windowsChanged, this, &AltTabSwitcherView::windowsChanged);
    connect(&runtime_, &AltTabModuleRuntime::selectedIndexChanged, this, &AltTabSwitcherView::selectionChanged);
    connect(&runtime_, &AltTabModuleRuntime::showLiveThumbnailsChanged, this,
            [this](bool on) { prompt_->setVisible(!hasScreenRecording_ && on); });
}

int AltTabSwitcherView::columnCount(int windowCount) { return std::clamp(windowCount, 1, 4); }

QWidget* AltTabSwitcherView::buildHeader()
{
    const LocalizationManager& texts = runtime_.context().localization();
    auto* header = new QWidget(this);
    constexpr int headerSpacing = 10;
    // Where the title and the prompt do not fit side by side, the prompt goes under them.
    auto* row = new FieldRowLayout(headerSpacing, header);
    auto* heading = new QWidget(header);
    auto* line = new QHBoxLayout(heading);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(headerSpacing);
    auto* symbol = new SymbolView(QStringLiteral("macwindow.on.rectangle"), 14,
                                  QuietAppearance::colorOf(&QuietPalette::accent), heading);
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    line->addWidget(new QuietLabel(texts.string(QStringLiteral("module.alttab.title")), 13.5, QFont::DemiBold,
                                   &QuietAppearance::primary, heading),
                    0, Qt::AlignVCenter);
    count_ = new CountBadge(heading);
    line->addWidget(count_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    row->addWidget(heading);
    prompt_ = new QuietButton(QuietButtonStyle::Variant::subtle,
                              texts.string(QStringLiteral("module.alttab.switcher.enable_previews")), header);
    prompt_->setSymbol(QStringLiteral("rectangle.dashed.badge.record"), 11);
    prompt_->setLabelFont(QuietAppearance::font(11, QFont::Medium));
    prompt_->setFocusPolicy(Qt::NoFocus);
    connect(prompt_, &QAbstractButton::clicked, this, [this] {
        if (actions_.openPermissions) {
            actions_.openPermissions();
        }
    });
    prompt_->setVisible(!hasScreenRecording_ && runtime_.showLiveThumbnails());
    row->addWidget(prompt_);
    return header;
}

QWidget* AltTabSwitcherView::buildFooter()
{
    const LocalizationManager& texts = runtime_.context().localization();
    auto* footer = new QWidget(this);
    footerRow_ = new QBoxLayout(QBoxLayout::LeftToRight, footer);
    footerRow_->setContentsMargins(0, 0, 0, 0);
    footerRow_->setSpacing(6);
    selected_ = new QuietLabel({}, 11.5, QFont::Medium, &QuietAppearance::secondary, footer);
    selected_->setElideMode(Qt::ElideMiddle);
    // The program's name and the window's title.
    selected_->setOwnDirection(true);
    footerRow_->addWidget(selected_, 1);
    const QString keys = texts.string(QStringLiteral("module.alttab.switcher.keys"),
                                      {{QStringLiteral("return"), ShortcutText::forDisplay(u"↩")},
                                       {QStringLiteral("escape"), ShortcutText::forDisplay(u"⎋")}});
    hints_ = new QuietLabel(KeyHintText::breakingBetweenHints(keys), 10.5, QFont::Normal, &QuietAppearance::tertiary,
                            footer);
    // Where even a line of their own is too narrow, the keys wrap between hints.
    hints_->setWordWrap(true);
    hints_->setAlignment(Qt::AlignTrailing);
    footerRow_->addWidget(hints_, 0);
    return footer;
}

void AltTabSwitcherView::arrangeFooter()
{
    // The keys share the line while they leave the selected window's name a third of it,
    // else they go under the name. Decided on the keys alone, so the footer keeps its
    // height, and the cards theirs, while the selection moves.
    const int line = width() - 2 * outerPadding;
    const bool beside = hints_->sizeHint().width() + footerRow_->spacing() <= line - line / 3;
    footerRow_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool AltTabSwitcherView::keysBesideSelectedLine() const { return footerRow_->direction() == QBoxLayout::LeftToRight; }

QString AltTabSwitcherView::countText() const { return count_->text(); }

QString AltTabSwitcherView::selectedLine() const { return selected_->text(); }

QString AltTabSwitcherView::hintText() const { return hints_->text(); }

AltTabWindowCard* AltTabSwitcherView::makeCard(std::shared_ptr<AltTabWindowEntry> entry, QWidget* parent)
{
    auto* card = new AltTabWindowCard(std::move(entry), runtime_.context().localization(), parent);
    card->setLayoutDirection(layoutDirection());
    connect(card, &AltTabWindowCard::selected, this, [this, card] {
        if (actions_.commit) {
            actions_.commit(card->entry());
        }
    });
    connect(card, &AltTabWindowCard::hovered, this, [this, card](QPointF global) { hovered(card, global); });
    connect(card, &AltTabWindowCard::minimizeRequested, this, [this, card] {
        if (actions_.minimizeWindow) {
            actions_.minimizeWindow(card->entry());
        }
    });
    connect(card, &AltTabWindowCard::closeRequested, this, [this, card] {
        if (actions_.closeWindow) {
            actions_.closeWindow(card->entry());
        }
    });
    return card;
}

void AltTabSwitcherView::bindLine(QWidget* widget, int line)
{
    auto* row = static_cast<AltTabCardRow*>(widget);
    row->setCardHeight(cardHeight_);
    const AltTabWindowList& windows = runtime_.windows();
    const int columns = columnCount(static_cast<int>(windows.size()));
    const int selected = runtime_.selectedIndex();
    int column = 0;
    for (; column < columns && line * columns + column < windows.size(); ++column) {
        const int index = line * columns + column;
        AltTabWindowCard* card = row->showCard(column, windows[index]);
        card->setSelected(index == selected);
        QRect place = cardGeometry(index);
        place.moveTop(0);
        card->setGeometry(place);
    }
    row->dropFrom(column);
}

void AltTabSwitcherView::windowsChanged()
{
    const AltTabWindowList& windows = runtime_.windows();
    count_->setText(QString::number(windows.size()));
    layoutCards();
    showSelectedLine(runtime_.selectedIndex());
}

void AltTabSwitcherView::showSelectedLine(int index)
{
    const AltTabWindowList& windows = runtime_.windows();
    selected_->setText(index >= 0 && index < windows.size()
                           ? windows[index]->appName() + QStringLiteral(" \u2014 ") + windows[index]->windowTitle()
                           : QString());
}

QList<AltTabWindowCard*> AltTabSwitcherView::cards() const
{
    QList<AltTabWindowCard*> shown;
    for (QWidget* row : lines_->shownRows()) {
        shown << static_cast<AltTabCardRow*>(row)->cards();
    }
    return shown;
}

int AltTabSwitcherView::indexOf(AltTabWindowCard* card) const
{
    auto* row = qobject_cast<AltTabCardRow*>(card->parentWidget());
    const int line = row ? lines_->itemOf(row) : -1;
    const int column = row ? row->columnOf(card) : -1;
    return line < 0 || column < 0 ? -1 : line * columnCount(static_cast<int>(runtime_.windows().size())) + column;
}

QRect AltTabSwitcherView::cardGeometry(int index) const
{
    const int columns = columnCount(static_cast<int>(runtime_.windows().size()));
    const int available = scroll_->viewport()->width() - 2 * gridPadding;
    const int width =
        std::clamp((available - spacing * (columns - 1)) / columns, minimumColumnWidth, maximumColumnWidth);
    const int rowWidth = columns * width + spacing * (columns - 1);
    const int left = gridPadding + std::max(0, (available - rowWidth) / 2);
    int column = index % columns;
    if (layoutDirection() == Qt::RightToLeft) {
        column = columns - 1 - column;
    }
    const int row = index / columns;
    return QRect(left + column * (width + spacing), gridPadding + row * (cardHeight_ + spacing), width, cardHeight_);
}

void AltTabSwitcherView::layoutCards()
{
    const int count = static_cast<int>(runtime_.windows().size());
    const int columns = columnCount(count);
    const int rows = (count + columns - 1) / columns;
    // The rows in view share its height; what the header, footer and fonts leave is less
    // than a card's full height in most languages, and the well gives way.
    const int shown = std::clamp(rows, 1, rowsInView);
    const int room = (scroll_->viewport()->height() - 2 * gridPadding - (shown - 1) * spacing) / shown;
    cardHeight_ = std::clamp(room, AltTabWindowCard::minimumHeight(), AltTabWindowCard::preferredHeight());
    const int height = 2 * gridPadding + rows * cardHeight_ + std::max(0, rows - 1) * spacing;
    content_->resize(scroll_->viewport()->width(), std::max(height, 0));
    // Measured again: the lines' height and the cards' places follow the grid's size.
    lines_->setItemCount(rows);
    placeLines(true);
}

void AltTabSwitcherView::placeLines(bool rebind)
{
    // The lines stand below the grid's padding, in the content that scrolls.
    const int top = scroll_->verticalScrollBar()->value() - gridPadding;
    const int height = scroll_->viewport()->height();
    // The icons of the windows about to show, in one round, before their cards are drawn;
    // their pictures, and those around them.
    const int pitch = std::max(1, cardHeight_ + spacing);
    const int columns = columnCount(static_cast<int>(runtime_.windows().size()));
    const int first = std::max(0, top) / pitch;
    const int last = std::max(0, top + height - 1) / pitch;
    runtime_.showingCards(qsizetype(first) * columns, qsizetype(last - first + 1) * columns);
    lines_->place(top, height, -gridPadding, content_->width(), rebind);
}

bool AltTabSwitcherView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        layoutCards();
    }
    return QWidget::eventFilter(watched, event);
}

void AltTabSwitcherView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeFooter();
}

void AltTabSwitcherView::selectionChanged(int index)
{
    // Only the cards in view: the others are bound with the selection as they come in.
    for (AltTabWindowCard* card : cards()) {
        card->setSelected(indexOf(card) == index);
    }
    showSelectedLine(index);
    if (index >= 0 && index < runtime_.windows().size()) {
        scrollTo(index);
    }
}

void AltTabSwitcherView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened backwards, the selection is the last card: in view from the start, unanimated.
    QTimer::singleShot(0, this, [this] {
        const int index = runtime_.selectedIndex();
        if (index >= 0 && index < runtime_.windows().size()) {
            const QRect card = cardGeometry(index);
            QScrollBar* bar = scroll_->verticalScrollBar();
            if (card.bottom() - bar->value() > scroll_->viewport()->height()) {
                bar->setValue(card.center().y() - scroll_->viewport()->height() / 2);
            }
        }
    });
}

void AltTabSwitcherView::scrollTo(int index)
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    const QRect card = cardGeometry(index);
    const int target =
        std::clamp(card.center().y() - scroll_->viewport()->height() / 2, bar->minimum(), bar->maximum());
    if (scrollAnimation_) {
        scrollAnimation_->stop();
    }
    if (target == bar->value()) {
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(QuietMetrics::calmSpringDurationMs());
    animation->setEasingCurve(QuietMetrics::calmSpring());
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    scrollAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AltTabSwitcherView::hovered(AltTabWindowCard* card, QPointF global)
{
    // A panel that opens under a resting pointer is not the user pointing at a card.
    if (global.toPoint() == cursorAtOpening_) {
        return;
    }
    const int index = indexOf(card);
    if (index >= 0) {
        runtime_.setSelectedIndex(index);
    }
}

} // namespace qm
