// Editors and viewers of user text hold a long line in pieces: they answer at once
// whatever one line holds, the pieces' joins are nothing the user can see, type over or
// copy, and an edit that writes pieces anew scrolls to the cursor as any edit does.

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextPieces.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "support/SanitizerBuild.hpp"
#include "support/ThreadCpuTime.hpp"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qm;

namespace {

constexpr qsizetype piece = TextPieces::pieceLength;

struct ToastOnOneScreen {
    LocalizationManager texts{AppLanguage::en};
    FakeScreens screens;
    FakePanelWindowing windowing;
    SoftWarningToastManager manager{screens, windowing, texts};
    ToastOnOneScreen() { screens.setScreens({ScreenInfo{"screen", {0, 0, 1280, 800}, {0, 0, 1280, 800}}}); }
};

// The calling thread's own time for `work`, whatever else the machine runs.
double cpuMillisecondsOf(const std::function<void()>& work)
{
    const double start = test::threadCpuMs();
    work();
    return test::threadCpuMs() - start;
}

// How much of the document its layout has laid out: Qt lays a block out whole, so this is
// what showing or editing the text costs, whatever its length.
qsizetype laidOutLength(const QTextDocument& document)
{
    qsizetype length = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.layout() && block.layout()->lineCount() > 0)
            length += block.length();
    return length;
}

qsizetype longestBlock(const QTextDocument& document)
{
    qsizetype longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max<qsizetype>(longest, block.length() - 1);
    return longest;
}

// "abc…z" over and over: whatever a key removes or where it types shows.
QString letters(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(char16_t(u'a' + i % 26));
    return text;
}

// What a paste, a key or a text shown lays out is the pieces in view where it began and
// where it ended, a few of them, whatever one line holds: so the editor answers at once
// (bench/long_text_bench times it).
TEST(PiecedPlainTextEdit, AMegabyteOnOneLineLeavesTheEditorAnsweringWithinASecond)
{
    constexpr qsizetype laidOutAtMost = 8 * piece;
    const QString dataUrl = QStringLiteral("data:image/png;base64,")
        + QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg")
              .repeated(16'000);
    const QString chinese = QStringLiteral("快速笔记把想法留在这里稍后再整理").repeated(100'000);
    const QString lines = (QString(63, u'm') + u'\n').repeated(24'000);
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {{"a data URL", dataUrl}, {"a line of Chinese", chinese}, {"many short lines", lines}};
    ToastOnOneScreen toast;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.text.size(), TextLimits::longText);
        const QString kept = c.text.first(TextLimits::fittingLength(c.text, TextLimits::longText));

        LimitedPlainTextEdit editor(TextLimits::longText, toast.manager);
        editor.resize(440, 400);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::clipboard()->setText(c.text);
        editor.paste();
        editor.repaint();
        EXPECT_LE(laidOutLength(*editor.document()), laidOutAtMost) << "pasted";
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QTest::keyClick(&editor, Qt::Key_X);
        editor.repaint();
        EXPECT_LE(laidOutLength(*editor.document()), laidOutAtMost) << "a key at its end";
        EXPECT_EQ(editor.text(), kept.chopped(1) + u'x');
        EXPECT_LE(longestBlock(*editor.document()), piece);

        PiecedPlainTextEdit viewer;
        viewer.setReadOnly(true);
        viewer.resize(440, 400);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        viewer.setText(c.text);
        viewer.repaint();
        EXPECT_LE(laidOutLength(*viewer.document()), laidOutAtMost) << "shown";
        EXPECT_LE(longestBlock(*viewer.document()), piece);
        EXPECT_EQ(viewer.text(), c.text);
    }
}

// A page at its limit asks at each key how long its text is: the answer costs what a page
// of a few lines costs, however many lines it holds (half a million of one character
// took 127 ms a key when every line was looked at). Timed in the UI thread's own time,
// which other programs on the machine do not lengthen.
TEST(PiecedPlainTextEdit, AFullPageRefusesAKeyAsFastWhateverItsNumberOfLines)
{
    ToastOnOneScreen toast;
    const auto refusal = [&](qsizetype lines) {
        const QString text = QStringLiteral("x\n").repeated(lines);
        LimitedPlainTextEdit editor(text.size(), toast.manager);
        editor.resize(440, 400);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setText(text);
        editor.moveCursor(QTextCursor::End);
        editor.repaint();
        double fastest = std::numeric_limits<double>::max();
        for (int key = 0; key < 3; ++key)
            fastest = std::min(fastest, cpuMillisecondsOf([&] { QTest::keyClick(&editor, Qt::Key_A); }));
        EXPECT_EQ(editor.text(), text) << "refused";
        return fastest;
    };
    const double few = refusal(TextLimits::longText / 40);
    const double many = refusal(TextLimits::longText / 2);
    EXPECT_LT(many, std::max(4 * few, 5.0 * test::sanitizerSlowdown))
        << "twenty times the lines: " << few << " ms, then " << many << " ms";
}

TEST(PiecedPlainTextEdit, AJoinIsNoCharacterToKeysPastesOrCopies)
{
    // Two and a half pieces of letters, no space: each piece is exactly full.
    const QString line = letters(piece * 5 / 2);
    const int join = static_cast<int>(piece); // the first piece's end; its join follows
    const int afterJoin = join + 1;           // the second piece's start
    const auto keys = [](std::vector<Qt::Key> keys) {
        return [keys](PiecedPlainTextEdit& editor) {
            for (const Qt::Key key : keys)
                QTest::keyClick(&editor, key);
        };
    };
    struct Case {
        const char* name;
        int at;
        int selectedTo;
        std::function<void(PiecedPlainTextEdit&)> act;
        QString expected;
    };
    const QString x = QStringLiteral("x");
    const Case cases[] = {
        {"Backspace at a piece's start takes the character before it", afterJoin, -1, keys({Qt::Key_Backspace}),
         QString(line).remove(join - 1, 1)},
        {"Delete at a piece's end takes the character after it", join, -1, keys({Qt::Key_Delete}),
         QString(line).remove(join, 1)},
        {"Right at a piece's end steps over one character", join, -1, keys({Qt::Key_Right, Qt::Key_X}),
         QString(line).insert(join + 1, x)},
        {"Left at a piece's start steps back over one", afterJoin, -1, keys({Qt::Key_Left, Qt::Key_X}),
         QString(line).insert(join - 1, x)},
        {"Return in a later piece breaks the line once", afterJoin + 10, -1, keys({Qt::Key_Return}),
         QString(line).insert(join + 10, u'\n')},
        {"typing into a full piece keeps every piece short", join, -1, keys({Qt::Key_X}),
         QString(line).insert(join, x)},
        {"a paste over a join replaces what it covers", join - 5, afterJoin + 5,
         [](PiecedPlainTextEdit& editor) {
             QApplication::clipboard()->setText(QStringLiteral("--"));
             editor.paste();
         },
         QString(line).replace(join - 5, 10, QStringLiteral("--"))},
        {"emptying a piece leaves no blank line", afterJoin, afterJoin + static_cast<int>(piece),
         keys({Qt::Key_Delete}), QString(line).remove(join, piece)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecedPlainTextEdit editor;
        editor.setText(line);
        ASSERT_EQ(editor.document()->blockCount(), 3);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(c.at);
        if (c.selectedTo >= 0)
            cursor.setPosition(c.selectedTo, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        c.act(editor);
        EXPECT_EQ(editor.text(), c.expected);
        EXPECT_LE(longestBlock(*editor.document()), piece);
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            EXPECT_FALSE(block.length() == 1 && TextPieces::continuesLine(block)) << "an empty piece";
        editor.undo();
        EXPECT_EQ(editor.text(), line) << "one undo step";
    }

    // A copy across a join has exactly the characters selected.
    PiecedPlainTextEdit viewer;
    viewer.setReadOnly(true);
    viewer.setText(line);
    QTextCursor selection = viewer.textCursor();
    selection.setPosition(join - 2);
    selection.setPosition(afterJoin + 2, QTextCursor::KeepAnchor);
    viewer.setTextCursor(selection);
    viewer.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), line.mid(join - 2, 4));
}

TEST(PiecedPlainTextEdit, AnEditThatRewritesPiecesEndsWithTheCursorInViewAndEveryLineInReach)
{
    struct Case {
        const char* name;
        QString text;
        std::function<void(PiecedPlainTextEdit&)> before;
        std::function<void(PiecedPlainTextEdit&)> act;
    };
    const Case cases[] = {
        {"a paste over part of a long line seen at its end", letters(piece * 5 / 2),
         [](PiecedPlainTextEdit& editor) {
             QTextCursor cursor = editor.textCursor();
             cursor.setPosition(piece / 2);
             cursor.setPosition(piece * 2, QTextCursor::KeepAnchor);
             editor.setTextCursor(cursor);
             editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
         },
         [](PiecedPlainTextEdit& editor) {
             QApplication::clipboard()->setText(letters(piece * 3));
             editor.paste();
         }},
        {"a key past a full piece on the last line in view", letters(piece),
         [](PiecedPlainTextEdit& editor) { editor.moveCursor(QTextCursor::End); },
         [](PiecedPlainTextEdit& editor) { QTest::keyClick(&editor, Qt::Key_X); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecedPlainTextEdit editor;
        editor.resize(300, 200);
        editor.setText(c.text);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        c.before(editor);
        c.act(editor);
        EXPECT_TRUE(editor.viewport()->rect().contains(editor.cursorRect())) << "the cursor in view";
        const QScrollBar* bar = editor.verticalScrollBar();
        EXPECT_EQ(bar->maximum() + bar->pageStep(), editor.document()->lineCount()) << "a scroll range over every line";
    }
}

} // namespace
