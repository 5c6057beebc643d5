#include "app/UI/Settings/LanguagePicker.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QSignalBlocker>

namespace qm {

LanguagePicker::LanguagePicker(LocalizationManager& localization, QWidget* parent)
    : QComboBox(parent), localization_(localization)
{
    setFixedWidth(pickerWidth);
    setMaxVisibleItems(static_cast<int>(allAppLanguages.size()));
    for (AppLanguage language : allAppLanguages)
        addItem(displayName(language), rawValue(language));
    showCurrent();
    setAccessibleName(localization_.string(QStringLiteral("ui.settings.language")));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(allAppLanguages.size()))
            emit languageChosen(allAppLanguages[static_cast<size_t>(index)]);
    });
    connect(&localization_, &LocalizationManager::currentLanguageChanged, this, &LanguagePicker::showCurrent);
}

AppLanguage LanguagePicker::currentLanguage() const
{
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(allAppLanguages.size()) ? allAppLanguages[static_cast<size_t>(index)]
                                                                        : AppLanguage::system;
}

void LanguagePicker::choose(AppLanguage language)
{
    const auto it = std::find(allAppLanguages.begin(), allAppLanguages.end(), language);
    if (it == allAppLanguages.end())
        return;
    setCurrentIndex(static_cast<int>(it - allAppLanguages.begin()));
    emit languageChosen(language);
}

void LanguagePicker::showCurrent()
{
    const auto it = std::find(allAppLanguages.begin(), allAppLanguages.end(), localization_.currentLanguage());
    const QSignalBlocker blocker(this);
    setCurrentIndex(it == allAppLanguages.end() ? 0 : static_cast<int>(it - allAppLanguages.begin()));
    setAccessibleName(localization_.string(QStringLiteral("ui.settings.language")));
}

} // namespace qm
