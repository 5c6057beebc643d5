// Which way texts and symbols read in a right-to-left UI: a text of ours in the UI's
// direction on every line of it, what the user wrote in its own, and the symbols that
// point along the text mirrored.

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "app/UI/DesignSystem/WrappedText.hpp"
#include "app/ui/support/Ink.hpp"

#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// A label alone in a window laid out `direction`, `width` wide; shown.
struct ShownLabel {
    ShownLabel(const QString& text, Qt::LayoutDirection direction, int width, bool ownDirection = false)
    {
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        label = new QuietLabel(text, 13, QFont::Normal, &QuietAppearance::primary, &window);
        label->setWordWrap(true);
        label->setOwnDirection(ownDirection);
        column->addWidget(label);
        column->addStretch(1);
        window.setFixedWidth(width);
        window.resize(width, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The words of one of its lines as they stand, by their widths.
    QList<int> lineRuns(int line)
    {
        const int step = label->fontMetrics().lineSpacing();
        const QImage drawn = window.grab(label->geometry()).toImage();
        return inkRuns(drawn, QRect(0, line * step, drawn.width(), step));
    }

    QWidget window;
    QuietLabel* label = nullptr;
};

std::string widths(const QList<int>& runs)
{
    QStringList shown;
    for (int run : runs)
        shown << QString::number(run);
    return shown.join(QLatin1Char(' ')).toStdString();
}

int advance(const QString& text) { return QFontMetrics(QuietAppearance::font(13)).horizontalAdvance(text); }

// The words of `text` drawn on one line as a paragraph `direction`, by their widths.
QList<int> runsDrawn(const QString& text, Qt::LayoutDirection direction)
{
    const QFont font = QuietAppearance::font(13);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.lineSpacing(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setLayoutDirection(direction);
    painter.drawText(QRectF(image.rect()), Qt::AlignCenter, text);
    painter.end();
    return inkRuns(image, image.rect());
}

QImage symbolPainted(const QString& name, Qt::LayoutDirection direction)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QuietSymbol::paint(painter, QRectF(image.rect()), name, 16, Qt::black, direction);
    return image;
}

// The files of the icon theme in use, by name without extension.
QSet<QString> themeIconNames()
{
    QSet<QString> names;
    (void)symbolIcon(QStringLiteral("chevron.right")); // settles the theme
    for (const QString& base : QIcon::themeSearchPaths()) {
        const QString folder = QDir(base).filePath(QIcon::themeName());
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QString name = QFileInfo(it.next()).completeBaseName();
            name.remove(QStringLiteral(".symbolic"));
            names.insert(name);
        }
    }
    return names;
}

} // namespace

// "One Thing في شريط القوائم" starts with a Latin word, and is ours: in Arabic it reads
// from the right all the same, as the same words in their visual order read left to
// right. A line that starts with a Latin word after a wrap likewise.
TEST(ReadingDirection, ATextOfOursReadsInTheUIsDirectionOnEveryLine)
{
    const QString arabicLine = QStringLiteral("شريط القوائم");
    const QString latinFirst = QStringLiteral("One Thing في");
    const QString visualOrder = QStringLiteral("في One Thing");
    struct Case {
        const char* name;
        QString text;
        int line;
    };
    const Case cases[] = {
        {"one line", latinFirst, 0},
        {"the second line of a wrapped text", arabicLine + u' ' + latinFirst, 1},
    };
    const int width = std::max(advance(arabicLine), advance(latinFirst)) + 4;
    const QList<int> readFromTheRight = runsDrawn(visualOrder, Qt::LeftToRight);
    ASSERT_EQ(readFromTheRight.size(), 3) << "the words stand apart";
    ASSERT_FALSE(sameRuns(readFromTheRight, runsDrawn(latinFirst, Qt::LeftToRight)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownLabel shown(c.text, Qt::RightToLeft, width);
        ASSERT_EQ(WrappedText::lines(c.text, shown.label->font(), width).value(c.line), latinFirst);
        EXPECT_TRUE(sameRuns(shown.lineRuns(c.line), readFromTheRight))
            << "shown " << widths(shown.lineRuns(c.line)) << ", read from the right " << widths(readFromTheRight);
    }
}

// "Hello, world!" in an Arabic UI keeps its exclamation mark last.
TEST(ReadingDirection, WhatTheUserWroteKeepsItsOwnDirection)
{
    const QString text = QStringLiteral("Hello, world!");
    const int width = advance(text) + 20;
    ShownLabel own(text, Qt::RightToLeft, width, true);
    const QList<int> asWritten = runsDrawn(text, Qt::LeftToRight);
    ASSERT_FALSE(sameRuns(asWritten, runsDrawn(text, Qt::RightToLeft))) << "the mark moves in a right-to-left line";
    EXPECT_EQ(own.label->textDirection(), Qt::LeftToRight);
    EXPECT_TRUE(sameRuns(own.lineRuns(0), asWritten))
        << "shown " << widths(own.lineRuns(0)) << ", as written " << widths(asWritten);
    // It still stands on the UI's side.
    const QRect ink = inkBounds(own.window.grab(own.label->geometry()).toImage());
    EXPECT_GT(ink.left(), width - advance(text) - 8);
}

// Undo points back to the right in Arabic; a symbol that merely holds a chevron in its
// name ("</>") does not turn.
TEST(ReadingDirection, SymbolsThatReadAlongTheTextMirrorAndNoOthers)
{
    struct Case {
        const char* symbol;
        bool mirrors;
    };
    const Case cases[] = {
        {"chevron.right", true},
        {"chevron.left.circle", true},
        {"arrow.uturn.backward", true},
        {"arrow.uturn.forward", true},
        {"arrow.up.right", true},
        {"chevron.left.forwardslash.chevron.right", false},
        {"doc.on.doc", false},
        {"arrow.clockwise", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const QString name = QString::fromLatin1(c.symbol);
        const QImage leftToRight = symbolPainted(name, Qt::LeftToRight);
        ASSERT_NE(leftToRight, leftToRight.mirrored(true, false)) << "a symbol that looks the same either way";
        EXPECT_EQ(symbolPainted(name, Qt::RightToLeft), c.mirrors ? leftToRight.mirrored(true, false) : leftToRight);
        EXPECT_EQ(QuietSymbol::mirrorsInRightToLeft(name), c.mirrors);
    }
}

// The desktop's icon theme draws some icons the other way round for right-to-left text
// ("edit-undo-symbolic-rtl"): the symbols drawn with them mirror.
TEST(ReadingDirection, EverySymbolTheThemeDrawsTheOtherWayForRightToLeftMirrors)
{
    const QSet<QString> files = themeIconNames();
    if (files.isEmpty())
        GTEST_SKIP() << "no icon theme on this machine";
    QStringList turning;
    for (const QString& symbol : knownSymbolNames()) {
        for (const QString& icon : symbolIconNames(symbol)) {
            if (!files.contains(icon))
                continue;
            QString base = icon;
            const bool symbolic = base.endsWith(QStringLiteral("-symbolic"));
            if (symbolic)
                base.chop(9);
            if (files.contains(icon + QStringLiteral("-rtl"))
                || (symbolic && files.contains(base + QStringLiteral("-rtl-symbolic"))))
                turning << symbol;
            break; // the icon drawn is the first the theme has
        }
    }
    ASSERT_TRUE(turning.contains(QStringLiteral("chevron.right")));
    for (const QString& symbol : turning)
        EXPECT_TRUE(QuietSymbol::mirrorsInRightToLeft(symbol)) << symbol.toStdString();
}
