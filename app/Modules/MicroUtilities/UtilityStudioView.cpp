/*
 * Puts the studio panel together and keeps it in step with the tab selected in the store. A click
 * on a tab button only writes to the store; the store's change signal then leads back to
 * showSelectedTab, which updates the buttons, the visible body and the keyboard focus. The
 * enumerator's numeric value serves as the index of both the button array and the body stack, so
 * the enumerators, allCases and the order in which bodies are added have to agree.
 */
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/MicroUtilities/CalculatorTab.hpp"
#include "app/Modules/MicroUtilities/CurrencyTab.hpp"
#include "app/Modules/MicroUtilities/EyedropperTab.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/StudioTabButton.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

UtilityStudioView::UtilityStudioView(MicroUtilitiesStore& store, ModuleContext& context, StudioActions actions,
                                     QWidget* parent)
    : QWidget(parent), store_(store), actions_(std::move(actions))
{
    setFixedSize(fixedSize);
    // Children without a direction of their own inherit this one, and the horizontal layouts
    // mirror with it.
    setLayoutDirection(context.localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Fills tabButtons_, which showSelectedTab dereferences, so this has to come before the first
    // call at the end of the constructor.
    column->addWidget(buildTopBlock());
    column->addWidget(new QuietDivider(0.45, this));

    bodies_ = new QStackedWidget(this);
    // The callbacks are read from the member actions_, because the parameter was moved from in the
    // initializer list.
    calculator_ = new CalculatorTab(store, context.mathEngine(), actions_.copyOutput, bodies_);
    currency_ = new CurrencyTab(store, context.mathEngine(), actions_.copyOutput, bodies_);
    worldClock_ = new WorldClockTab(store, actions_.copyOutput, bodies_);
    eyedropper_ = new EyedropperTab(store, actions_.copyOutput, actions_.pickColor, bodies_);
    // In the order of the tabs.
    for (QWidget* body : {static_cast<QWidget*>(calculator_), static_cast<QWidget*>(currency_),
                          static_cast<QWidget*>(worldClock_), static_cast<QWidget*>(eyedropper_)}) {
        // The position in the stack has to equal the enumerator's value: worldClock is 2 and
        // therefore the third body added.
        bodies_->addWidget(body);
    }
    column->addWidget(bodies_, 1);

    // With the view as context the connection ends when the view is destroyed, while the store
    // lives on.
    connect(&store, &MicroUtilitiesStore::selectedTabChanged, this, [this] { showSelectedTab(true); });
    // The tab already selected in the store sends no signal here, so it is shown by hand, without
    // animation.
    showSelectedTab(false);
}

QWidget* UtilityStudioView::buildTopBlock()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("eyedropper.halffull"), 13.5, &QuietAppearance::primary, block));
    header->addWidget(new QuietLabel(store_.texts().string(QStringLiteral("module.utilities.studio")), 13.5,
                                     QFont::DemiBold, &QuietAppearance::primary, block));
    // The stretch takes the spare width and pushes the close button to the trailing edge.
    header->addStretch(1);
    auto* close = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), block);
    close->setSymbol(QStringLiteral("xmark"), 11);
    close->setLabelFrame(QSize(24, 24));
    close->setToolTip(store_.texts().string(QStringLiteral("module.utilities.close")));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a studio without a close action ignores the
        // click.
        if (actions_.close) {
            actions_.close();
        }
    });
    closeButton_ = close;
    header->addWidget(close);
    column->addLayout(header);

    auto* tabs = new QHBoxLayout();
    tabs->setSpacing(6);
    for (std::size_t i = 0; i < UtilityStudioTabs::allCases.size(); ++i) {
        const UtilityStudioTab tab = UtilityStudioTabs::allCases[i];
        auto* button = new StudioTabButton(tab, UtilityStudioTabs::title(tab, store_.texts()), block);
        // The button does not select itself: its look changes only through the store's signal, so
        // a selection made elsewhere takes the same path as a click.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { store_.setSelectedTab(tab); });
        // As wide as its title, the room left shared alike.
        tabs->addWidget(button);
        // Stored by position in allCases but read by enumerator value in tabButton(), which works
        // because both have the same order.
        tabButtons_[i] = button;
    }
    column->addLayout(tabs);
    return block;
}

void UtilityStudioView::showSelectedTab(bool animated)
{
    for (StudioTabButton* button : tabButtons_) {
        button->setSelected(button->tab() == store_.selectedTab(), animated);
    }
    bodies_->setCurrentIndex(static_cast<int>(store_.selectedTab()));
    // Focus comes last, when the new body is already the current one; a field on a hidden page
    // would get the keyboard only once that page is shown.
    focusSelectedTab();
}

void UtilityStudioView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moving into the panel took the focus set at construction away.
    focusSelectedTab();
}

// What the user types next goes into the tab's own field; the other tabs keep the keys
// on the studio, where Escape closes it.
void UtilityStudioView::focusSelectedTab()
{
    if (store_.selectedTab() == UtilityStudioTab::calculator) {
        calculator_->inputField()->setFocus(Qt::OtherFocusReason);
    } else if (store_.selectedTab() == UtilityStudioTab::currency) {
        currency_->amountField()->setFocus(Qt::OtherFocusReason);
    } else {
        // setFocus works whatever the widget's focus policy is, so the view needs none for its
        // keyPressEvent to receive the keys.
        setFocus(Qt::OtherFocusReason);
    }
}

StudioTabButton* UtilityStudioView::tabButton(UtilityStudioTab tab) const
{
    return tabButtons_[static_cast<std::size_t>(tab)];
}

QWidget* UtilityStudioView::currentBody() const { return bodies_->currentWidget(); }

// A key that the focused child ignores climbs to its parents, which is how Escape pressed inside a
// tab's body can arrive here.
void UtilityStudioView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (actions_.close) {
            actions_.close();
        }
        // Escape is used up here even without a close action, so it does not travel on to the
        // panel around the view.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qm
