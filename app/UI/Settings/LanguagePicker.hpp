#pragma once

#include "app/UI/DesignSystem/QuietButton.hpp"
#include "core/I18n/AppLanguage.hpp"

class QMenu;

namespace qm {

class LocalizationManager;

// The pop-up of UI languages, "System" first, each under its own name: a secondary
// button showing the language as chosen (possibly System), with a menu of all of them.
// It follows changes made elsewhere.
class LanguagePicker final : public QuietButton {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 190;

    explicit LanguagePicker(LocalizationManager& localization, QWidget* parent = nullptr);

    AppLanguage currentLanguage() const { return shown_; }
    // The entries, in menu order, by their own names.
    QStringList entries() const;
    QMenu* menu() const { return menu_; }
    // As if the user picked `language` from the menu.
    void choose(AppLanguage language);

    QSize sizeHint() const override;

signals:
    void languageChosen(qm::AppLanguage language);

private:
    void showCurrent();
    void openMenu();

    LocalizationManager& localization_;
    QMenu* menu_;
    AppLanguage shown_ = AppLanguage::system;
};

} // namespace qm
