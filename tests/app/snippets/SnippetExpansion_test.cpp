#include "SnippetsHarness.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/SoftWarningToastManager.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

namespace qm {
namespace {

using test::makeSnippet;
using test::SnippetsTest;
using test::waitUntil;

ClipboardContents sized(const QList<std::pair<QString, qsizetype>>& types)
{
    ClipboardContents contents;
    for (const auto& [type, size] : types) {
        contents.add(type, QByteArray(size, 'x'));
    }
    return contents;
}

TEST(SnippetExpanderSnapshot, KeepsWhatCanComeBackWithinTheLimits)
{
    constexpr qsizetype tiff = SnippetExpander::tiffLimit;
    constexpr qsizetype any = SnippetExpander::typeLimit;
    struct Case {
        const char* name;
        ClipboardContents read;
        QStringList kept;
    };
    ClipboardContents unread = sized({{"text/plain", 3}});
    unread.types << QStringLiteral("image/bmp"); // offered, but no data came
    const QList<Case> cases = {
        {"text and the transient marker",
         sized({{"UTF8_STRING", 4}, {"org.nspasteboard.TransientType", 0}}),
         {"UTF8_STRING"}},
        {"TIFF of exactly 8 MiB beside PNG",
         sized({{"image/png", 10}, {"image/tiff", tiff}}),
         {"image/png", "image/tiff"}},
        {"TIFF over 8 MiB beside PNG", sized({{"image/png", 10}, {"image/tiff", tiff + 1}}), {"image/png"}},
        {"TIFF over 8 MiB beside files", sized({{"text/uri-list", 20}, {"image/tiff", tiff + 1}}), {"text/uri-list"}},
        {"TIFF over 8 MiB alone", sized({{"image/tiff", tiff + 1}}), {"image/tiff"}},
        {"exactly 32 MiB", sized({{"image/png", any}}), {"image/png"}},
        {"over 32 MiB", sized({{"image/png", any + 1}, {"UTF8_STRING", 1}}), {"UTF8_STRING"}},
        {"types without data", unread, {"text/plain"}},
        {"nothing", ClipboardContents{}, {}},
    };
    for (const Case& c : cases) {
        const ClipboardContents kept = SnippetExpander::snapshotOf(c.read);
        EXPECT_EQ(kept.types, c.kept) << c.name;
        for (const QString& type : kept.types) {
            EXPECT_EQ(kept.data.value(type), c.read.data.value(type)) << c.name;
        }
    }
}

TEST_F(SnippetsTest, TheClipboardTokenTakesTheUsersTextAndAnEmptyClipboardIsLeftEmpty)
{
    snippets = {makeSnippet("Quote", ";q", "> {{clipboard}}")};
    started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("copied words")));
    h.keyboardTap->typeEach(QStringLiteral(" ;q"));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("> copied words"));

    h.clipboard->setContents(ClipboardContents{});
    h.keyboardTap->typeEach(QStringLiteral(" ;q"));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->writes().last(), ClipboardContents{});
    EXPECT_TRUE(h.clipboard->contents().isEmpty());
}

TEST_F(SnippetsTest, ACopyMadeDuringTheRestoreDelayStays)
{
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("old")));
    h.keyboardTap->typeEach(QStringLiteral(" ;time"));
    ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().contains(QStringLiteral("paste")); }));
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("newer copy")));
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("newer copy"));
    EXPECT_EQ(h.clipboard->writes().size(), 1);
    EXPECT_FALSE(h.coordinator->clipboardCaptureGate().isSuppressing());
    (void)rt;
}

// An X application fetches a paste when it gets to the key; until then the snippet's
// text has to stay on the clipboard.
TEST_F(SnippetsTest, TheUsersClipboardWaitsForTheApplicationToFetchThePaste)
{
    snippets = {makeSnippet("Addr", ";adr", "1 Main St")};
    SnippetsModuleRuntime& rt = started();
    struct Case {
        const char* name;
        std::optional<int> fetchAfterMs; // none: the application never fetches it
        qint64 restoredFromMs;
        qint64 restoredBeforeMs;
    };
    const QList<Case> cases = {
        {"fetched late", 600, 600, SnippetExpander::fetchDeadlineMs},
        {"never fetched", std::nullopt, SnippetExpander::fetchDeadlineMs, SnippetExpander::fetchDeadlineMs + 1000},
    };
    for (const Case& c : cases) {
        h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("mine")));
        QElapsedTimer sincePaste;
        std::optional<QString> fetched;
        h.eventPoster->onPaste = [&] {
            sincePaste.start();
            if (c.fetchAfterMs) {
                QTimer::singleShot(*c.fetchAfterMs, h.clipboard, [&] {
                    fetched = h.clipboard->contents().text();
                    h.clipboard->serve();
                });
            }
        };
        rt.insertSnippetManually(snippets[0]);
        ASSERT_TRUE(expansionDone(SnippetExpander::fetchDeadlineMs + 2000)) << c.name;
        const qint64 restoredAt = sincePaste.elapsed();
        EXPECT_GE(restoredAt, c.restoredFromMs) << c.name;
        EXPECT_LT(restoredAt, c.restoredBeforeMs) << c.name;
        if (c.fetchAfterMs) {
            EXPECT_EQ(fetched, QStringLiteral("1 Main St")) << c.name;
        }
        EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("mine")) << c.name;
    }
}

TEST_F(SnippetsTest, AClipboardThatCannotBeCopiedIsNeverWrittenOver)
{
    SnippetsModuleRuntime& rt = started();
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    ClipboardContents secret = ClipboardContents::ofText(QStringLiteral("hunter2"));
    secret.add(ClipboardContents::passwordManagerHint, QByteArrayLiteral("secret"));
    const QList<Case> cases = {
        {"an owner that does not answer", [&] { h.clipboard->failReads(ClipboardReadError::timedOut); }},
        {"a password manager's secret",
         [&] {
             h.clipboard->failReads(std::nullopt);
             h.clipboard->setContents(secret);
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        h.keyboardTap->typeEach(QStringLiteral(" ;date"));
        ASSERT_TRUE(expansionDone()) << c.name;
        EXPECT_TRUE(h.eventPoster->posted().isEmpty()) << c.name;
        EXPECT_TRUE(h.clipboard->writes().isEmpty()) << c.name;
        EXPECT_TRUE(h.coordinator->toastManager().currentMessage()) << c.name;
        EXPECT_TRUE(h.coordinator->toastManager().isWarning()) << c.name;
    }
    EXPECT_EQ(h.clipboard->contents(), secret);
    (void)rt;
}

TEST_F(SnippetsTest, AnInsertionDuringAnExpansionWaitsAndTheUsersClipboardComesBack)
{
    snippets = {makeSnippet("Sign", ";sig", "Regards"), makeSnippet("Addr", ";adr", "1 Main St")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("original")));
    h.keyboardTap->typeEach(QStringLiteral(" ;sig"));
    ASSERT_TRUE(waitUntil([&] { return h.eventPoster->posted().contains(QStringLiteral("paste")); }));
    // The picker's row is chosen while the first expansion's text is on the clipboard.
    rt.insertSnippetManually(snippets[1]);
    ASSERT_TRUE(expansionDone(3000));
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"backspace×4", "paste", "paste"}));
    QStringList texts;
    for (const ClipboardContents& written : h.clipboard->writes()) {
        texts << written.text().value_or(QString());
    }
    EXPECT_EQ(texts, (QStringList{"Regards", "original", "1 Main St", "original"}));
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("original"));
}

TEST_F(SnippetsTest, AManualInsertionPastesAfterThePickerHasGone)
{
    snippets = {makeSnippet("Sign", ";sig", "Regards {{clipboard}}")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Ann")));
    rt.triggerPrimaryAction();
    ASSERT_TRUE(rt.pickerController().isVisible());
    const int reads = h.clipboard->readCount();
    rt.insertSnippetManually(snippets[0]);
    EXPECT_FALSE(rt.pickerController().isVisible());
    EXPECT_TRUE(rt.isExpanding());
    // The clipboard is read at once; the paste waits for the focus to come back.
    ASSERT_TRUE(waitUntil([&] { return h.clipboard->readCount() > reads; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.eventPoster->posted(), QStringList{"paste"});
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("Regards Ann"));
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("Ann"));
}

TEST_F(SnippetsTest, WithoutAccessibilityAManualInsertionOnlyCopies)
{
    accessibility = false;
    snippets = {makeSnippet("Sign", ";sig", "Regards {{clipboard}}")};
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Ann")));
    rt.refreshClipboardText();
    ASSERT_TRUE(waitUntil([&] { return rt.clipboardText() == QStringLiteral("Ann"); }));
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Bob")));
    rt.insertSnippetManually(snippets[0]);
    EXPECT_FALSE(rt.isExpanding());
    EXPECT_TRUE(waitUntil([&] { return h.clipboard->contents().text() == QStringLiteral("Regards Bob"); }))
        << "the clipboard's text of the moment, not the one read before: "
        << h.clipboard->contents().text().value_or(QString()).toStdString();
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
    EXPECT_FALSE(h.clipboard->contents().isConcealed());
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(), QStringLiteral("Copied to Clipboard"));
}

} // namespace
} // namespace qm
