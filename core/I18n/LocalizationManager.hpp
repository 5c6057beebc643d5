#pragma once

#include "core/I18n/AppLanguage.hpp"
#include "core/I18n/PluralRule.hpp"
#include "core/I18n/QuillmoorLocales.hpp"

#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qm {

class SettingsInEffect;

// Decides the UI language and answers every text lookup. Main thread only, like every
// observable object; `resolve` and the tables are safe from any thread.
class LocalizationManager final : public QObject {
    Q_OBJECT

public:
    // Language tags, most preferred first ("en-US", "zh-Hant-TW"). Called from any thread.
    using PreferredLanguagesProvider = std::function<QStringList()>;
    // Placeholder name -> value.
    using Replacements = QMap<QString, QString>;

    static QStringList systemPreferredLanguages();

    // Without a language the choice comes from the settings record in effect, else it is
    // `system`. `settings` is not owned and must outlive the manager.
    explicit LocalizationManager(std::optional<AppLanguage> language = std::nullopt, SettingsInEffect* settings = nullptr,
                                 PreferredLanguagesProvider preferredLanguages = systemPreferredLanguages,
                                 QObject* parent = nullptr);

    AppLanguage currentLanguage() const { return m_currentLanguage; }
    // Re-resolves even when the value is unchanged: the system list may have moved.
    void setCurrentLanguage(AppLanguage language);
    // Never `system`.
    AppLanguage resolvedLanguage() const { return m_resolvedLanguage; }
    bool isRTL() const { return qm::isRTL(m_resolvedLanguage); }
    // The direction the UI is laid out in.
    Qt::LayoutDirection layoutDirection() const { return isRTL() ? Qt::RightToLeft : Qt::LeftToRight; }

    // The text in the resolved language, else the English one, else the key itself.
    QString string(const QString& key) const;
    // Fills "{name}" placeholders in one pass: a value is put in as it is, never read for
    // placeholders itself; a placeholder without an entry stays as it is. In a
    // right-to-left language each value is an isolated run.
    QString string(const QString& key, const Replacements& replacements) const;
    // The text for `count` things: the form of "<key>.<plural category>" the resolved
    // language uses for the count ("{count} app", "{count} apps"), else its "other" form,
    // else the English ones, else the key. "{count}" is the number; the other placeholders
    // are filled as above.
    QString plural(const QString& key, long long count, const Replacements& replacements = {}) const;
    // A number as the resolved language groups its digits ("1,048,576", "1.048.576").
    QString number(long long value) const { return m_locale.toString(value); }
    // What separates the whole part of a number from its fraction (".", ",").
    QString decimalSeparator() const { return m_locale.decimalPoint(); }
    // The resolved language's conventions for numbers, sizes and dates.
    const QLocale& locale() const { return m_locale; }
    // A file name or shortcut shown on its own, kept whole in a right-to-left language.
    QString leftToRight(const QString& run) const;

    // With persist and a settings record, also writes the choice into it, keeping every
    // other field. A failed save leaves the file as it was and the new language in force
    // for this run. False, the language as it was, when the settings file has no room for
    // the choice.
    bool setLanguage(AppLanguage language, bool persist);

    // Pure: any language but `system` is returned as is; `system` follows the tags.
    static AppLanguage resolve(AppLanguage language, const QStringList& preferredLanguages);

signals:
    void currentLanguageChanged(qm::AppLanguage language);
    void resolvedLanguageChanged(qm::AppLanguage language);

private:
    const QString* lookup(const QString& key) const;
    const QString* lookupPlural(const QString& key, long long count) const;
    // `text` with its placeholders filled; "{count}" by `count` unless that is null.
    QString filled(const QString& text, const QString& count, const Replacements& replacements) const;
    void recomputeResolvedLanguage();
    void adoptResolvedLanguage();

    AppLanguage m_currentLanguage = AppLanguage::system;
    AppLanguage m_resolvedLanguage = AppLanguage::en;
    SettingsInEffect* m_settings = nullptr;
    PreferredLanguagesProvider m_preferredLanguages;
    const TextTable* m_table = nullptr;   // merged table of the resolved language
    const TextTable* m_english = nullptr; // fallback
    const PluralRule* m_plurals = nullptr; // of the resolved language
    QLocale m_locale;                      // of the resolved language, for numbers
};

} // namespace qm
