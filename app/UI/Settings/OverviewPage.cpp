/*
 * Builds three cards from top to bottom: the product, its publisher with web and mail buttons, and
 * a row for each module in the registry. The texts are looked up once, while the page is built,
 * and the page keeps no coordinator member. Instead the click handlers hold a QPointer to the
 * coordinator and do nothing once it is gone. Links go through openOrSay, which turns a launch
 * failure into a toast; the module buttons only change state in the coordinator.
 */
#include "app/UI/Settings/OverviewPage.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/LaunchErrorText.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace qm {

namespace {

// Opens a link; when the desktop cannot, the user is told what and why.
void openOrSay(AppCoordinator& coordinator, const QUrl& url)
{
    // The result is empty on success, so the toast appears only when the launcher reports an
    // error.
    const auto error = coordinator.platform().launcher->openURL(url);
    if (error)
        coordinator.toastManager().showMessage(LaunchErrorText::describe(*error, coordinator.localization()),
                                               QStringLiteral("exclamationmark.triangle"), true, 3.0);
}

} // namespace

QString OverviewPage::linkText(const QUrl& url)
{
    // Only the host is kept, so scheme, path and query do not reach the button. A URL without a
    // host, an empty one included, gets the fixed text, and the button is not left blank.
    const QString host = url.host();
    return host.isEmpty() ? QStringLiteral("quillmoor.app") : host;
}

OverviewPage::OverviewPage(AppCoordinator& coordinator, QWidget* parent) : QWidget(parent)
{
    const LocalizationManager& texts = coordinator.localization();
    // Becomes null when the coordinator is destroyed, so each handler tests it before use. The
    // other side is covered by passing this as the connection's context: once the page is
    // destroyed, Qt drops the connection and the handler no longer runs.
    const QPointer<AppCoordinator> weak(&coordinator);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    // The product.
    auto* appCard = new QuietCard(18, 14, this);
    QHBoxLayout* appRow = appCard->horizontal(16);
    auto* icon =
        new SymbolView(QStringLiteral("square.grid.2x2"), 22, QuietAppearance::colorOf(&QuietPalette::accent), appCard);
    icon->setTile(QSize(48, 48), 12, QuietAppearance::colorOf(&QuietPalette::accent, 0.14));
    auto* appTexts = new QVBoxLayout;
    appTexts->setSpacing(4);
    appTexts->addWidget(new QuietLabel(texts.string(QStringLiteral("app.name")), 18, QFont::DemiBold,
                                       &QuietAppearance::primary, appCard));
    auto* tagline = new QuietLabel(texts.string(QStringLiteral("app.tagline")), 12.5, QFont::Normal,
                                   &QuietAppearance::secondary, appCard);
    tagline->setWordWrap(true);
    appTexts->addWidget(tagline);
    appRow->addWidget(icon, 0, Qt::AlignVCenter);
    appRow->addLayout(appTexts, 1);
    page->addWidget(appCard);

    // The publisher.
    auto* aboutCard = new QuietCard(14, 10, this);
    QHBoxLayout* aboutRow = aboutCard->horizontal(12);
    aboutRow->addWidget(new SymbolView(QStringLiteral("info.circle"), 14,
                                       QuietAppearance::colorOf(&QuietPalette::slateBlue), aboutCard));
    auto* publisher = new QVBoxLayout;
    publisher->setSpacing(2);
    // The publisher's name and address, the same in every language.
    for (QuietLabel* label :
         {new QuietLabel(AppBrand::publisherName, 12.5, QFont::DemiBold, &QuietAppearance::primary, aboutCard),
          new QuietLabel(AppBrand::supportEmail, 11.5, QFont::Normal, &QuietAppearance::secondary, aboutCard)}) {
        // Name and address may run in another direction than the interface language, so these two
        // labels are set apart from the translated ones.
        label->setOwnDirection(true);
        publisher->addWidget(label);
    }
    aboutRow->addLayout(publisher, 1);
    const QUrl website = AppBrand::websiteURL();
    website_ = new QuietButton(QuietButtonStyle::Variant::secondary, linkText(website), aboutCard);
    website_->setSymbol(QStringLiteral("arrow.up.right"), 12);
    website_->setSymbolTrailing(true);
    // The button shows just the host; the tooltip gives the whole URL that a click opens.
    website_->setToolTip(website.toString());
    connect(website_, &QuietButton::clicked, this, [weak, website] {
        if (weak)
            openOrSay(*weak, website);
    });
    aboutRow->addWidget(website_, 0, Qt::AlignVCenter);
    // Strict parsing makes an address with characters not allowed in a URL invalid, where Qt's
    // default tolerant mode would try to repair it and offer a changed address.
    const QUrl mail(QStringLiteral("mailto:") + AppBrand::supportEmail, QUrl::StrictMode);
    // The emptiness test is needed as well: "mailto:" with nothing after it still has a scheme and
    // can pass as valid. When either test fails, mail_ stays null and the row ends with the
    // website button, so callers of mailButton must expect null.
    if (mail.isValid() && !AppBrand::supportEmail.isEmpty()) {
        mail_ = new QuietButton(QuietButtonStyle::Variant::ghost, {}, aboutCard);
        mail_->setSymbol(QStringLiteral("envelope"), 12);
        mail_->setToolTip(AppBrand::supportEmail);
        // The button has a symbol and no text, so a screen reader needs the address as its name.
        mail_->setAccessibleName(AppBrand::supportEmail);
        connect(mail_, &QuietButton::clicked, this, [weak, mail] {
            if (weak)
                openOrSay(*weak, mail);
        });
        aboutRow->addWidget(mail_, 0, Qt::AlignVCenter);
    }
    page->addWidget(aboutCard);

    // Every module.
    auto* modulesCard = new QuietCard(14, 10, this);
    QVBoxLayout* modules = modulesCard->vertical(12);
    auto* header = new QHBoxLayout;
    header->addWidget(new QuietLabel(texts.string(QStringLiteral("ui.control_center.active_modules")), 14,
                                     QFont::DemiBold, &QuietAppearance::primary, modulesCard),
                      1);
    enableAll_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                                 texts.string(QStringLiteral("ui.control_center.enable_all")), modulesCard);
    connect(enableAll_, &QuietButton::clicked, this, [weak] {
        // The page does not touch the registry itself; which modules count as available is left to
        // the coordinator.
        if (weak)
            weak->enableAllAvailableModules();
    });
    header->addWidget(enableAll_, 0, Qt::AlignVCenter);
    modules->addLayout(header);
    modules->addWidget(new QuietDivider(0.45, modulesCard));
    // Rows follow the order of descriptors(), and each adds exactly one chevron, so chevrons_[i]
    // belongs to the i-th descriptor. Code that looks up a button by position relies on this: a
    // row skipped here would shift all the later ones.
    for (const ModuleDescriptor& descriptor : coordinator.moduleRegistry().descriptors()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(10);
        auto* symbol =
            new SymbolView(descriptor.sfSymbol, 13, QuietAppearance::colorOf(&QuietPalette::accent), modulesCard);
        symbol->setFrameWidth(20);
        row->addWidget(symbol);
        // The stretch of 1 gives the title the spare width, which pushes the chevron to the far
        // edge of the row.
        row->addWidget(new QuietLabel(texts.string(descriptor.titleKey), 13, QFont::Medium, &QuietAppearance::primary,
                                      modulesCard),
                       1);
        auto* chevron =
            new PlainSymbolButton(QStringLiteral("chevron.right"), 11, &QuietAppearance::tertiary, modulesCard);
        chevron->setFrameWidth(20);
        // All the chevrons look alike, so each takes its module's title as its accessible name to
        // be told apart.
        chevron->setAccessibleName(texts.string(descriptor.titleKey));
        // Copied because the handler runs long after the loop. Capturing the descriptor by
        // reference would tie it to the registry's list.
        const ModuleID id = descriptor.id;
        connect(chevron, &PlainSymbolButton::clicked, this, [weak, id] {
            // A click only records the destination in the coordinator; this page neither creates
            // nor shows the module's page.
            if (weak)
                weak->setSelectedSettingsDestination(SettingsDestination::module(id));
        });
        row->addWidget(chevron);
        chevrons_.append(chevron);
        modules->addLayout(row);
    }
    page->addWidget(modulesCard);
}

} // namespace qm
