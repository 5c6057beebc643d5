#pragma once

#include "core/I18n/AppLanguage.hpp"

#include <QComboBox>

namespace qm {

class LocalizationManager;

// The pop-up of UI languages, "System" first, each under its own name; it shows the
// language as chosen (possibly System) and follows changes made elsewhere.
class LanguagePicker final : public QComboBox {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 190;

    explicit LanguagePicker(LocalizationManager& localization, QWidget* parent = nullptr);

    AppLanguage currentLanguage() const;
    // As if the user picked `language`.
    void choose(AppLanguage language);

signals:
    void languageChosen(qm::AppLanguage language);

private:
    void showCurrent();

    LocalizationManager& localization_;
};

} // namespace qm
