// Every text key the code names has a text in every language, with each plural form the
// language needs; no language holds a text the English table lacks; and no widget is
// handed a text written in the code.
#include "I18nTestPrinters.hpp"
#include "core/I18n/PluralRule.hpp"
#include "core/I18n/QuillmoorLocales.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace qm;

namespace {

// Dotted literals of the code that name something else than a text.
const QSet<QString> kIdentifiersThatLookLikeKeys = {
    QStringLiteral("app.open.settings"), // the palette row that opens the settings
};

struct KeyUse {
    QString key;
    QString where; // file:line
};

// An unset variable gives an empty text, which TheSourcesAreFound reports.
QString checkoutRoot() { return qEnvironmentVariable("QM_SOURCE_DIR"); }

// Calls `see` with each line of code (not a comment) of the sources, and where it is.
void forEachSourceLine(const std::function<void(const QString& line, const QString& where)>& see)
{
    for (const char* folder : {"app", "core", "platform", "main"}) {
        QDirIterator files(checkoutRoot() + u'/' + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.hpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // A dotted literal in these files counts neither as a use of a key nor as a widget's
            // text.
            if (path.contains(QLatin1String("/core/I18n/Locales/")))
                continue;
            QFile file(path);
            // A file that can't be opened is passed over without a failure; the minimum counts in
            // the tests notice when too little was read.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                // Counted before the comment check, so skipped lines still move the number on and
                // the reported place is right.
                ++number;
                if (!line.trimmed().startsWith(QLatin1String("//")))
                    see(line, path.mid(checkoutRoot().size() + 1) + u':' + QString::number(number));
            }
        }
    }
}

std::vector<KeyUse> keysNamedInCode()
{
    // The literal must end in a letter, digit or underscore before its closing quote.
    // "module.snippets.title" is taken, but a prefix such as "module.snippets.", to which code
    // joins the rest, is not.
    static const QRegularExpression literal(
        QStringLiteral(R"re("((?:ui|module|category|app)\.[A-Za-z0-9_.]*[A-Za-z0-9_])")re"));
    // A key named in several places is listed once for each, so a failure can point to every one
    // of them.
    std::vector<KeyUse> uses;
    forEachSourceLine([&uses](const QString& line, const QString& where) {
        for (const auto& match : literal.globalMatch(line)) {
            if (!kIdentifiersThatLookLikeKeys.contains(match.captured(1)))
                uses.push_back({match.captured(1), where});
        }
    });
    return uses;
}

const TextTable& englishTable() { return QuillmoorLocales::table(AppLanguage::en); }

QString pluralFormKey(const QString& key, PluralCategory category)
{
    const std::u16string_view name = pluralCategoryName(category);
    // fromRawData wraps the characters without copying them, and the view carries no promise of a
    // closing zero, so its length is passed along. The joined text is a copy, made while the view
    // is still valid.
    return key + u'.' + QString::fromRawData(reinterpret_cast<const QChar*>(name.data()), qsizetype(name.size()));
}

// A key whose texts count: English has its "other" form.
bool isPluralKey(const QString& key) { return englishTable().contains(pluralFormKey(key, PluralCategory::other)); }

// The key a text belongs to: a plural form's key without its form.
QString textKey(const QString& key)
{
    // With "a.b.other" in the English table, "a.b.few" becomes "a.b", while "a.b.title" stays
    // whole because "title" is no plural category. The English table decides this for the keys of
    // all languages.
    const qsizetype dot = key.lastIndexOf(u'.');
    if (dot > 0 && isPluralKey(key.left(dot))) {
        for (PluralCategory category : allPluralCategories) {
            if (QStringView(key).mid(dot + 1) == pluralCategoryName(category))
                return key.left(dot);
        }
    }
    return key;
}

QSet<QString> textKeys(const TextTable& table)
{
    // The forms of one plural text fall together into one entry, so languages with different
    // numbers of forms can be compared.
    QSet<QString> keys;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        keys.insert(textKey(it.key()));
    return keys;
}

} // namespace

// Guards the tests that loop over the sources: with a wrong folder they would have nothing to
// check and would pass.
TEST(LocaleCoverage, TheSourcesAreFound)
{
    ASSERT_FALSE(checkoutRoot().isEmpty()) << "QM_SOURCE_DIR names the checkout (CTest sets it)";
    EXPECT_GT(keysNamedInCode().size(), 100u);
}

TEST(LocaleCoverage, EveryKeyTheCodeNamesHasATextInEveryLanguage)
{
    for (const KeyUse& use : keysNamedInCode()) {
        const bool plural = isPluralKey(use.key);
        // A key without English text ends the test at once; a gap in another language is only
        // noted, and the loop goes on.
        ASSERT_TRUE(plural || englishTable().contains(use.key))
            << use.where.toStdString() << ": no English text for " << use.key.toStdString();
        for (AppLanguage language : supportedLanguages()) {
            const TextTable& table = QuillmoorLocales::table(language);
            if (!plural) {
                EXPECT_TRUE(table.contains(use.key)) << use.where.toStdString() << ": " << use.key.toStdString()
                                                     << " lacks " << rawValue(language).toStdString();
                continue;
            }
            // Asks for the forms of this language's own rule, not those of English, which may have
            // fewer.
            for (PluralCategory category : PluralRule::of(language).categories())
                EXPECT_TRUE(table.contains(pluralFormKey(use.key, category)))
                    << use.where.toStdString() << ": " << pluralFormKey(use.key, category).toStdString() << " lacks "
                    << rawValue(language).toStdString();
        }
    }
}

// Finds setText(QStringLiteral("Open")) but not setText("12:30"), which has no letter, nor
// setText(name). The search sees one line at a time, so the call and the opening quote of its text
// have to stand on the same line.
TEST(LocaleCoverage, NoWidgetIsHandedATextWrittenInTheCode)
{
    // A text with a letter given straight to a label, button, field, menu, window or toast.
    static const QRegularExpression shown(QStringLiteral(
        R"re(\b(?:setText|setToolTip|setPlaceholderText|setWindowTitle|setAccessibleName|setAccessibleDescription|)re"
        R"re(setStatusTip|setLabelText|setTitle|addAction|addMenu|showMessage|QLabel|QPushButton|QCheckBox|)re"
        R"re(QRadioButton|QAction|QMenu)\(\s*(?:QStringLiteral|QLatin1String|QString::fromUtf8|)re"
        R"re(QString|tr)?\(?u?"[^"]*\p{L})re"));
    // Shown as they are in every language.
    static const QStringList sameInEveryLanguage = {QStringLiteral("\"https://example.com\"")};
    int seen = 0;
    forEachSourceLine([&seen](const QString& line, const QString& where) {
        ++seen;
        // An exempt text frees the whole line it stands on.
        const bool same = std::any_of(sameInEveryLanguage.cbegin(), sameInEveryLanguage.cend(),
                                      [&line](const QString& text) { return line.contains(text); });
        if (!same && shown.match(line).hasMatch())
            ADD_FAILURE() << where.toStdString() << ": " << line.trimmed().toStdString();
    });
    EXPECT_GT(seen, 10000) << "the sources are read";
}

TEST(LocaleCoverage, ModuleAndCategoryNamesHaveTexts)
{
    // These keys are read from the descriptors, so they are checked however the code puts them
    // together. English is enough here, because EveryLanguageHoldsTheEnglishTextsAndNoOthers ties
    // the other tables to it.
    for (const ModuleDescriptor& module : ModuleCatalog::allDescriptors()) {
        EXPECT_TRUE(englishTable().contains(module.titleKey)) << module.titleKey.toStdString();
        EXPECT_TRUE(englishTable().contains(module.subtitleKey)) << module.subtitleKey.toStdString();
    }
    for (ModuleCategory category : allModuleCategories)
        EXPECT_TRUE(englishTable().contains(titleKey(category))) << titleKey(category).toStdString();
}

TEST(LocaleCoverage, EveryLanguageHoldsTheEnglishTextsAndNoOthers)
{
    // Compares the sets in both directions, after plural forms are folded into their key. A
    // missing form therefore goes unnoticed here as long as one other form is present;
    // PluralTextsHaveExactlyTheFormsOfTheirLanguage checks the forms.
    const QSet<QString> expected = textKeys(englishTable());
    for (AppLanguage language : supportedLanguages()) {
        const QSet<QString> keys = textKeys(QuillmoorLocales::table(language));
        for (const QString& key : expected - keys)
            ADD_FAILURE() << rawValue(language).toStdString() << " lacks " << key.toStdString();
        for (const QString& key : keys - expected)
            ADD_FAILURE() << rawValue(language).toStdString() << " has a text English lacks: " << key.toStdString();
    }
}

TEST(LocaleCoverage, PluralTextsHaveExactlyTheFormsOfTheirLanguage)
{
    // Taken from the English table rather than from the code, so plural texts that no source line
    // names are covered too.
    std::vector<QString> pluralKeys;
    for (const QString& key : textKeys(englishTable())) {
        if (isPluralKey(key))
            pluralKeys.push_back(key);
    }
    for (AppLanguage language : supportedLanguages()) {
        const TextTable& table = QuillmoorLocales::table(language);
        const auto needed = PluralRule::of(language).categories();
        for (const QString& key : pluralKeys) {
            for (PluralCategory category : allPluralCategories) {
                // Compared for equality, so a surplus form fails as well as a missing one: a
                // language whose rule lists only "other" must not hold a "one" text.
                const bool wanted = std::find(needed.begin(), needed.end(), category) != needed.end();
                EXPECT_EQ(table.contains(pluralFormKey(key, category)), wanted)
                    << rawValue(language).toStdString() << " " << pluralFormKey(key, category).toStdString();
            }
        }
    }
}
