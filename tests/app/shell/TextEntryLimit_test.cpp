// A field that feeds a stored text never holds more than the store takes: typing stops
// at the limit, a paste is cut there at a character boundary, and the toast says so.
// Line fields and multi-line editors behave alike.

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreens.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qm;

namespace {

// Small enough for each case to be counted by hand, in UTF-16 units as QString counts them.
constexpr qsizetype limit = 10;

// One field of either kind over a toast of its own.
struct Field {
    // The toast refers to the members above it and the fields below report to it, so this order
    // keeps it alive until the fields are destroyed.
    LocalizationManager texts{AppLanguage::en};
    FakeScreens screens;
    FakePanelWindowing windowing;
    SoftWarningToastManager toast{screens, windowing, texts};
    // Exactly one of these two pointers is set, and the helpers below choose their branch by
    // whether line is null.
    std::unique_ptr<QLineEdit> line;
    std::unique_ptr<LimitedPlainTextEdit> editor;

    explicit Field(bool multiLine, const QString& text)
    {
        screens.setScreens({ScreenInfo{"screen", {0, 0, 1280, 800}, {0, 0, 1280, 800}}});
        if (multiLine) {
            editor = std::make_unique<LimitedPlainTextEdit>(limit, toast);
            editor->setPlainText(text);
            // setPlainText leaves the cursor at the start, while a line field made with text has
            // it at the end; this makes both kinds begin alike.
            editor->moveCursor(QTextCursor::End);
        } else {
            line = std::make_unique<QLineEdit>(text);
            TextEntryLimit::apply(*line, limit, toast);
        }
    }
    QWidget* widget() const { return line ? static_cast<QWidget*>(line.get()) : editor.get(); }
    QString text() const { return line ? line->text() : editor->toPlainText(); }
    int cursor() const { return line ? line->cursorPosition() : editor->textCursor().position(); }
    // A negative selectedTo means no selection. Otherwise the cursor ends at selectedTo, with the
    // anchor at position.
    void place(int position, int selectedTo = -1)
    {
        if (line) {
            line->setCursorPosition(position);
            // setSelection takes a start and a length, so selecting from 2 to 8 passes 2 and 6.
            if (selectedTo >= 0)
                line->setSelection(position, selectedTo - position);
            return;
        }
        QTextCursor c = editor->textCursor();
        c.setPosition(position);
        if (selectedTo >= 0)
            c.setPosition(selectedTo, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    }
    void paste(const QString& text)
    {
        // Goes through the application's clipboard, which all fields share, so each call replaces
        // what an earlier case left there.
        QApplication::clipboard()->setText(text);
        if (line)
            line->paste();
        else
            editor->paste();
    }
    // Compares with the full message for this limit, so a different toast, or one naming another
    // number, does not count.
    bool told() const { return toast.currentMessage() == TextEntryLimit::cutMessage(limit, toast.texts()); }
};

TEST(TextEntryLimit, TypingStopsAtTheLimitAndAPasteIsCutThereInEveryKindOfField)
{
    struct Case {
        const char* name;
        QString initial;
        int position;
        int selectedTo;
        std::function<void(Field&)> act;
        QString expected;
        int cursor;
        bool told;
    };
    // The lambda keeps just the pointer to the keys, which is fine for the string literals passed
    // below, as they live as long as the program.
    const auto type = [](const char* keys) { return [keys](Field& f) { QTest::keyClicks(f.widget(), keys); }; };
    const auto paste = [](const QString& text) { return [text](Field& f) { f.paste(text); }; };
    const QString grin = QStringLiteral("\U0001F600"); // two UTF-16 units
    // The room for a paste is the limit minus what stays in the field. Inside "abc" that is 7, so
    // "0123456" goes in after the a and the cursor ends at 1 + 7 = 8. Over the selection from 2 to
    // 8, four characters stay, so all six fit and nothing is told. One emoji fills the two units
    // left after eight, but with one unit left it is dropped whole rather than split into half a
    // surrogate pair.
    const std::vector<Case> cases = {
        {"typing up to the limit and one more", "abcdefgh", 8, -1, type("ijk"), "abcdefghij", 10, true},
        {"a paste at the end keeps its start", "abc", 3, -1, paste("0123456789"), "abc0123456", 10, true},
        {"a paste inside keeps the text after it", "abc", 1, -1, paste("0123456789"), "a0123456bc", 8, true},
        {"a paste over a selection has its room", "abcdefghij", 2, 8, paste("012345"), "ab012345ij", 8, false},
        {"a paste that fits is whole", "abc", 3, -1, paste("xyz"), "abcxyz", 6, false},
        {"a character of two units fits in two", "abcdefgh", 8, -1, paste(grin + grin), "abcdefgh" + grin, 10, true},
        {"and never in one", "abcdefghi", 9, -1, paste(grin), "abcdefghi", 9, true},
        {"nor is a letter parted from its accent", "abcdefghi", 9, -1, paste(QStringLiteral("e\u0301")), "abcdefghi", 9,
         true},
    };
    for (const bool multiLine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(multiLine ? "editor: " : "line: ") + c.name);
            // A new field for each case brings a new toast, so a message from an earlier case
            // cannot satisfy told().
            Field field(multiLine, c.initial);
            field.widget()->show();
            field.place(c.position, c.selectedTo);
            c.act(field);
            EXPECT_EQ(field.text(), c.expected);
            EXPECT_EQ(field.cursor(), c.cursor);
            EXPECT_EQ(field.told(), c.told);
        }
    }
}

TEST(TextEntryLimit, AnEditorAlsoCapsLineBreaksInputMethodsAndItsOwnInsertions)
{
    {
        Field field(true, "abcdefghij");
        field.widget()->show();
        // A line break counts as one character, so a full editor has no room for it.
        QTest::keyClick(field.widget(), Qt::Key_Return);
        EXPECT_EQ(field.text(), "abcdefghij") << "no line break past the limit";
        EXPECT_TRUE(field.told());
    }
    {
        Field field(true, "abc");
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("0123456789"));
        // Committed input method text arrives as one event rather than as key presses, so it needs
        // the same cut: 3 characters are there and 7 of the 10 go in.
        QApplication::sendEvent(field.editor.get(), &composed);
        EXPECT_EQ(field.text(), "abc0123456");
        EXPECT_TRUE(field.told());
    }
    {
        Field field(true, "abcdef");
        // Four places are left after six characters, so the placeholder is cut in its middle like
        // any other text.
        field.editor->insertWithinLimit(QStringLiteral("{{date}}"));
        EXPECT_EQ(field.text(), "abcdef{{da");
        EXPECT_TRUE(field.told());
    }
}

TEST(TextEntryLimit, ALineFieldSetFromOutsideIsCutToo)
{
    Field field(false, "");
    // setText involves no typing or pasting, yet the 13 characters are still cut to 10 and the
    // toast still tells of it.
    field.line->setText(QStringLiteral("0123456789abc"));
    EXPECT_EQ(field.text(), "0123456789");
    EXPECT_TRUE(field.told());
}

// Clipboard data is fetched anew at each read; on a busy desktop the first read can come
// back empty and a later one whole. The editor inserts what it measured, nothing else.
TEST(TextEntryLimit, AnEditorPastesOnlyTheTextItMeasured)
{
    // Imitates such a clipboard: the first read of the text is empty and each later one gives 30
    // characters, three times the limit. An editor that measured one read and inserted another
    // would overflow.
    class EmptyAtFirstRead : public QMimeData {
    public:
        QStringList formats() const override { return {QStringLiteral("text/plain")}; }

    protected:
        QVariant retrieveData(const QString& type, QMetaType) const override
        {
            if (type != QLatin1String("text/plain"))
                return {};
            return reads_++ == 0 ? QString() : QString(3 * limit, u'x');
        }

    private:
        // Mutable because retrieveData is const, yet it has to count how often it was read.
        mutable int reads_ = 0;
    };
    Field field(true, "");
    field.widget()->show();
    // The clipboard takes ownership of the data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(new EmptyAtFirstRead);
    field.editor->paste();
    // Either an empty field or a cut text is accepted; what matters is that the limit holds
    // whichever read the editor used.
    EXPECT_LE(field.text().size(), limit);
}

// Qt's own cap (32,767 characters) cuts a paste without a word, and a cut that still
// parses reads as another text: every line field of the program has a limit of its own,
// with the toast.
TEST(TextEntryLimit, EveryLineFieldOfTheProgramHasItsOwnLimit)
{
    // This test reads the program's source text instead of running it, so it needs the checkout's
    // path and stops at once without it.
    const QString root = qEnvironmentVariable("QM_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty()) << "QM_SOURCE_DIR names the checkout (CTest sets it)";
    // "name = new QLineEdit(", "name(new QLineEdit(": the field's name. The one line field
    // of the program's own is a QLineEdit too, made and limited the same way.
    static const QRegularExpression made(
        QStringLiteral(R"(([\w.>-]+)\s*(?:=\s*|\(\s*)new\s+(?:QLineEdit|FittedPlaceholderLineEdit)\b)"));
    // Finds line fields the pattern above cannot tie to a name: those made with make_unique, and
    // other classes derived from QLineEdit. They are refused outright, so a new subclass has to be
    // added to both patterns.
    static const QRegularExpression otherwise(QStringLiteral(
        R"(make_unique<(?:QLineEdit|FittedPlaceholderLineEdit)>|(?:class|struct)\s+(?!FittedPlaceholderLineEdit\b)\w+[^;{]*public\s+QLineEdit\b)"));
    bool sawAField = false;
    QDirIterator files(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.hpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        // Drops the root and the slash after it, leaving a path relative to the checkout for the
        // failure messages.
        const std::string where = path.mid(root.size() + 1).toStdString();
        EXPECT_FALSE(otherwise.match(code).hasMatch()) << where << ": a line field made another way";
        for (const QRegularExpressionMatch& field : made.globalMatch(code)) {
            sawAField = true;
            // The captured name may contain a dot or an arrow, so it is escaped before it goes
            // into the new pattern. The optional star accepts a pointer dereferenced in the call,
            // and the call has to be in the same file as the field.
            const QString limited = QStringLiteral(R"(TextEntryLimit::apply\(\*?\s*%1\s*,)")
                                        .arg(QRegularExpression::escape(field.captured(1)));
            EXPECT_TRUE(code.contains(QRegularExpression(limited))) << where << ": " << field.captured(1).toStdString();
        }
    }
    // With a wrong root or a pattern that matches nothing, the loop would pass without checking
    // anything; this makes that a failure.
    EXPECT_TRUE(sawAField) << "the sources were read";
}

} // namespace

TEST(TextEntryLimit, TheMessageSpeaksTheUILanguageWithItsNumbers)
{
    struct Row {
        AppLanguage language;
        qsizetype limit;
        QString expected;
    };
    // The rows cover digit grouping, by comma, point or space, and Russian plurals: 64 takes one
    // form of the word for characters and 1000 another.
    const Row rows[] = {
        {AppLanguage::en, 1048576, "Only 1,048,576 characters fit here; the rest was left out."},
        {AppLanguage::de, 1048576, "Hier passen nur 1.048.576 Zeichen; der Rest wurde weggelassen."},
        {AppLanguage::ru, 64, "Здесь помещается только 64 символа; остальное не вошло."},
        {AppLanguage::ru, 1000, "Здесь помещается только 1 000 символов; остальное не вошло."},
    };
    for (const Row& row : rows) {
        const LocalizationManager texts(row.language);
        // Non-breaking spaces become plain ones before the comparison, so the expected texts above
        // can be written with ordinary spaces.
        EXPECT_EQ(TextEntryLimit::cutMessage(row.limit, texts).replace(QChar(0xA0), u' '), row.expected)
            << rawValue(row.language).toStdString();
    }
}
