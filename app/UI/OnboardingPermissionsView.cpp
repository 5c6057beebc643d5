/*
 * Builds the first-run screen as one column of header, language card, permission list and start
 * button, and keeps it current while it is visible. The constructor creates the labels and the
 * button without text; applyTexts fills them at its end and again whenever the resolved language
 * changes. A language picked here goes to the coordinator and comes back through that signal.
 * Showing the view starts permission polling and hiding it stops it. The start button records
 * completion in the coordinator first and then calls the host's callback.
 */
#include "app/UI/OnboardingPermissionsView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "app/UI/PermissionsStatusListView.hpp"
#include "app/UI/Settings/LanguagePicker.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// Seconds between permission checks while this view is shown; showEvent also checks once at once,
// so the first state does not wait for it.
constexpr double pollingIntervalSeconds = 1.5;

} // namespace

// Keeps a reference to the coordinator, which must therefore outlive the view. `onComplete` may be
// empty.
OnboardingPermissionsView::OnboardingPermissionsView(AppCoordinator& coordinator, std::function<void()> onComplete,
                                                     QWidget* parent)
    : QWidget(parent)
    , coordinator_(coordinator)
    , onComplete_(std::move(onComplete))
    , title_(new QuietLabel({}, 22, QFont::DemiBold, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel({}, 13, QFont::Normal, &QuietAppearance::secondary, this))
    , languageLabel_(new QuietLabel({}, 13, QFont::Medium, &QuietAppearance::primary, this))
    , picker_(new LanguagePicker(coordinator.localization(), this))
    , permissionsHeading_(new QuietLabel({}, 14, QFont::DemiBold, &QuietAppearance::primary, this))
    , permissions_(new PermissionsStatusListView(coordinator, this))
    , start_(new QuietButton(QuietButtonStyle::Variant::primary, {}, this))
{
    setObjectName(QStringLiteral("onboardingPermissionsView"));
    start_->setObjectName(QStringLiteral("getStartedButton"));
    setFixedWidth(contentWidth);
    // The width is fixed, so a long translation can only grow downwards: 560 less the two side
    // margins of 24 leaves 512 for each section.
    subtitle_->setWordWrap(true);

    // Welcome header.
    auto* icon =
        new SymbolView(QStringLiteral("square.grid.2x2"), 24, QuietAppearance::colorOf(&QuietPalette::accent), this);
    icon->setTile(QSize(52, 52), 14, QuietAppearance::colorOf(&QuietPalette::accent, 0.15));
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(3);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(14);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);

    // Language.
    auto* languageCard = new QuietCard(14, 10, this);
    QHBoxLayout* languageRow = languageCard->horizontal(12);
    languageRow->addWidget(
        new SymbolView(QStringLiteral("globe"), 14, QuietAppearance::colorOf(&QuietPalette::slateBlue), languageCard));
    languageRow->addWidget(languageLabel_);
    // The stretch takes the spare width and pushes the picker to the far edge, which is the left
    // one in a right-to-left language.
    languageRow->addStretch(1);
    languageRow->addWidget(picker_);
    connect(picker_, &LanguagePicker::languageChosen, this, [this](AppLanguage language) {
        coordinator_.setLanguage(language);
    });

    // Permissions.
    auto* permissionsColumn = new QVBoxLayout;
    permissionsColumn->setContentsMargins(0, 0, 0, 0);
    permissionsColumn->setSpacing(10);
    permissionsColumn->addWidget(permissionsHeading_);
    permissionsColumn->addWidget(permissions_);

    // Footer.
    auto* footer = new QHBoxLayout;
    // The 4 on top adds to the column's spacing of 18, so the button stands 22 below the
    // permission list.
    footer->setContentsMargins(0, 4, 0, 0);
    footer->addStretch(1);
    footer->addWidget(start_);
    connect(start_, &QuietButton::clicked, this, [this] {
        // Recorded before the host closes the window, so closing finds nothing left to do.
        coordinator_.completeOnboarding();
        // Calling an empty std::function would throw, hence the test.
        if (onComplete_)
            onComplete_();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addLayout(header);
    column->addWidget(languageCard);
    column->addLayout(permissionsColumn);
    column->addLayout(footer);
    // Spare height collects below the footer instead of spreading the sections apart.
    column->addStretch(1);

    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &OnboardingPermissionsView::applyTexts);
    // The signal reports later changes only, so the first texts are set here.
    applyTexts();
}

// Sets the direction along with the texts, since a new language may change both. Child widgets
// without a direction of their own inherit it, which mirrors the rows. The permission list is left
// out because it listens for the language change itself.
void OnboardingPermissionsView::applyTexts()
{
    const LocalizationManager& texts = coordinator_.localization();
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    title_->setText(texts.string(QStringLiteral("ui.onboarding.welcome")));
    subtitle_->setText(texts.string(QStringLiteral("ui.onboarding.subtitle")));
    languageLabel_->setText(texts.string(QStringLiteral("ui.settings.language")));
    permissionsHeading_->setText(texts.string(QStringLiteral("ui.permissions.title")));
    start_->setText(texts.string(QStringLiteral("ui.onboarding.get_started")));
}

// Qt also sends this when a minimized window is restored, so a grant made in the meantime is read
// right away. The view passes itself to startPolling, and hideEvent must pass the same pointer to
// stopPolling.
void OnboardingPermissionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PermissionManager& permissions = coordinator_.permissionManager();
    permissions.refreshStatus();
    permissions.startPolling(pollingIntervalSeconds, this);
}

void OnboardingPermissionsView::hideEvent(QHideEvent* event)
{
    coordinator_.permissionManager().stopPolling(this);
    QWidget::hideEvent(event);
}

// The colour is looked up at each paint, so a changed palette shows with the next repaint.
void OnboardingPermissionsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QuietPalette::canvasBackground(QuietAppearance::appearancePalette(this)));
}

} // namespace qm
