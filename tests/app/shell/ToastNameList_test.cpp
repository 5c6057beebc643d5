#include "app/App/ToastNameList.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

QStringList names(int count, const QString& stem)
{
    QStringList made;
    for (int i = 1; i <= count; ++i)
        made << stem + QString::number(i);
    return made;
}

QString withoutIsolates(QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); }

} // namespace

// A toast that names several things lists them as the UI language does, as many of the
// first ones as the toast has room for and the others counted, and is never cut.
TEST(ToastNameList, NamesTheFirstOnesWholeAndCountsTheRest)
{
    const QString longName = QStringLiteral("org.example.ApplicationWithAVeryLongName");
    const QString hugeName = QStringLiteral("https://example.com/") + QString(600, u'x') + QStringLiteral("/end.html");
    const struct Case {
        AppLanguage language;
        QStringList names;
        QString expected; // without the isolates of a right-to-left text; empty: only whole
        QString counted;  // what counts the names left out
    } cases[] = {
        {AppLanguage::en, names(3, QStringLiteral("App")), QStringLiteral("Not opened: App1, App2, and App3"), {}},
        {AppLanguage::de, names(3, QStringLiteral("App")), QStringLiteral("Not opened: App1, App2 und App3"), {}},
        {AppLanguage::ja, names(2, QStringLiteral("App")), QStringLiteral("Not opened: App1、App2"), {}},
        {AppLanguage::en, names(40, longName), {}, QStringLiteral(" more")},
        {AppLanguage::de, names(40, longName), {}, QStringLiteral(" weitere")},
        {AppLanguage::ru, names(40, longName), {}, QStringLiteral("ещё ")},
        {AppLanguage::ar, names(40, longName), {}, QString::fromUtf8(" أخرى")},
        {AppLanguage::th, names(40, longName), {}, QString::fromUtf8("อีก ")},
        {AppLanguage::en, {hugeName}, {}, {}},
        {AppLanguage::en, QStringList{hugeName} + names(5, QStringLiteral("App")), {}, QStringLiteral("5 more")},
    };
    for (const Case& c : cases) {
        const LocalizationManager texts(c.language);
        const QString message = ToastNameList::message(
            c.names, texts, [](const QString& list) { return QStringLiteral("Not opened: ") + list; });
        SCOPED_TRACE(rawValue(c.language).toStdString() + ": " + message.toStdString());
        EXPECT_TRUE(test::shownWhole(message));
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(withoutIsolates(message), c.expected);
        }
        // The first name leads, shortened in its middle only when it alone is too long.
        const QString& first = c.names.constFirst();
        EXPECT_TRUE(withoutIsolates(message).contains(QStringLiteral("Not opened: ") + first.left(20)));
        EXPECT_TRUE(withoutIsolates(message).contains(first.right(8)));
        if (!c.counted.isEmpty()) {
            EXPECT_TRUE(message.contains(c.counted));
            EXPECT_FALSE(message.contains(c.names.constLast())) << "not every name fits";
        }
        // In a right-to-left language each name keeps its own direction.
        if (texts.isRTL()) {
            EXPECT_TRUE(message.contains(QChar(0x2068) + first + QChar(0x2069)));
        }
    }
}
