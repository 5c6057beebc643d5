/*
 * Turns a language choice into a concrete language and answers text lookups in it. The choice,
 * given or read from the settings, goes through resolve, and adoptResolvedLanguage then points the
 * text table, plural rule and number locale at the result, so the three change together. Lookups
 * try that table first and the English one next, and filled puts the values into the text found. A
 * later switch takes the same path through recomputeResolvedLanguage, with one signal for the
 * choice and another for the resolved language, each sent only when its value changes.
 */
#include "core/I18n/LocalizationManager.hpp"

#include "core/I18n/BidiIsolate.hpp"
#include "core/Storage/SettingsInEffect.hpp"

#include <QLocale>
#include <QLoggingCategory>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcLocalization, "quillmoor.i18n")

AppLanguage initialLanguage(std::optional<AppLanguage> given, const SettingsInEffect* settings)
{
    if (given)
        return *given;
    if (settings)
        return settings->current().language;
    return AppLanguage::system;
}

bool containsAny(const QString& tag, std::initializer_list<QStringView> needles)
{
    for (QStringView needle : needles) {
        if (tag.contains(needle))
            return true;
    }
    return false;
}

QLocale numberLocale(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
    case AppLanguage::en:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case AppLanguage::ar:
        // Latin digits, as in every other Arabic text of ours.
        return QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates);
    default:
        return QLocale(rawValue(language));
    }
}

} // namespace

QStringList LocalizationManager::systemPreferredLanguages() { return QLocale::system().uiLanguages(); }

LocalizationManager::LocalizationManager(std::optional<AppLanguage> language, SettingsInEffect* settings,
                                         PreferredLanguagesProvider preferredLanguages, QObject* parent)
    : QObject(parent)
    , m_currentLanguage(initialLanguage(language, settings))
    , m_settings(settings)
    , m_preferredLanguages(std::move(preferredLanguages))
    , m_english(&QuillmoorLocales::table(AppLanguage::en))
{
    // The provider may be an empty std::function, and calling that would throw; an empty list
    // makes `system` resolve to English. The table and plural pointers are null until the next
    // call sets them, and lookups use them unchecked.
    m_resolvedLanguage = resolve(m_currentLanguage, m_preferredLanguages ? m_preferredLanguages() : QStringList());
    adoptResolvedLanguage();
}

void LocalizationManager::setCurrentLanguage(AppLanguage language)
{
    // This signal goes out before the language is resolved again, so a directly connected slot
    // still reads the old texts. Whoever shows texts listens to resolvedLanguageChanged instead.
    if (language != m_currentLanguage) {
        m_currentLanguage = language;
        emit currentLanguageChanged(language);
    }
    recomputeResolvedLanguage();
}

bool LocalizationManager::setLanguage(AppLanguage language, bool persist)
{
    // The same edit is first tried for size and later applied. Asking before setCurrentLanguage is
    // what lets a refusal leave the language untouched.
    const SettingsInEffect::Change choice = [language](AppSettings& settings) { settings.language = language; };
    if (persist && m_settings && !m_settings->fits(choice))
        return false;
    setCurrentLanguage(language);
    if (!persist || !m_settings)
        return true;
    return m_settings->change(choice, [](const std::optional<StorageError>& error) {
        if (error)
            qCWarning(lcLocalization) << "language choice not saved:" << error->description;
    });
}

QString LocalizationManager::string(const QString& key) const
{
    const QString* text = lookup(key);
    return text ? *text : key;
}

QString LocalizationManager::string(const QString& key, const Replacements& replacements) const
{
    return filled(string(key), {}, replacements);
}

QString LocalizationManager::plural(const QString& key, long long count, const Replacements& replacements) const
{
    const QString* form = lookupPlural(key, count);
    return filled(form ? *form : key, QString::number(count), replacements);
}

QString LocalizationManager::filled(const QString& text, const QString& count, const Replacements& replacements) const
{
    // The count takes precedence over a replacement of the same name. string() passes a null
    // count, so there "{count}" comes from the replacements like any other name.
    const auto valueOf = [&](QStringView name) -> const QString* {
        if (!count.isNull() && name == u"count")
            return &count;
        for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
            if (it.key() == name)
                return &it.value();
        return nullptr;
    };
    // One pass from the start: what a value brings in is never read for placeholders.
    QString out;
    // `copied` is the end of the source text already dealt with. For "{count} app" and 3: open is
    // 0, close is 6, the name is the 5 characters between, "3" is appended, copied becomes 7, and
    // the tail " app" follows after the loop.
    qsizetype copied = 0;
    qsizetype open = text.indexOf(u'{');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        // "{{x}}": the name starts after the last brace that opens before the close.
        open = text.lastIndexOf(u'{', close);
        const QString* value = valueOf(QStringView(text).sliced(open + 1, close - open - 1));
        if (value) {
            if (out.isNull())
                out.reserve(text.size() + value->size());
            out.append(QStringView(text).sliced(copied, open - copied));
            out.append(isRTL() ? BidiIsolate::firstStrong(*value) : *value);
            copied = close + 1;
        }
        // After an unknown name `copied` has not moved, so the next append or the tail carries
        // that placeholder over unchanged.
        open = text.indexOf(u'{', close + 1);
    }
    if (copied == 0)
        return text;
    out.append(QStringView(text).sliced(copied));
    return out;
}

QString LocalizationManager::leftToRight(const QString& run) const
{
    return isRTL() && !run.isEmpty() ? BidiIsolate::leftToRight(run) : run;
}

AppLanguage LocalizationManager::resolve(AppLanguage language, const QStringList& preferredLanguages)
{
    if (language != AppLanguage::system)
        return language;
    for (const QString& given : preferredLanguages) {
        // "zh_TW" becomes "zh-tw" and matches below. For other languages only the first part
        // counts: "pt_BR" becomes "pt-br" and "pt" is compared. The first tag that matches wins;
        // one that fits nothing gives way to the next.
        const QString tag = given.toLower().replace(u'_', u'-');
        // Traditional first, so a tag naming both scripts counts as Traditional Chinese.
        if (containsAny(tag, {u"zh-hant", u"zh-hk", u"zh-tw", u"zh-mo"}))
            return AppLanguage::zhHant;
        if (containsAny(tag, {u"zh-hans", u"zh-cn", u"zh-sg"}) || tag == u"zh")
            return AppLanguage::zhHans;
        const QStringList parts = tag.split(u'-', Qt::SkipEmptyParts);
        const QString primary = parts.isEmpty() ? QString() : parts.first();
        for (AppLanguage supported : supportedLanguages()) {
            if (primary == rawValue(supported))
                return supported;
        }
    }
    return AppLanguage::en;
}

const QString* LocalizationManager::lookup(const QString& key) const
{
    if (auto it = m_table->constFind(key); it != m_table->cend())
        return &it.value();
    if (auto it = m_english->constFind(key); it != m_english->cend())
        return &it.value();
    return nullptr;
}

const QString* LocalizationManager::lookupPlural(const QString& key, long long count) const
{
    // Each form's key is put together on the stack, so a lookup allocates nothing.
    QVarLengthArray<QChar, 128> formKey;
    // The QString made for the search only borrows formKey's characters, so it must not outlive
    // the call; the next find overwrites them.
    auto find = [&](const TextTable& table, PluralCategory category) -> const QString* {
        const std::u16string_view name = pluralCategoryName(category);
        formKey.clear();
        formKey.append(key.constData(), key.size());
        formKey.append(u'.');
        formKey.append(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
        const auto it = table.constFind(QString::fromRawData(formKey.constData(), formKey.size()));
        return it == table.cend() ? nullptr : &it.value();
    };
    const PluralCategory category = m_plurals->select(count);
    if (const QString* text = find(*m_table, category))
        return text;
    if (const QString* text = find(*m_table, PluralCategory::other))
        return text;
    // English needs its own category here. For a count of 1 Chinese selects "other", but the
    // English text wanted is the "one" form.
    if (const QString* text = find(*m_english, PluralRule::of(AppLanguage::en).select(count)))
        return text;
    return find(*m_english, PluralCategory::other);
}

void LocalizationManager::adoptResolvedLanguage()
{
    m_table = &QuillmoorLocales::table(m_resolvedLanguage);
    m_plurals = &PluralRule::of(m_resolvedLanguage);
    m_locale = numberLocale(m_resolvedLanguage);
}

void LocalizationManager::recomputeResolvedLanguage()
{
    const AppLanguage resolved =
        resolve(m_currentLanguage, m_preferredLanguages ? m_preferredLanguages() : QStringList());
    // A changed system list that leads to the same language stops here. Otherwise the tables are
    // switched before the signal, so slots read the new texts.
    if (resolved == m_resolvedLanguage)
        return;
    m_resolvedLanguage = resolved;
    adoptResolvedLanguage();
    emit resolvedLanguageChanged(resolved);
}

} // namespace qm
