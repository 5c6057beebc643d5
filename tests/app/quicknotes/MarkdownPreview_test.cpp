// The preview: which line is what, inline Markdown inside a line only, and the laid-out
// document the view shows.

#include "app/App/TextPieces.hpp"
#include "app/Modules/QuickNotes/MarkdownInlineRenderer.hpp"
#include "app/Modules/QuickNotes/MarkdownLine.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewDocument.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <gtest/gtest.h>

#include "support/WaitUntil.hpp"

using namespace qm;
using Style = MarkdownLine::Style;

namespace {

// A run of text with the format it was laid out in.
struct TextRun {
    QString text;
    QTextCharFormat format;
};

// Gives one entry per fragment, in text order. A fragment is a stretch of characters sharing one
// format, so a piece is a run of its own only where its format differs from its neighbours'. An
// empty block gives an empty list, so callers that index the result or take last() need a block
// with text.
QList<TextRun> runs(const QTextBlock& block)
{
    QList<TextRun> result;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        result << TextRun{it.fragment().text(), it.fragment().charFormat()};
    return result;
}

// One line rendered inline into a fresh document.
QList<TextRun> renderInline(const QString& piece)
{
    // Shared by all calls, so later lines go through a renderer that has already handled others,
    // and any state left behind by one would show in the next.
    static MarkdownInlineRenderer renderer;
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat base;
    // The size is set in pixels because pixels() reads that property back; the tests compare it
    // with this 13.
    base.setProperty(QTextFormat::FontPixelSize, 13);
    renderer.append(cursor, piece, base, Qt::red);
    // A mark taken as block syntax would start a second block, and the runs returned below come
    // from the first one only.
    EXPECT_EQ(document.blockCount(), 1) << piece.toStdString();
    return runs(document.begin());
}

// intProperty() gives 0 when the property is not set, so a format sized only in points fails the
// comparisons.
int pixels(const QTextCharFormat& format) { return format.intProperty(QTextFormat::FontPixelSize); }

// Drops the formats and keeps the text. The tests compare it before they index into the runs.
QString plain(const QList<TextRun>& list)
{
    QString text;
    for (const TextRun& run : list)
        text += run.text;
    return text;
}

// A prefix counts only at the very start of the line and takes exactly one space with it: "-  two
// spaces" leaves " two spaces", while "  - indented" stays body text. Four hash marks match no
// heading and keep all their characters.
TEST(MarkdownLine, PrefixesChooseTheStyleInOrder)
{
    struct Case {
        const char* line;
        Style style;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"# Title", Style::heading1, "Title"},
        {"## Part", Style::heading2, "Part"},
        {"### Small", Style::heading3, "Small"},
        {"#### Four marks", Style::body, "#### Four marks"},
        {"#NoSpace", Style::body, "#NoSpace"},
        {"- item", Style::bullet, "item"},
        {"* item", Style::bullet, "item"},
        {"-  two spaces", Style::bullet, " two spaces"},
        {"  - indented", Style::body, "  - indented"},
        {"+ plus", Style::body, "+ plus"},
        {"", Style::spacer, ""},
        {" \t ", Style::spacer, ""},
        {"1. numbered", Style::body, "1. numbered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const MarkdownLine parsed = MarkdownLine::classify(line);
        EXPECT_EQ(parsed.style, c.style);
        EXPECT_EQ(parsed.text.toString(), QString::fromUtf8(c.text));
    }
}

TEST(MarkdownLine, SplitsAtEveryNewlineCharacterAndKeepsTheEnds)
{
    auto split = [](const QString& text) {
        QStringList lines;
        // Each line is a view, so it is copied into a string of its own before the list leaves the
        // lambda.
        for (QStringView line : MarkdownLine::split(text))
            lines << line.toString();
        return lines;
    };
    // Carriage return and line feed each end a line, so "a\r\nb" has an empty line in the middle.
    // Three newlines in the next text make four lines, and an empty text is still one empty line.
    EXPECT_EQ(split("a\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(split("\na\n\n"), (QStringList{"", "a", "", ""}));
    EXPECT_EQ(split(QStringLiteral("a\u2028b\u0085c\vd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(split(""), (QStringList{""}));
}

TEST(MarkdownInline, BlockSyntaxInsideALineStaysAsTyped)
{
    // Each would open a block of its own for a Markdown parser; inside a line it is text,
    // while the inline marks after it still work.
    struct Case {
        const char* typed;
        const char* shown;
    };
    // In " * star item *x*" the first star has a space after it and stays, while the pair around x
    // goes. Leading spaces and tabs must survive too, even the four that would start a code block.
    const std::vector<Case> cases = {
        {"> a quote with *stars*", "> a quote with stars"},
        {"1. first *point*", "1. first point"},
        {"12) twelfth *x*", "12) twelfth x"},
        {"#### four *marks*", "#### four marks"},
        {"    indented `code`", "    indented code"},
        {"  - item with _emphasis_", "  - item with emphasis"},
        {" * star item *x*", " * star item x"},
        {"+ plus *x*", "+ plus x"},
        {"***", "***"},
        {"_ _ _", "_ _ _"},
        {"```js", "```js"},
        {"~~~ x", "~~~ x"},
        {"[ref]: https://example.org", "[ref]: https://example.org"},
        {"- [ ] a task *x*", "- [ ] a task x"},
        {"\t# tab heading *x*", "\t# tab heading x"},
        {"<div>kept</div> *y*", "<div>kept</div> y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(plain(renderInline(QString::fromUtf8(c.typed))), QString::fromUtf8(c.shown));
    }
}

TEST(MarkdownInline, InlineSyntaxKeepsOnlyCharacterFormats)
{
    const QList<TextRun> strong = renderInline(QStringLiteral("a **bold** word"));
    ASSERT_EQ(plain(strong), "a bold word");
    // The text splits into "a ", "bold" and " word", so the marked word is run 1. In the link line
    // below, the runs are "see ", "docs", " and " and "this", which puts the link at 1 and the
    // emphasis at 3.
    EXPECT_EQ(strong[1].text, "bold");
    EXPECT_GE(strong[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(pixels(strong[1].format), 13) << "the line's size stays";

    const QList<TextRun> code = renderInline(QStringLiteral("run `make` now"));
    ASSERT_EQ(plain(code), "run make now");
    EXPECT_TRUE(code[1].format.fontFixedPitch());
    EXPECT_EQ(pixels(code[1].format), 13);
    // A point size beside the pixel size would leave the run with two sizes.
    EXPECT_FALSE(code[1].format.hasProperty(QTextFormat::FontPointSize));

    const QList<TextRun> link = renderInline(QStringLiteral("see [docs](https://example.org) and *this*"));
    ASSERT_EQ(plain(link), "see docs and this");
    EXPECT_EQ(link[1].format.anchorHref(), "https://example.org");
    // Red is the last argument renderInline() hands to append(), so the link colour comes from the
    // caller.
    EXPECT_EQ(link[1].format.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(link[3].format.fontItalic());

    // Strike marks vanish, the entity is decoded and an image is replaced by its alternative text.
    // HTML tags, in the next check, are shown as typed.
    EXPECT_EQ(plain(renderInline(QStringLiteral("~~gone~~ &amp; ![a cat](cat.png)"))), "gone & a cat");
    EXPECT_EQ(plain(renderInline(QStringLiteral("<b>not html</b>"))), "<b>not html</b>");
    EXPECT_EQ(plain(renderInline(QStringLiteral("  spaced *out*  "))), "  spaced out  ");
    EXPECT_EQ(plain(renderInline(QStringLiteral("plain line, no marks: 3 < 4"))), "plain line, no marks: 3 < 4");
}

// One document and one builder serve a whole test, so each build has to replace what the last one
// left; the table of underscores and code checks for a single block after every case.
struct PreviewDocument : ::testing::Test {
    QTextDocument document;
    MarkdownPreviewDocument builder;
    const MarkdownPreviewDocument::Look look{Qt::black, Qt::darkYellow, Qt::blue, Qt::LeftToRight};

    QList<QTextBlock> blocks(const QString& text)
    {
        // The blocks returned are handles into the document, not copies, so they are to be read
        // before the next build.
        builder.build(document, text, look);
        QList<QTextBlock> list;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            list << block;
        return list;
    }
};

TEST_F(PreviewDocument, EachLineIsABlockInItsStyle)
{
    const auto list = blocks("# Big\n## Mid\n### Small\n- **item**\n\nbody");
    ASSERT_EQ(list.size(), 6);
    // Takes the last run because a bullet line begins with its mark and gap. The block must not be
    // empty, which is why the blank line is never passed here.
    auto font = [](const QTextBlock& block) { return runs(block).last().format; };
    EXPECT_EQ(list[0].text(), "Big");
    EXPECT_EQ(pixels(font(list[0])), 18);
    EXPECT_EQ(font(list[0]).fontWeight(), QFont::Bold);
    EXPECT_EQ(pixels(font(list[1])), 16);
    EXPECT_EQ(font(list[1]).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(pixels(font(list[2])), 14);
    EXPECT_EQ(font(list[2]).fontWeight(), QFont::DemiBold);

    const QList<TextRun> bullet = runs(list[3]);
    ASSERT_EQ(bullet.size(), 3);
    EXPECT_EQ(bullet[0].text, "•");
    EXPECT_EQ(bullet[0].format.foreground().color(), QColor(Qt::darkYellow));
    EXPECT_EQ(bullet[1].text, " ") << "the gap";
    EXPECT_EQ(bullet[2].text, "item");
    EXPECT_GE(bullet[2].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(pixels(bullet[2].format), 13);
    // The margin has to hold the bullet as well as the gap. It shifts the whole block, and the
    // equal negative indent pulls the first line back to the edge, so wrapped lines start under
    // the item's text.
    EXPECT_GT(list[3].blockFormat().leftMargin(), MarkdownPreviewDocument::bulletGap);
    EXPECT_EQ(list[3].blockFormat().textIndent(), -list[3].blockFormat().leftMargin()) << "wrapped text hangs";

    EXPECT_TRUE(list[4].text().isEmpty());
    // A blank line has no text to give it a height, so the height is fixed in the block format.
    EXPECT_EQ(list[4].blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_EQ(list[4].blockFormat().lineHeight(), MarkdownPreviewDocument::spacerHeight);
    EXPECT_EQ(pixels(font(list[5])), 13);

    // Spacing goes below every block but the last, so nothing is added after the end of the text.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].blockFormat().bottomMargin(), MarkdownPreviewDocument::lineSpacing);
    EXPECT_EQ(list[5].blockFormat().bottomMargin(), 0);
}

TEST_F(PreviewDocument, UnderscoresEmphasiseAndCodeAfterALinkIsMonospaced)
{
    struct Case {
        const char* line;
        const char* piece; // the run to look at
        bool italic;
        bool monospaced;
    };
    // In most of the code cases a link comes first, in body, heading and bullet lines, so a format
    // left over from the link would show in the code run.
    const std::vector<Case> cases = {
        {"an _emphasised_ word", "emphasised", true, false},
        {"- a _bullet_ too", "bullet", true, false},
        {"run `make` now", "make", false, true},
        {"see [docs](https://example.org) then `make`", "make", false, true},
        {"[docs](https://example.org)`make`", "make", false, true},
        {"https://example.org and `make`", "make", false, true},
        {"## [docs](https://example.org) `make`", "make", false, true},
        {"- [a link](https://example.org) `code` after", "code", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto list = blocks(QString::fromUtf8(c.line));
        ASSERT_EQ(list.size(), 1);
        std::optional<TextRun> found;
        // Only a run whose text equals the piece exactly is accepted; one merged with its
        // neighbours leaves found empty.
        for (const TextRun& run : runs(list[0]))
            if (run.text == QString::fromUtf8(c.piece))
                found = run;
        ASSERT_TRUE(found) << "no run of its own";
        const QFont font = found->format.font();
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_FALSE(font.underline());
        // QFontInfo describes the font really chosen, so a fixed-pitch hint on a family that
        // resolves to a proportional font does not pass.
        EXPECT_EQ(QFontInfo(font).fixedPitch(), c.monospaced) << font.toString().toStdString();
    }
}

TEST_F(PreviewDocument, CarriageReturnLineFeedGivesAnEmptyLineBetween)
{
    // Three newline characters make four lines: "one", an empty one, "two" and another empty one.
    const auto list = blocks("one\r\ntwo\n");
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].text(), "one");
    EXPECT_TRUE(list[1].text().isEmpty());
    EXPECT_EQ(list[2].text(), "two");
    EXPECT_TRUE(list[3].text().isEmpty()) << "a trailing blank line is kept";
}

TEST_F(PreviewDocument, RightToLeftHangsTheBulletOnTheRight)
{
    // Built directly because blocks() uses the fixture's left-to-right look.
    builder.build(document, QStringLiteral("- بند"), {Qt::black, Qt::darkYellow, Qt::blue, Qt::RightToLeft});
    const QTextBlockFormat format = document.begin().blockFormat();
    EXPECT_EQ(format.layoutDirection(), Qt::RightToLeft);
    EXPECT_GT(format.rightMargin(), 0);
    EXPECT_EQ(format.leftMargin(), 0);
}

TEST(MarkdownPreviewContent, ABlankNoteShowsTheEmptyStateAndTextShowsTheDocument)
{
    MarkdownPreviewContent preview;
    EXPECT_TRUE(preview.showsEmptyState());
    preview.setText(QStringLiteral(" \n \t\n"));
    EXPECT_TRUE(preview.showsEmptyState());
    preview.setText(QStringLiteral("# Plan\n- ship"));
    EXPECT_FALSE(preview.showsEmptyState());
    // Lines follow a slice of time at a time, and a busy machine may end a slice early.
    ASSERT_TRUE(qm::test::waitUntil([&] { return !preview.isLayingOut(); }));
    // The bullet and its gap are characters in the document, so they appear in its plain text as
    // well.
    EXPECT_EQ(preview.view()->toPlainText(), "Plan\n• ship");
    EXPECT_TRUE(preview.view()->isReadOnly());
    EXPECT_TRUE(preview.view()->textInteractionFlags() & Qt::TextSelectableByMouse);
    preview.setText({});
    EXPECT_TRUE(preview.showsEmptyState());
}

TEST(MarkdownPreviewContent, AFocusedPreviewShowsNoCaretYetCopiesWhatIsSelected)
{
    MarkdownPreviewContent preview;
    preview.resize(300, 200);
    preview.setText(QStringLiteral("Plan"));
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QTextEdit* view = preview.view();
    // Activating the window may already have focused the view, and the reference picture has to be
    // taken without focus.
    view->clearFocus();
    const QImage unfocused = view->viewport()->grab().toImage();
    view->setFocus(Qt::MouseFocusReason);
    // Without this check two equal pictures could merely mean that the view never got the focus.
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(view->viewport()->grab().toImage(), unfocused) << "no caret drawn";

    view->selectAll();
    // Emptied first, so that text copied earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Plan");
}

TEST(MarkdownPreviewContent, ALongLineShowsAtOnceAndItsPiecesFollow)
{
    // A minified file: one line, marks everywhere.
    const QString code =
        QStringLiteral("function f_1(a,b){return a*b+c[d]||`x`<y&&z~w;}var _q=[1,2]*3;").repeated(4'096);
    MarkdownPreviewContent preview;
    preview.resize(440, 400);
    preview.show();
    preview.setText(code);
    // Paints synchronously, before the event loop can run another slice. The text has 62
    // characters repeated 4,096 times, 253,952 in all, without a newline.
    preview.repaint();
    // Shown at once: what is laid out before the program answers again is a slice, a
    // piece at most past it (bench/long_text_bench times it).
    EXPECT_LE(preview.view()->document()->characterCount(),
              MarkdownPreviewDocument::sliceUnits + TextPieces::pieceLength + 1);
    // Shows that the bound above was measured on a partly filled document.
    EXPECT_TRUE(preview.isLayingOut());
    ASSERT_TRUE(qm::test::waitUntil([&] { return !preview.isLayingOut(); }, 60'000));
    const QTextDocument& document = *preview.view()->document();
    EXPECT_GT(document.blockCount(), 1);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length includes its closing separator, hence the one taken off.
        EXPECT_LE(block.length() - 1, TextPieces::pieceLength);
        // The text has no newline, so only the first block starts a line and each later one must
        // be marked as carrying it on.
        EXPECT_EQ(TextPieces::continuesLine(block), block != document.begin()) << "one line";
    }
}

} // namespace
