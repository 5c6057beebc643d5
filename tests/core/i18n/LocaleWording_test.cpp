// How each language words the program: it addresses the user one way, its plural forms
// fit the numbers their form stands for, and it calls one thing by one name.
#include "I18nTestPrinters.hpp"
#include "PluralForms.hpp"
#include "core/I18n/QuillmoorLocales.hpp"
#include "support/QtPrinters.hpp"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

using namespace qm;

namespace {

const TextTable& textsOf(AppLanguage language) { return QuillmoorLocales::table(language); }

// "key: text" of each text the pattern finds, sorted.
QStringList matching(AppLanguage language, const QRegularExpression& pattern)
{
    QStringList found;
    const TextTable& table = textsOf(language);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (pattern.match(it.value()).hasMatch())
            found << it.key() + QStringLiteral(": ") + it.value();
    }
    found.sort();
    return found;
}

} // namespace

// Each language speaks to the user in one register. The table holds, per language, the
// forms of the register it does not use.
TEST(LocaleWording, EachLanguageAddressesTheUserOneWay)
{
    struct Case {
        AppLanguage language;
        const char* otherRegister;
    };
    const Case cases[] = {
        // German says "Sie": no "du" or its forms, and no familiar imperative, whether it
        // opens a sentence ("Wähle …") or comes later ("… oder füge … hinzu", "– erlaube …").
        {AppLanguage::de,
         R"((?i:\b(du|dich|dir|dein\w*|euch|euer|eure\w*)\b))"
         R"(|(^|[.!?:]\s+)(Wähle|Füge|Lege|Kopiere|Kürze|Entferne|Versuche|Bündle|Erlaube|Klicke|Drücke|Tippe)"
         R"(|Ziehe|Öffne|Gib|Halte|Schalte|Probiere|Prüfe|Starte|Nimm|Sieh|Lies|Ändere|Wechsle|Hefte|Aktiviere)\b)"
         R"(|\b(wähle|füge|lege|kopiere|kürze|entferne|versuche|bündle|erlaube|klicke|drücke|tippe|ziehe|öffne|gib)"
         R"(|halte|schalte|probiere|prüfe|starte|nimm|sieh|lies|ändere|wechsle|hefte|aktiviere)\b)"},
        // Dutch says "je": no "u" or "uw" (a number's "u" is the hour).
        {AppLanguage::nl, R"((?<![\d}] )\b(u|uw|U|Uw)\b)"},
        {AppLanguage::fr, R"((?i:\b(tu|toi|ton|ta|tes|te)\b))"},
        {AppLanguage::es, R"((?i:\b(usted|ustedes)\b))"},
        {AppLanguage::it, R"(\b(Lei|Suo|Sua|Suoi|Sue)\b)"},
        {AppLanguage::pt, R"((?i:\b(tu|teu|tua|teus|tuas|contigo)\b))"},
        {AppLanguage::ru, R"((?i:\b(ты|тебя|тебе|тобой|твой|твоя|твоё|твое|твои|твоих)\b))"},
        {AppLanguage::pl, R"(\b(Pan|Pani|Pana|Panu|Państwo)\b)"},
        {AppLanguage::sv, R"(\b(ni|Ni)\b)"},
        {AppLanguage::tr, R"((?i:\b(sen|seni|senin|sana)\b))"},
        {AppLanguage::hi, R"(तुम|तेरा|तेरी)"},
        {AppLanguage::id, R"((?i:\b(kamu|kau|engkau)\b))"},
        {AppLanguage::vi, R"((?i:\b(mày|quý vị)\b))"},
        {AppLanguage::zhHans, R"(您)"},
        {AppLanguage::zhHant, R"(您)"},
        {AppLanguage::ja, R"(お前|あんた)"},
        {AppLanguage::ko, R"(당신|너의)"},
    };
    for (const Case& c : cases) {
        const QRegularExpression pattern(QString::fromUtf8(c.otherRegister),
                                         QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
        EXPECT_EQ(matching(c.language, pattern), QStringList()) << rawValue(c.language).toStdString();
    }
}

// A form that stands for several numbers ("few" in Russian: 2, 3, 4, 22 …; "one" in
// French: 0 and 1) shows the number. Arabic says one and two with the noun's own forms
// ("قبل ثانية واحدة", "قبل ثانيتين"), never with the digit.
TEST(LocaleWording, PluralFormsFitTheNumbersTheirFormStandsFor)
{
    for (AppLanguage language : supportedLanguages()) {
        const std::map<QString, int> numbersPerForm = test::numbersPerPluralForm(language);
        const TextTable& table = textsOf(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QString form = it.key().section(u'.', -1);
            const QString base = it.key().section(u'.', 0, -2);
            if (!numbersPerForm.contains(form) || !table.contains(base + QStringLiteral(".other")))
                continue;
            const bool showsANumber = it.value().contains(u'{');
            if (numbersPerForm.at(form) > 1) {
                EXPECT_TRUE(showsANumber) << rawValue(language).toStdString() << " " << it.key().toStdString()
                                          << ": " << it.value().toStdString();
            } else if (language == AppLanguage::ar && (form == u"one" || form == u"two")) {
                EXPECT_FALSE(showsANumber) << it.key().toStdString() << ": " << it.value().toStdString();
            }
        }
    }
}

// A thing has one name in a language: every text that speaks of it uses the word its
// module or its editor calls it by, not a second word ("ส่วนย่อย" beside "ข้อความสำเร็จรูป").
TEST(LocaleWording, EachConceptHasOneNameInEachLanguage)
{
    struct Concept {
        const char* what;
        std::vector<const char*> keys;
        std::map<AppLanguage, const char*> name; // as it appears, lower-cased, in each text
    };
    const Concept concepts[] = {
        {"snippet",
         {"module.snippets.title", "module.snippets.editor.new", "module.snippets.editor.edit",
          "module.snippets.picker.search", "module.snippets.picker.empty_title", "module.snippets.picker.empty_detail",
          "module.snippets.clipboard_secret", "module.snippets.clipboard_silent", "module.snippets.palette.open",
          "module.snippets.settings.permission", "module.snippets.settings.add", "module.snippets.settings.empty_title"},
         {{AppLanguage::en, "snippet"},      {AppLanguage::zhHant, "片段"},       {AppLanguage::zhHans, "片段"},
          {AppLanguage::ja, "スニペット"},   {AppLanguage::ko, "스니펫"},          {AppLanguage::es, "fragmento"},
          {AppLanguage::fr, "extrait"},      {AppLanguage::de, "textbaustein"},   {AppLanguage::pt, "trecho"},
          {AppLanguage::it, "framment"},    {AppLanguage::ru, "шаблон"},         {AppLanguage::ar, "مقتطف"},
          {AppLanguage::hi, "स्निपेट"},       {AppLanguage::vi, "đoạn"},           {AppLanguage::th, "ข้อความสำเร็จรูป"},
          {AppLanguage::id, "cuplikan"},     {AppLanguage::tr, "parçac"},         {AppLanguage::nl, "tekstfragment"},
          {AppLanguage::pl, "fragment"},     {AppLanguage::sv, "textsnutt"}}},
        {"trigger",
         {"module.snippets.subtitle", "module.snippets.editor.trigger", "module.snippets.picker.search",
          "module.snippets.palette.enabled_triggers.other", "module.snippets.settings.description",
          "module.snippets.settings.empty_detail"},
         {{AppLanguage::en, "trigger"},      {AppLanguage::zhHant, "觸發字"},     {AppLanguage::zhHans, "触发词"},
          {AppLanguage::ja, "トリガー"},     {AppLanguage::ko, "트리거"},          {AppLanguage::es, "disparador"},
          {AppLanguage::fr, "déclencheur"},  {AppLanguage::de, "auslöser"},       {AppLanguage::pt, "gatilho"},
          {AppLanguage::it, "attivator"},    {AppLanguage::ru, "триггер"},        {AppLanguage::ar, "مشغّل"},
          {AppLanguage::hi, "ट्रिगर"},        {AppLanguage::vi, "từ kích hoạt"},   {AppLanguage::th, "ทริกเกอร์"},
          {AppLanguage::id, "pemicu"},       {AppLanguage::tr, "tetikleyici"},    {AppLanguage::nl, "trigger"},
          {AppLanguage::pl, "wyzwalacz"},    {AppLanguage::sv, "utlösare"}}},
        {"file shelf",
         {"module.fileshelf.title", "module.fileshelf.palette.items_on_shelf.other", "module.fileshelf.palette.clear",
          "module.fileshelf.cannot_keep", "module.fileshelf.settings.shake_detail", "module.fileshelf.settings.open"},
         {{AppLanguage::en, "shelf"},        {AppLanguage::zhHant, "檔案架"},     {AppLanguage::zhHans, "文件架"},
          {AppLanguage::ja, "シェルフ"},     {AppLanguage::ko, "선반"},            {AppLanguage::es, "estante"},
          {AppLanguage::fr, "étagère"},      {AppLanguage::de, "ablage"},         {AppLanguage::pt, "prateleira"},
          {AppLanguage::it, "scaffale"},     {AppLanguage::ru, "полк"},           {AppLanguage::ar, "رف"},
          {AppLanguage::hi, "शेल्फ़"},        {AppLanguage::vi, "kệ"},             {AppLanguage::th, "ชั้นวาง"},
          {AppLanguage::id, "rak"},          {AppLanguage::tr, "raf"},            {AppLanguage::nl, "plank"},
          {AppLanguage::pl, "pół"},         {AppLanguage::sv, "hyll"}}},
    };
    for (const Concept& thing : concepts) {
        ASSERT_EQ(thing.name.size(), supportedLanguages().size()) << thing.what;
        for (const auto& [language, name] : thing.name) {
            const TextTable& table = textsOf(language);
            for (const char* key : thing.keys) {
                const QString text = table.value(QString::fromLatin1(key));
                EXPECT_TRUE(text.toLower().contains(QString::fromUtf8(name)))
                    << thing.what << " in " << rawValue(language).toStdString() << ", " << key << ": "
                    << text.toStdString();
            }
        }
    }
}
