/*
 * A settings row that shows one application's id beside a button for removing it. The constructor
 * builds the layout with an empty label, and showApp fills it in, so one row can be given another
 * id later.
 */
#include "app/Modules/Clipboard/ExcludedAppRow.hpp"

#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>

namespace qm {

ExcludedAppRow::ExcludedAppRow(const LocalizationManager& texts, QWidget* parent)
    : FaintPlate(7, 0.035, parent)
    , texts_(texts)
    , name_(new QuietLabel(QString(), 12, QFont::Normal, &QuietAppearance::primary, this))
    , remove_(new PlainSymbolButton(QStringLiteral("xmark.circle"), 12, &QuietAppearance::secondary, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    // An application's id reads in its own direction whatever the page's.
    name_->setOwnDirection(true);
    // The stretch gives the label all spare width, keeping the button at the row's end.
    layout->addWidget(name_, 1);
    layout->addWidget(remove_);
}

void ExcludedAppRow::showApp(const QString& app)
{
    name_->setText(app);
    // The button shows only a symbol, so its accessible name carries the id to tell rows apart.
    remove_->setAccessibleName(
        texts_.string(QStringLiteral("module.clipboard.settings.remove_app"), {{QStringLiteral("app"), app}}));
}

QString ExcludedAppRow::shownApp() const { return name_->text(); }

} // namespace qm
