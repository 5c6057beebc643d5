/*
 * Shows two permission cards and passes their requests on to the permission manager. Both cards
 * come from makeCard, which leaves texts, tints and visibility open; refresh fills these in from
 * the manager's current state and the current language. The constructor connects the manager's two
 * change signals and the language signal to refresh, so a grant reaches the screen without the
 * buttons touching the cards. The request methods prompt, reread the status and then open the
 * matching settings.
 */
#include "app/UI/PermissionsStatusListView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

// The order matters: the cards must exist before their buttons are connected and before refresh
// writes to them. The coordinator is held by reference and must outlive the list.
PermissionsStatusListView::PermissionsStatusListView(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    accessibility_ = makeCard(QStringLiteral("figure.stand"));
    screenRecording_ = makeCard(QStringLiteral("rectangle.dashed.badge.record"));
    column->addWidget(accessibility_.card);
    column->addWidget(screenRecording_.card);

    connect(accessibility_.grantButton, &QuietButton::clicked, this, &PermissionsStatusListView::requestAccessibility);
    connect(screenRecording_.grantButton, &QuietButton::clicked, this,
            &PermissionsStatusListView::requestScreenRecording);
    PermissionManager& permissions = coordinator_.permissionManager();
    connect(&permissions, &PermissionManager::isAccessibilityGrantedChanged, this, &PermissionsStatusListView::refresh);
    connect(&permissions, &PermissionManager::isScreenRecordingGrantedChanged, this,
            &PermissionsStatusListView::refresh);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &PermissionsStatusListView::refresh);
    // Gives the cards their first texts and state; until then their labels are empty, and both the
    // badge and the button of each card are still unhidden.
    refresh();
}

// Returns plain pointers. Every widget has a Qt parent, the card itself this list and the rest the
// card or a widget inside it, so copying the struct copies no widget and nobody deletes through
// it.
PermissionsStatusListView::Card PermissionsStatusListView::makeCard(const QString& symbol)
{
    Card card;
    auto* body = new QuietCard(14, 10, this);
    card.card = body;
    card.icon = new SymbolView(symbol, 16, {}, body);
    card.title = new QuietLabel({}, 13.5, QFont::DemiBold, &QuietAppearance::primary, body);
    card.description = new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, body);
    card.description->setWordWrap(true);

    // The check mark and its text share a container, so one setVisible call in refresh switches
    // both.
    card.granted = new QWidget(body);
    auto* granted = new QHBoxLayout(card.granted);
    granted->setContentsMargins(0, 0, 0, 0);
    granted->setSpacing(5);
    granted->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 12,
                                      QuietAppearance::colorOf(&QuietPalette::positive), card.granted));
    card.grantedText =
        new QuietLabel({}, 12, QFont::Medium, QuietAppearance::colorOf(&QuietPalette::positive), card.granted);
    granted->addWidget(card.grantedText);
    card.grantButton = new QuietButton(QuietButtonStyle::Variant::secondary, {}, body);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(card.title);
    texts->addWidget(card.description);

    QHBoxLayout* row = body->horizontal(14);
    row->addWidget(card.icon, 0, Qt::AlignVCenter);
    // The texts take all the width the other items leave, so the badge or button sits at the far
    // edge and the description wraps in between.
    row->addLayout(texts, 1);
    row->addWidget(card.granted, 0, Qt::AlignVCenter);
    row->addWidget(card.grantButton, 0, Qt::AlignVCenter);
    return card;
}

// Rewrites both cards in full whichever signal arrived, so it can run at any time and any number
// of times with the same result.
void PermissionsStatusListView::refresh()
{
    const LocalizationManager& texts = coordinator_.localization();
    const PermissionManager& permissions = coordinator_.permissionManager();
    const auto show = [&](Card& card, bool granted, const char* titleKey, const char* descriptionKey) {
        // One member pointer picks the colour for the icon and, at 0.14 opacity, for the tile
        // behind it, so the two always match.
        const auto tint = granted ? &QuietPalette::positive : &QuietPalette::accent;
        card.icon->setColor(QuietAppearance::colorOf(tint));
        card.icon->setTile(QSize(38, 38), 9, QuietAppearance::colorOf(tint, 0.14));
        card.title->setText(texts.string(QString::fromLatin1(titleKey)));
        card.description->setText(texts.string(QString::fromLatin1(descriptionKey)));
        card.grantedText->setText(texts.string(QStringLiteral("ui.permissions.granted")));
        card.grantButton->setText(texts.string(QStringLiteral("ui.permissions.grant")));
        // Exactly one of the two is visible: the badge once granted, the button until then. A
        // hidden widget takes no room in the row.
        card.granted->setVisible(granted);
        card.grantButton->setVisible(!granted);
    };
    show(accessibility_, permissions.isAccessibilityGranted(), "ui.permissions.accessibility",
         "ui.permissions.accessibility_desc");
    show(screenRecording_, permissions.isScreenRecordingGranted(), "ui.permissions.screen_recording",
         "ui.permissions.screen_recording_desc");
}

// The status is read again straight after the prompt, so a grant already in place shows at once
// through the manager's signal. The settings open in either case, because the result of the
// refresh is not looked at here.
void PermissionsStatusListView::requestAccessibility()
{
    PermissionManager& permissions = coordinator_.permissionManager();
    permissions.requestAccessibilityPrompt();
    permissions.refreshStatus();
    permissions.openAccessibilitySettings();
}

// Follows the same three steps as for accessibility. The prompt's return value is dropped on
// purpose: the card takes its state from the manager, not from this call.
void PermissionsStatusListView::requestScreenRecording()
{
    PermissionManager& permissions = coordinator_.permissionManager();
    (void)permissions.requestScreenRecordingPrompt();
    permissions.refreshStatus();
    permissions.openScreenRecordingSettings();
}

} // namespace qm
