#pragma once

#include "core/I18n/AppLanguage.hpp"

#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

namespace qm {

class LocalizationManager;

// Qt's own words (the file dialogs' columns, places and filters, text fields' context
// menus) in the UI language, from the qtbase translations the system installs (Debian's
// qt6-translations-l10n), for every language Qt has; English for the others. Follows the
// language as it changes. The layout direction stays each window's own: Qt's Arabic
// translation would otherwise turn the whole application right to left. The names of
// keys stay English, so that Qt's shortcut texts read as the program's ("Ctrl+Z").
class QtTranslations final : public QObject {
    Q_OBJECT
public:
    // `folder` holds the qtbase_<language>.qm files; Qt's own translations folder by
    // default. `texts` must outlive this object.
    explicit QtTranslations(const LocalizationManager& texts, QString folder = defaultFolder(),
                            QObject* parent = nullptr);
    ~QtTranslations() override;

    static QString defaultFolder();
    // "qtbase_de.qm", "qtbase_zh_TW.qm"; empty for English, which is Qt's own.
    static QString fileName(AppLanguage language);
    // The file in force, or empty when Qt speaks English.
    QString loadedFile() const { return loadedFile_; }

private:
    void adopt(AppLanguage language);

    QString folder_;
    QString loadedFile_;
    std::unique_ptr<QTranslator> translator_;
};

} // namespace qm
