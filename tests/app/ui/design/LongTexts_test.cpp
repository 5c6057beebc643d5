// The design system's ways of giving a long text its room: a placeholder that takes a
// smaller size rather than lose its end, a field row whose buttons make way for it, a
// hint line that breaks only between hints, and wrapped text that breaks between words.

#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/FittedPlaceholderLineEdit.hpp"
#include "app/UI/DesignSystem/KeyHintText.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"
#include "core/Engines/LineBreaks.hpp"
#include "support/QtPrinters.hpp"
#include "support/QtWrappedLines.hpp"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const QString longPlaceholder = QStringLiteral("Befehle, Links, Zwischenablage, Rechnungen oder Uhrzeit suchen …");

// A field of the palette's kind, `width` wide, shown.
std::unique_ptr<FittedPlaceholderLineEdit> shownField(int width, int smallest)
{
    auto field = std::make_unique<FittedPlaceholderLineEdit>(smallest);
    field->setFont(QuietAppearance::font(16));
    field->setPlaceholderText(longPlaceholder);
    field->setFixedWidth(width);
    field->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    return field;
}

bool placeholderFits(const QLineEdit& field)
{
    // The frame and QLineEdit's own margins take a few pixels of the width.
    return field.fontMetrics().horizontalAdvance(field.placeholderText()) <= field.width() - 8;
}

} // namespace

TEST(FittedPlaceholder, ALongPlaceholderShowsWholeInASmallerSizeAndTypingBringsTheFieldsFontBack)
{
    const int wide = QFontMetrics(QuietAppearance::font(16)).horizontalAdvance(longPlaceholder) + 40;
    auto roomy = shownField(wide, 11);
    EXPECT_EQ(roomy->font().pixelSize(), 16) << "a placeholder that fits keeps the field's size";

    auto narrow = shownField(wide * 7 / 8, 11);
    const int height = narrow->sizeHint().height();
    EXPECT_LT(narrow->font().pixelSize(), 16);
    EXPECT_TRUE(placeholderFits(*narrow));
    EXPECT_EQ(height, roomy->sizeHint().height()) << "the field keeps its own font's height";

    QTest::keyClicks(narrow.get(), QStringLiteral("a"));
    EXPECT_EQ(narrow->font().pixelSize(), 16);
    narrow->clear();
    EXPECT_LT(narrow->font().pixelSize(), 16);

    // Not below the floor: there the field asks its layout for the room it needs.
    auto tight = shownField(wide / 2, 13);
    EXPECT_EQ(tight->font().pixelSize(), 13);
    EXPECT_GE(tight->sizeHint().width(), QFontMetrics(QuietAppearance::font(13)).horizontalAdvance(longPlaceholder));
}

TEST(FieldRowLayout, TheButtonsMakeWayForTheFieldsPlaceholder)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget row;
        row.setLayoutDirection(direction);
        auto* layout = new FieldRowLayout(8, &row);
        auto* field = new FittedPlaceholderLineEdit(FittedPlaceholderLineEdit::ownSizeOnly, &row);
        field->setPlaceholderText(longPlaceholder);
        auto* add = new QPushButton(QStringLiteral("Add"), &row);
        auto* choose = new QPushButton(QStringLiteral("Choose App…"), &row);
        layout->addWidget(field);
        layout->addWidget(add);
        layout->addWidget(choose);
        const int buttons = add->sizeHint().width() + choose->sizeHint().width() + 16;

        // Room for all of it: one line, the field taking what the buttons leave.
        const int wide = field->sizeHint().width() + buttons + 60;
        row.resize(wide, layout->heightForWidth(wide));
        layout->setGeometry(row.rect());
        EXPECT_EQ(field->width(), wide - buttons);
        EXPECT_EQ(add->geometry().center().y(), field->geometry().center().y());
        EXPECT_EQ(direction == Qt::LeftToRight ? choose->geometry().right() : choose->geometry().left(),
                  direction == Qt::LeftToRight ? wide - 1 : 0);

        // Too little: the field has the width, the buttons a line under it at the trailing edge.
        const int narrow = field->sizeHint().width() + buttons / 2;
        row.resize(narrow, layout->heightForWidth(narrow));
        layout->setGeometry(row.rect());
        EXPECT_EQ(field->width(), narrow);
        EXPECT_GT(add->geometry().top(), field->geometry().bottom());
        EXPECT_EQ(layout->heightForWidth(narrow), choose->geometry().bottom() + 1);
        EXPECT_EQ(direction == Qt::LeftToRight ? choose->geometry().right() : choose->geometry().left(),
                  direction == Qt::LeftToRight ? narrow - 1 : 0);
    }
}

TEST(KeyHintText, AHintLineBreaksOnlyAfterTheDotBetweenHints)
{
    const QString hints = KeyHintText::breakingBetweenHints(QStringLiteral("↑↓ Select · Return Launch · Esc Close"));
    EXPECT_EQ(hints, QStringLiteral("↑↓\u00A0Select\u00A0· Return\u00A0Launch\u00A0· Esc\u00A0Close"));
    const auto holdWholeHints = [](const QStringList& lines, int width) {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith(u'·')) << width << ": " << lines[i].toStdString();
    };
    // Wrapped at any width, each line holds whole hints.
    const QFont font = QuietAppearance::font(10.5);
    for (int width = 20; width < 300; width += 7)
        holdWholeHints(test::qtWrappedLines(hints, font, width), width);
    // So too as wrapped text, where a line holds the widest hint.
    const WrappedText wrapped(hints, font);
    for (int width = static_cast<int>(std::ceil(wrapped.widestWord())); width < 300; width += 7)
        holdWholeHints(wrapped.lines(width), width);
}

TEST(WrappedText, LinesBreakBetweenWordsAndAWordOnlyWhereNoLineHoldsIt)
{
    const QFont font = QuietAppearance::font(13.5, QFont::DemiBold);
    struct Case {
        const char16_t* text;
        const char16_t* widthOf; // the line is one pixel wider than this
        QStringList lines;
    };
    const Case cases[] = {
        {u"Профили рабочих пространств",
         u"Профили рабочих",
         {QStringLiteral("Профили рабочих"), QStringLiteral("пространств")}},
        // A Japanese phrase keeps its particle; a compound wider than the line breaks
        // between its words.
        {u"ファイル、画像、テキストをドロップ",
         u"ファイル、画像、テキストをド",
         {QStringLiteral("ファイル、画像、テキストを"), QStringLiteral("ドロップ")}},
        {u"ウインドウスイッチャー",
         u"ウインドウスイッチ",
         {QStringLiteral("ウインドウ"), QStringLiteral("スイッチャー")}},
        {u"a line\nand the next", u"a line and the next", {QStringLiteral("a line"), QStringLiteral("and the next")}},
    };
    for (const Case& c : cases) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(QString::fromUtf16(c.widthOf)) + 1;
        EXPECT_EQ(WrappedText::lines(QString::fromUtf16(c.text), font, width), c.lines)
            << QString::fromUtf16(c.text).toStdString() << " in " << width;
    }
}

// Each line after a line separator as before it: within the width, and holding every word
// that fits (not the rest of the text on one line, nor a word on each).
TEST(WrappedText, TheLinesAfterALineSeparatorFitTheWidthAndHoldWhatFits)
{
    const QFont font = QuietAppearance::font(11);
    const QFontMetricsF metrics(font);
    constexpr qreal width = 360;
    const QChar separator = QChar::LineSeparator;
    const QString texts[] = {
        u"Alt+Tab is not active: the desktop did not accept it (used by another application)"_qs + separator
            + u"Another program holds it, often the window manager. Free it there (the README shows how for "
              u"common ones), then turn the module off and on again, or record another shortcut."_qs,
        u"1. Expand the tray so the vertical | separator is visible."_qs + separator
            + u"2. The icons on the far side of | from the chevron are the ones hidden; the panel decides the order "
              u"of its icons."_qs
            + separator + u"3. Click the chevron to collapse those icons out of sight."_qs,
        u"Alt+Tab ไม่ทำงาน: เดสก์ท็อปไม่ยอมรับปุ่มลัดนี้ (ถูกใช้โดยแอปอื่น)"_qs + separator
            + u"โปรแกรมอื่นจับปุ่มลัดนี้ไว้ ส่วนมากคือตัวจัดการหน้าต่าง ให้ปลดจากที่นั่น "
              u"(README บอกวิธีสำหรับตัวที่ใช้กันทั่วไป) แล้วปิดและเปิดโมดูลใหม่ หรือบันทึกปุ่มลัดอื่น"_qs,
    };
    const auto letters = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QStringList lines = WrappedText::lines(text, font, width);
        EXPECT_EQ(letters(lines.join(QString())), letters(text)) << "every letter, in order";
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(lines[i]), width) << lines[i].toStdString();
            if (i + 1 == lines.size() || text.contains(lines[i] + separator))
                continue;
            // The next line's first word did not fit on this one.
            const QList<LineBreak> next = lineBreaks(lines[i + 1]);
            const QString word = next.isEmpty() ? lines[i + 1] : lines[i + 1].left(next.first().position).trimmed();
            const QString joined =
                text.contains(lines[i] + QLatin1Char(' ')) ? lines[i] + QLatin1Char(' ') + word : lines[i] + word;
            EXPECT_GT(metrics.horizontalAdvance(joined), width)
                << lines[i].toStdString() << " / " << word.toStdString();
        }
    }
}

TEST(WrappedText, AWordWiderThanALineBreaksAnywhereItsLinesFit)
{
    const QFont font = QuietAppearance::font(13.5, QFont::DemiBold);
    const QString word = QStringLiteral("Zwischenablageverlauf");
    const qreal width = QFontMetricsF(font).horizontalAdvance(word) / 2;
    const QStringList lines = WrappedText::lines(word, font, width);
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), word);
    for (const QString& line : lines)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), width) << line.toStdString();
}

TEST(WrappedText, TheLastOfCappedLinesHoldsTheRestElided)
{
    const QFont font = QuietAppearance::font(12);
    const QString text =
        QStringLiteral("デスクトップ間でファイルをドラッグするための一時的なフローティングドロップゾーン");
    const WrappedText wrapped(text, font);
    const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("デスクトップ間でファイルを")) + 1;
    const QStringList all = wrapped.lines(width);
    ASSERT_GT(all.size(), 2);
    const QStringList capped = wrapped.lines(width, 2);
    ASSERT_EQ(capped.size(), 2);
    EXPECT_EQ(capped[0], all[0]);
    EXPECT_TRUE(capped[1].endsWith(u'…'));
    // The rest as written: nothing put between its lines.
    EXPECT_TRUE(text.mid(all[0].size()).startsWith(capped[1].chopped(1))) << capped[1].toStdString();
}

TEST(QuietLabel, AWrappedLabelAsksForItsWidestWordAtLeast)
{
    QuietLabel label(QStringLiteral("Профили рабочих пространств"), 13.5, QFont::DemiBold, &QuietAppearance::primary);
    label.setWordWrap(true);
    const int widest =
        static_cast<int>(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(QStringLiteral("пространств"))));
    EXPECT_EQ(label.minimumSizeHint().width(), widest);
    EXPECT_EQ(label.heightForWidth(widest), 3 * label.fontMetrics().lineSpacing());
}
