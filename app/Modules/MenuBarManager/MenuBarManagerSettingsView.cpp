/*
 * Builds a settings page of three stacked cards and rewrites their text and state from the runtime
 * whenever it reports a change. The constructor creates the cards first, then connects the
 * runtime's signals to refresh, then calls refresh once, because several labels are built empty.
 * Clicks go the other way: a button's handler only calls the runtime, and the page catches up when
 * a signal comes back. refresh uses widgets from all three cards without a null check, so every
 * card must exist before it runs.
 */
#include "app/Modules/MenuBarManager/MenuBarManagerSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

// Gives a function from palette to colour rather than a fixed colour, so that refresh can also
// wrap it to make the paler tile behind the icon. Collapsed maps to the secondary colour, visible
// to the accent.
QuietAppearance::ColorFunction stateColor(bool collapsed)
{
    return collapsed ? QuietAppearance::ColorFunction(&QuietAppearance::secondary)
                     : QuietAppearance::colorOf(&QuietPalette::accent);
}

} // namespace

MenuBarManagerSettingsView::MenuBarManagerSettingsView(MenuBarManagerModuleRuntime& runtime,
                                                       QList<MenuBarManagerModuleRuntime::AutoCollapseOption> options,
                                                       QWidget* parent)
    : QWidget(parent), runtime_(runtime), options_(std::move(options))
{
    // Child widgets inherit this direction unless they set their own. It is read once, here;
    // refresh does not set it again.
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    page->addWidget(buildStatusCard());
    page->addWidget(buildBehaviourCard());
    page->addWidget(buildGuideCard());
    // The stretch takes the spare height, so the cards stay together at the top.
    page->addStretch(1);

    // Whatever a signal carries is ignored: refresh reads the values again from the runtime. The
    // page is the receiver, so the connections end with it, but the runtime is held by reference
    // and must outlive the page.
    connect(&runtime, &MenuBarManagerModuleRuntime::isCollapsedChanged, this, &MenuBarManagerSettingsView::refresh);
    connect(&runtime, &MenuBarManagerModuleRuntime::autoCollapseSecondsChanged, this,
            &MenuBarManagerSettingsView::refresh);
    connect(&runtime, &MenuBarManagerModuleRuntime::startCollapsedOnLaunchChanged, this,
            &MenuBarManagerSettingsView::refresh);
    connect(&runtime, &MenuBarManagerModuleRuntime::isRunningChanged, this, &MenuBarManagerSettingsView::refresh);
    // The texts and the shortcut are read through the context, which has its own change signal.
    connect(&runtime.context(), &ModuleContext::cachedSettingsChanged, this, &MenuBarManagerSettingsView::refresh);
    refresh();
}

// Asked for again on each refresh rather than stored, so the hint and the third guide step show
// the same current shortcut.
QString MenuBarManagerSettingsView::shortcutText() const
{
    return ShortcutText::forDisplay(runtime_.context().hotkeyDisplay(ModuleID::menubar));
}

QWidget* MenuBarManagerSettingsView::buildStatusCard()
{
    auto* card = new QuietCard(14, 10, this);
    QHBoxLayout* row = card->horizontal(14);
    // The symbol and colour given here last only until the constructor's refresh sets both from
    // the real state.
    stateIcon_ = new SymbolView(QStringLiteral("chevron.right"), 16, stateColor(false), card);
    row->addWidget(stateIcon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QuietLabel({}, 13.5, QFont::DemiBold, &QuietAppearance::primary, card);
    hint_ = new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    hint_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(hint_);
    // The texts take the spare width; the icon and the button keep their own.
    row->addLayout(texts, 1);
    toggle_ = new QuietButton(QuietButtonStyle::Variant::primary, QString(), card);
    // The button's title is not changed here. It follows when isCollapsedChanged brings the page
    // back to refresh.
    connect(toggle_, &QAbstractButton::clicked, this, [this] { runtime_.triggerPrimaryAction(); });
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    return card;
}

QWidget* MenuBarManagerSettingsView::buildBehaviourCard()
{
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(12);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* timer = new SymbolView(QStringLiteral("timer"), 14, QuietAppearance::colorOf(&QuietPalette::slateBlue), card);
    timer->setFrameWidth(22);
    row->addWidget(timer, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const LocalizationManager& strings = runtime_.context().localization();
    auto* title = new QuietLabel(strings.string(QStringLiteral("module.menubar.auto_collapse.title")), 13,
                                 QFont::Medium, &QuietAppearance::primary, card);
    // Beside the choices a long title takes a second line.
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* detail = new QuietLabel(strings.string(QStringLiteral("module.menubar.auto_collapse.detail")), 11.5,
                                  QFont::Normal, &QuietAppearance::secondary, card);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    for (const auto& option : std::as_const(options_)) {
        // Zero seconds means the automatic collapse is off and has a text of its own. Any other
        // value goes into the text as its count: an option of 10 passes "10".
        const QString label = option.seconds == 0
            ? strings.string(QStringLiteral("module.menubar.auto_collapse.off"))
            : strings.string(QStringLiteral("module.menubar.auto_collapse.seconds"),
                             {{QStringLiteral("count"), QString::number(option.seconds)}});
        auto* button = new QuietButton(QuietButtonStyle::Variant::secondary, label, card);
        button->setLabelFont(QuietAppearance::font(11));
        // The handler captures just the number, by value, so it does not depend on the loop
        // variable when the click comes.
        const std::int64_t seconds = option.seconds;
        connect(button, &QAbstractButton::clicked, this, [this, seconds] { runtime_.setAutoCollapseSeconds(seconds); });
        choices->addWidget(button);
        // Buttons are appended in the order of options_, one for each. refresh pairs the two lists
        // by index, so an option skipped here would shift the highlight.
        optionButtons_ << button;
    }
    row->addLayout(choices);
    column->addLayout(row);
    column->addWidget(new QuietDivider(0.45, card));

    // The row gets its starting value before toggled is connected, so creating it cannot write the
    // preference back to the runtime.
    startCollapsedRow_ = new QuietToggleRow(QStringLiteral("eye.slash"),
                                            strings.string(QStringLiteral("module.menubar.start_collapsed.title")),
                                            strings.string(QStringLiteral("module.menubar.start_collapsed.detail")),
                                            runtime_.startCollapsedOnLaunch(), card);
    connect(startCollapsedRow_, &QuietToggleRow::toggled, this,
            [this](bool on) { runtime_.setStartCollapsedOnLaunch(on); });
    column->addWidget(startCollapsedRow_);
    return card;
}

QWidget* MenuBarManagerSettingsView::buildGuideCard()
{
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new SymbolView(QStringLiteral("hand.point.up.left"), 13, &QuietAppearance::primary, card));
    const LocalizationManager& texts = runtime_.context().localization();
    heading->addWidget(new QuietLabel(texts.string(QStringLiteral("module.menubar.guide.title")), 13, QFont::DemiBold,
                                      &QuietAppearance::primary, card));
    heading->addStretch(1);
    column->addLayout(heading);
    // Left empty because the third step contains the shortcut; refresh writes the whole text.
    guide_ = new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, card);
    guide_->setWordWrap(true);
    column->addWidget(guide_);
    unsupported_ = new QuietLabel(texts.string(QStringLiteral("module.menubar.unsupported")), 12, QFont::Normal,
                                  QuietAppearance::colorOf(&QuietPalette::warning), card);
    unsupported_->setWordWrap(true);
    column->addWidget(unsupported_);
    return card;
}

// Sets everything from the runtime's present values without comparing them with what is shown. It
// can therefore run after any signal, in any order and more than once.
void MenuBarManagerSettingsView::refresh()
{
    const bool collapsed = runtime_.isCollapsed();
    stateIcon_->setSymbolName(collapsed ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"));
    stateIcon_->setColor(stateColor(collapsed));
    const QuietAppearance::ColorFunction base = stateColor(collapsed);
    // The tile uses the same colour as the symbol at 0.14 opacity. The lambda holds its own copy
    // of the colour function, since it may be called after refresh has returned.
    stateIcon_->setTile(QSize(40, 40), 10,
                        [base](const QPalette& p) { return QuietAppearance::withOpacity(base(p), 0.14); });
    const LocalizationManager& texts = runtime_.context().localization();
    title_->setText(texts.string(collapsed ? QStringLiteral("module.menubar.status.collapsed")
                                           : QStringLiteral("module.menubar.status.visible")));
    const LocalizationManager::Replacements shortcut = {{QStringLiteral("shortcut"), shortcutText()}};
    hint_->setText(texts.string(QStringLiteral("module.menubar.status.hint"), shortcut));
    // The title names the present state but the button names the action, so a collapsed tray gets
    // the "expand" text.
    toggle_->setText(texts.string(collapsed ? QStringLiteral("module.menubar.button.expand")
                                            : QStringLiteral("module.menubar.button.collapse")));
    // Only the running module has a chevron and a separator in the tray: without them
    // there is nothing to collapse, and the button would change no more than its title.
    toggle_->setEnabled(runtime_.isRunning());

    // With options 0, 10 and 30 and a runtime value of 10, the second button turns primary and the
    // others secondary. A value that matches no option leaves them all secondary.
    for (qsizetype i = 0; i < optionButtons_.size(); ++i)
        optionButtons_[i]->setVariant(options_[i].seconds == runtime_.autoCollapseSeconds()
                                          ? QuietButtonStyle::Variant::primary
                                          : QuietButtonStyle::Variant::secondary);
    startCollapsedRow_->setOn(runtime_.startCollapsedOnLaunch());

    // This character forces a line break inside a single text, so the three steps can share one
    // label.
    const QChar lineBreak = QChar::LineSeparator;
    guide_->setText(texts.string(QStringLiteral("module.menubar.guide.step1")) + lineBreak
                    + texts.string(QStringLiteral("module.menubar.guide.step2")) + lineBreak
                    + texts.string(QStringLiteral("module.menubar.guide.step3"), shortcut));
    // The note needs a running module: while it is stopped, canHideIcons is not even asked.
    unsupported_->setVisible(runtime_.isRunning() && !runtime_.canHideIcons());
}

void MenuBarManagerSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reads everything again on each showing, which also picks up a change that came without one
    // of the connected signals.
    refresh();
}

QString MenuBarManagerSettingsView::statusTitle() const { return title_->text(); }
QString MenuBarManagerSettingsView::statusHint() const { return hint_->text(); }
QString MenuBarManagerSettingsView::guideText() const { return guide_->text(); }
// isVisibleTo leaves out whether the page itself is on screen, so the answer also holds before the
// page is first shown.
bool MenuBarManagerSettingsView::showsUnsupportedNote() const { return unsupported_->isVisibleTo(this); }

} // namespace qm
