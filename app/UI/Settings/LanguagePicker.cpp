/*
 * Ties a button and its checkable menu to the LocalizationManager, which holds the language in
 * force. A menu entry leads to choose, which announces the pick through languageChosen. Both that
 * path and a change made elsewhere end in showCurrent, which reads the manager again and brings
 * the button text and the check marks back into line with it.
 */
#include "app/UI/Settings/LanguagePicker.hpp"

#include "app/UI/DesignSystem/PopUpMenu.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QActionGroup>
#include <QMenu>

namespace qm {

LanguagePicker::LanguagePicker(LocalizationManager& localization, QWidget* parent)
    : QuietButton(QuietButtonStyle::Variant::secondary, {}, parent), localization_(localization), menu_(new QMenu(this))
{
    setSymbol(QStringLiteral("chevron.down"), 10);
    setSymbolTrailing(true);
    setSpreadsContent(true);
    setFixedWidth(pickerWidth);

    auto* group = new QActionGroup(menu_);
    group->setExclusive(true);
    for (AppLanguage language : allAppLanguages) {
        QAction* action = menu_->addAction(displayName(language));
        action->setCheckable(true);
        action->setData(rawValue(language));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] { choose(language); });
    }
    connect(this, &QuietButton::clicked, this, &LanguagePicker::openMenu);
    connect(&localization_, &LocalizationManager::currentLanguageChanged, this, &LanguagePicker::showCurrent);
    showCurrent();
}

QStringList LanguagePicker::entries() const
{
    QStringList names;
    for (const QAction* action : menu_->actions())
        names << action->text();
    return names;
}

QSize LanguagePicker::sizeHint() const { return {pickerWidth, QuietButton::sizeHint().height()}; }

void LanguagePicker::choose(AppLanguage language)
{
    shown_ = language;
    setText(displayName(language));
    // Listeners connected directly have run by the time emit returns, so the showCurrent after it
    // sees what they did. If none of them changed the manager's language, the button goes back to
    // the old name.
    emit languageChosen(language);
    showCurrent();
}

void LanguagePicker::openMenu() { PopUpMenu::popUpBelow(*menu_, *this); }

void LanguagePicker::showCurrent()
{
    shown_ = localization_.currentLanguage();
    setText(displayName(shown_));
    setAccessibleName(localization_.string(QStringLiteral("ui.settings.language")));
    const QString raw = rawValue(shown_);
    // setChecked does not emit triggered, so moving the check mark here cannot lead back into
    // choose.
    for (QAction* action : menu_->actions())
        action->setChecked(action->data().toString() == raw);
}

} // namespace qm
