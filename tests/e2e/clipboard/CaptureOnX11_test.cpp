// Copies made by other X clients (xclip, a password manager's owner, a window of an excluded
// application) recorded, or not, in the history database as another program reads it.

#include "core/Storage/AppSettings.hpp"
#include "platform/FreedMemory.hpp"
#include "support/MemoryUse.hpp"
#include "support/SanitizerBuild.hpp"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "ClipboardDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

TEST(ClipboardCaptureOnX11, EachKindOfCopyIsOneRowOfItsKind)
{
    ASSERT_TRUE(xclipCopy("on the clipboard before the start"));
    ClipboardDesktop desk;
    desk.start();
    const QByteArray png = clipSourcePng();
    struct Case {
        const char* label;
        QByteArray bytes;
        QString type;
        qsizetype rows;
        QString newest;                   // the newest row as sqlite3 prints it
        const char* clipSource = nullptr; // copied by a clip source of this mode instead of xclip
    };
    const QString blob =
        QDir(desk.blobFolder())
            .filePath(QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()) + ".png");
    const Case cases[] = {
        {"text", "plain words", {}, 1, "text|plain words|||"},
        {"image", png, "image/png", 2, "image|||" + blob + "|"},
        {"files", "file:///tmp/report.pdf\r\n", "text/uri-list", 3, R"(files||||["file:\/\/\/tmp\/report.pdf"])"},
        {"colour", "#abc ", {}, 4, "color|#AABBCC|#AABBCC||"},
        {"image with a caption", {}, {}, 4, "image|||" + blob + "|", "image-text"},
        {"spaces only", "   ", {}, 4, "image|||" + blob + "|"},
        {"the same image again", png, "image/png", 4, "image|||" + blob + "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto count = desk.coordinator->platform().clipboard->changeCount();
        std::optional<ClipSource> source;
        if (c.clipSource) {
            source.emplace(QString::fromLatin1(c.clipSource));
            ASSERT_TRUE(source->isReady());
        } else {
            ASSERT_TRUE(xclipCopy(c.bytes, c.type));
        }
        // Announced, read, recorded.
        ASSERT_TRUE(waitUntil([&] { return desk.runtime().lastObservedChangeCount() > count; }));
        desk.runtime().recorder().waitForDone();
        EXPECT_TRUE(desk.rowCountBecomes(c.rows)) << desk.rowsOnDisk().join(u'\n').toStdString();
        EXPECT_TRUE(waitUntil([&] { return desk.rowsOnDisk().value(0) == c.newest; }))
            << desk.rowsOnDisk().value(0).toStdString();
    }
    EXPECT_EQ(QDir(desk.blobFolder()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(desk.rowsOnDisk().join(u'\n').contains("before the start"));
}

TEST(ClipboardCaptureOnX11, AnXclipCopyIsTakenUpAsItsNoticeArrives)
{
    ClipboardDesktop desk;
    desk.start();
    Clipboard& clipboard = *desk.coordinator->platform().clipboard;
    // Connected after the module's own handler, so it sees what that handler did.
    std::optional<bool> takenWithTheNotice;
    QObject::connect(&clipboard, &Clipboard::changed, &clipboard, [&] {
        if (!takenWithTheNotice)
            takenWithTheNotice = desk.runtime().lastObservedChangeCount() == clipboard.changeCount();
    });
    ASSERT_TRUE(xclipCopy("noticed, not polled"));
    ASSERT_TRUE(waitUntil([&] { return takenWithTheNotice.has_value(); }));
    EXPECT_TRUE(*takenWithTheNotice) << "the change waited for something else than its notice";
    EXPECT_TRUE(desk.rowCountBecomes(1));
    EXPECT_TRUE(waitUntil([&] { return desk.rowsOnDisk().value(0) == "text|noticed, not polled|||"; }))
        << desk.rowsOnDisk().value(0).toStdString();
}

TEST(ClipboardCaptureOnX11, PasswordManagersAndTheirSecretsAreNeverRecorded)
{
    ClipboardDesktop desk;
    desk.start();
    // The hint keeps a copy out whatever it says, and even when it cannot be read.
    // The hint keeps a copy out also past the targets a read looks at.
    const char* modes[] = {"secret", "secret-capitals", "secret-unreadable", "secret-late"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        const auto rows = desk.rowsOnDisk().size();
        const auto count = desk.coordinator->platform().clipboard->changeCount();
        ClipSource secret(QString::fromLatin1(mode));
        ASSERT_TRUE(secret.isReady());
        ASSERT_TRUE(waitUntil([&] { return desk.runtime().lastObservedChangeCount() > count; }));
        ASSERT_TRUE(secret.waitForAnswer(QStringLiteral("TARGETS")));
        // Reads and recordings go one after another: once the next copy is in, the
        // secret's read is over.
        ASSERT_TRUE(xclipCopy(QByteArray("after ") + mode));
        ASSERT_TRUE(desk.rowCountBecomes(rows + 1));
    }
    EXPECT_FALSE(desk.rowsOnDisk().join(u'\n').contains("hunter")) << desk.rowsOnDisk().join(u'\n').toStdString();
    OtherClient x;
    QTemporaryDir dir;
    StartedApplication vault(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--target-window"), QStringLiteral("KeePassXC"), dir.filePath("v")});
    const auto window = vault.waitForWindow(x);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == window; }));
    ASSERT_TRUE(xclipCopy("copied while the vault is in front"));
    ASSERT_TRUE(waitUntil([&] {
        return desk.runtime().lastObservedChangeCount() == desk.coordinator->platform().clipboard->changeCount();
    }));
    desk.runtime().recorder().waitForDone();
    EXPECT_EQ(desk.rowsOnDisk().size(), qsizetype(std::size(modes))) << desk.rowsOnDisk().join(u'\n').toStdString();
}

// An owner whose list of targets is hostile (100,000 names; every atom id up to a million)
// costs the history no more than a normal copy: the next copy is recorded in the usual
// time and nothing of the list is kept.
TEST(ClipboardCaptureOnX11, HostileListsOfTargetsKeepTheHistoryResponsive)
{
    [[maybe_unused]] constexpr qint64 mebibyte = 1024 * 1024;
    FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    ClipboardDesktop desk;
    desk.start();
    for (const char* mode : {"targets:100000", "atom-ids:1000000"}) {
        SCOPED_TRACE(mode);
        const auto rows = desk.rowsOnDisk().size();
        [[maybe_unused]] const qint64 before = test::residentBytes();
        ClipSource hostile(QString::fromLatin1(mode));
        ASSERT_TRUE(hostile.isReady());
        ASSERT_TRUE(hostile.waitForAnswer(QStringLiteral("TARGETS")));
        // Copied while the hostile list is being read: the next read waits for that one.
        ASSERT_TRUE(xclipCopy(QByteArray("after ") + mode));
        EXPECT_TRUE(
            waitUntil([&] { return desk.rowsOnDisk().value(0) == QStringLiteral("text|after %1|||").arg(mode); },
                      5000 * test::sanitizerSlowdown))
            << desk.rowsOnDisk().value(0).toStdString();
        EXPECT_LE(desk.rowsOnDisk().size(), rows + 2);
#if !defined(QM_SANITIZED_BUILD)
        EXPECT_LE(test::residentBytes() - before, 16 * mebibyte);
#endif
    }
}

// An owner that hands its text over 100 bytes every 0.2 s (as over a slow remote
// connection; the whole would take 40 s, each piece well inside a read's step time-out)
// holds nothing up: a copy made while the history
// reads it is recorded before that read could have run out of its ten seconds, and the
// slow copy, no longer the clipboard's, is not recorded at all.
TEST(ClipboardCaptureOnX11, ACopyMadeWhileASlowOwnerHandsItsTextOverIsRecordedAtOnce)
{
    ClipboardDesktop desk;
    desk.start();
    QElapsedTimer sinceSlowCopy; // the history's read of it starts after this
    sinceSlowCopy.start();
    ClipSource slow(QStringLiteral("slow-incr:20000:100:200"));
    ASSERT_TRUE(slow.isReady());
    // The history reads the slow copy, piece by piece.
    ASSERT_TRUE(slow.waitForAnswer(QStringLiteral("UTF8_STRING")));
    ASSERT_TRUE(xclipCopy("copied after a slow owner's"));
    EXPECT_TRUE(waitUntil([&] { return desk.rowsOnDisk().value(0) == "text|copied after a slow owner's|||"; }))
        << desk.rowsOnDisk().join(u'\n').toStdString();
    EXPECT_LT(sinceSlowCopy.elapsed(), ClipboardReadTerms::ofOneCopy().timeout.count())
        << "recorded after the slow copy's read";
    desk.runtime().recorder().waitForDone();
    EXPECT_EQ(desk.rowsOnDisk().size(), 1) << desk.rowsOnDisk().join(u'\n').toStdString();
}

} // namespace
} // namespace qm::e2e
