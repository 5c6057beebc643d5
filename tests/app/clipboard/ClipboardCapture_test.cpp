// Recording copies: what a change is recorded as, which changes are skipped (and that a
// skipped change is used up), the image files, and the history after each copy.

#include "ClipboardDesk.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardRecorder.hpp"
#include "platform/FreedMemory.hpp"
#include "support/FileContents.hpp"
#include "support/FileStates.hpp"
#include "support/LoopMountedVolume.hpp"
#include "support/MemoryUse.hpp"
#include "support/TempDataHome.hpp"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <mutex>

using namespace qm;
using qm::test::ClipboardDesk;
using qm::test::pngOf;
using qm::test::waitUntil;

namespace {

ClipboardContents contents(std::initializer_list<std::pair<const char*, QByteArray>> entries)
{
    ClipboardContents c;
    for (const auto& [type, bytes] : entries)
        c.add(QString::fromLatin1(type), bytes);
    return c;
}

TEST(ClipboardCaptureRules, ColourTextIsNormalised)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {" #abc \n", QStringLiteral("#AABBCC")},
        {"#a1b2c3", QStringLiteral("#A1B2C3")},
        {"#a1b2c3d4", QStringLiteral("#A1B2C3D4")},
        {"\t#FfF", QStringLiteral("#FFFFFF")},
        {"#ABCDEG", std::nullopt},
        {"#abcd", std::nullopt},
        {"abc", std::nullopt},
        {"# abc", std::nullopt},
        {"#abc\n#def", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ClipboardCapture::detectColorHex(QString::fromLatin1(text)), expected) << text;
}

TEST(ClipboardCaptureRules, ExclusionIsASubstringOfTheLowerCasedIdOrName)
{
    struct Case {
        std::optional<QString> id;
        std::optional<QString> name;
        QStringList user;
        bool excluded;
    };
    const Case cases[] = {
        {QStringLiteral("com.bitwarden.desktop"), std::nullopt, {}, true},
        {std::nullopt, QStringLiteral("BitWarden"), {}, true},
        {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC"), {}, true},
        {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), {}, false},
        {QStringLiteral("org.gnome.Evolution"), QStringLiteral("Evolution"), {QStringLiteral("Mail")}, false},
        {QStringLiteral("org.kde.kmail2"), QStringLiteral("KMail"), {QStringLiteral("Mail")}, true},
        {QStringLiteral("org.gnome.Terminal"), std::nullopt, {QString()}, false},
        {std::nullopt, std::nullopt, {QStringLiteral("x")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardCapture::isExcludedApplication(c.id, c.name, c.user), c.excluded)
            << c.id.value_or("-").toStdString() << " / " << c.name.value_or("-").toStdString();
}

TEST(ClipboardCaptureRules, AChangeIsFilesThenAnImageThenAColourThenText)
{
    const QByteArray png = pngOf(Qt::red);
    struct Case {
        const char* label;
        ClipboardContents change;
        std::optional<ClipboardItemKind> kind;
    };
    const Case cases[] = {
        {"file manager copy",
         contents({{"text/uri-list", "file:///tmp/a.txt\r\n"}, {"UTF8_STRING", "a.txt"}, {"image/png", png}}),
         ClipboardItemKind::files},
        {"image alone, any format", contents({{"image/bmp", "BM..."}}), ClipboardItemKind::image},
        {"png with its caption", contents({{"image/png", png}, {"UTF8_STRING", "caption"}}), ClipboardItemKind::image},
        {"tiff with its caption", contents({{"image/tiff", "II*"}, {"UTF8_STRING", "caption"}}),
         ClipboardItemKind::image},
        {"jpeg beside text is text", contents({{"image/jpeg", "\xff\xd8"}, {"UTF8_STRING", "caption"}}),
         ClipboardItemKind::text},
        {"web links are not files",
         contents({{"text/uri-list", "https://example.org/\r\n"}, {"UTF8_STRING", "https://example.org/"}}),
         ClipboardItemKind::text},
        {"colour", contents({{"UTF8_STRING", " #abc "}}), ClipboardItemKind::color},
        {"blank text", contents({{"UTF8_STRING", " \n\t "}}), std::nullopt},
        {"nothing readable", contents({{"text/html", "<b>x</b>"}}), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto captured = ClipboardCapture::classify(c.change);
        EXPECT_EQ(captured ? std::optional(captured->kind) : std::nullopt, c.kind) << c.label;
    }
    const auto text = ClipboardCapture::classify(contents({{"UTF8_STRING", "  keep my spaces \n"}}));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "  keep my spaces \n") << "text is stored untrimmed";
    EXPECT_EQ(ClipboardCapture::typesToRead(
                  {"TEXT", "UTF8_STRING", "STRING", "image/jpeg", "image/png", "text/uri-list", "text/html"}),
              (QStringList{"text/uri-list", "image/png", "UTF8_STRING"}));
}

class ClipboardCaptureTest : public ::testing::Test {
protected:
    ClipboardDesk desk;
};

TEST_F(ClipboardCaptureTest, WhatWasOnTheClipboardBeforeStartIsNeverRecorded)
{
    desk.make(false);
    desk.h.clipboard->setContents(ClipboardContents::ofText("already there"));
    desk.h.coordinator->startEnabledModules();
    ASSERT_TRUE(desk.runtime().isWatchingClipboard());
    desk.pollAndSettle();
    EXPECT_EQ(desk.rowCount(), 0);
    desk.copyElsewhere(ClipboardContents::ofText("copied after"));
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.rows().first().textContent, "copied after");
}

TEST_F(ClipboardCaptureTest, AMarkLeftWhileHistoryWasOffDoesNotSwallowTheFirstCopyOnceItIsOn)
{
    desk.make(false);
    // A text expansion puts the user's clipboard back while nothing records.
    desk.h.coordinator->clipboardCaptureGate().suppressNextChange();
    desk.h.clipboard->setContents(ClipboardContents::ofText("restored by snippets"));
    desk.h.coordinator->startEnabledModules();
    ASSERT_TRUE(desk.runtime().isRunning());
    desk.copyElsewhere(ClipboardContents::ofText("the first copy with history on"));
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.rows().first().textContent, "the first copy with history on");
}

TEST_F(ClipboardCaptureTest, AnnouncedChangesAreTakenUpWithoutATimer)
{
    desk.make();
    // Turns of the event loop that never wait: only the announcement can start the read.
    const auto settle = [&] {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
            desk.runtime().recorder().waitForDone();
        }
    };
    desk.h.clipboard->setContents(ClipboardContents::ofText("announced"));
    settle();
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.runtime().lastObservedChangeCount(), desk.h.clipboard->changeCount());

    desk.h.coordinator->setModuleEnabled(false, ModuleID::clipboard);
    const auto seen = desk.runtime().lastObservedChangeCount();
    desk.h.clipboard->setContents(ClipboardContents::ofText("while stopped"));
    settle();
    EXPECT_EQ(desk.runtime().lastObservedChangeCount(), seen) << "a stopped module hears nothing";
    desk.h.coordinator->setModuleEnabled(true, ModuleID::clipboard);
    desk.h.clipboard->setContents(ClipboardContents::ofText("after a restart"));
    settle();
    EXPECT_EQ(desk.rowCount(), 2);
    EXPECT_EQ(desk.rows().first().textContent, "after a restart");
}

TEST_F(ClipboardCaptureTest, EachKindIsRecordedWithItsSourceApplication)
{
    desk.make();
    desk.h.launcher->setFrontmost(RunningApplication{"org.gnome.TextEditor", "Text Editor", 0});
    desk.copyElsewhere(ClipboardContents::ofText("#abc "));
    desk.copyElsewhere(ClipboardContents::ofFileURLs({QUrl::fromLocalFile("/tmp/a.pdf")}));
    desk.copyElsewhere(contents({{"UTF8_STRING", "  spaced  "}}));
    const auto rows = desk.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].kind, ClipboardItemKind::color);
    EXPECT_EQ(rows[2].colorHex, "#AABBCC");
    EXPECT_EQ(rows[2].textContent, "#AABBCC");
    EXPECT_EQ(rows[1].kind, ClipboardItemKind::files);
    EXPECT_EQ(rows[1].fileURLs.toList(), QList<QUrl>{QUrl::fromLocalFile("/tmp/a.pdf")});
    EXPECT_EQ(rows[0].textContent, "  spaced  ");
    for (const ClipboardItem& row : rows)
        EXPECT_EQ(row.sourceAppBundleID, "org.gnome.TextEditor");
    EXPECT_EQ(desk.runtime().recentItems().size(), 3) << "the control centre's items follow";
    EXPECT_EQ(desk.store().items().size(), 3);
}

TEST_F(ClipboardCaptureTest, TheSameImageTwiceIsOneFileAndOneRow)
{
    desk.make();
    const QByteArray png = pngOf(Qt::blue);
    desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
    desk.copyElsewhere(ClipboardContents::ofText("between"));
    desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()) + ".png";
    EXPECT_EQ(QDir(desk.blobFolder()).entryList(QDir::Files), QStringList{name});
    const auto rows = desk.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first().kind, ClipboardItemKind::image) << "moved to the top";
    EXPECT_EQ(rows.first().imagePath, QDir(desk.blobFolder()).filePath(name));
}

TEST_F(ClipboardCaptureTest, ImagesInOtherFormatsAreStoredAsPngAndUnreadableOnesFallBackToTheirCaption)
{
    desk.make();
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    image.save(&buffer, "BMP");
    desk.copyElsewhere(ClipboardContents::ofImage("image/bmp", bmp));
    ASSERT_EQ(desk.rowCount(), 1);
    const ClipboardItem stored = desk.rows().first();
    QImage read(*stored.imagePath, "PNG");
    EXPECT_EQ(read.size(), QSize(5, 5));

    desk.copyElsewhere(contents({{"image/png", "not a picture"}, {"UTF8_STRING", "the caption"}}));
    EXPECT_EQ(desk.rows().first().textContent, "the caption");
    desk.copyElsewhere(contents({{"image/png", "not a picture either"}}));
    EXPECT_EQ(desk.rowCount(), 2) << "no caption: nothing";
}

TEST_F(ClipboardCaptureTest, SkippedChangesAreUsedUpAndNeverRetried)
{
    desk.make();
    struct Case {
        const char* label;
        std::function<void()> arrange;
        ClipboardContents change;
    };
    ClipboardContents secret = ClipboardContents::ofText("hunter2");
    secret.add(ClipboardContents::passwordManagerHint, "secret");
    ClipboardContents capitals = ClipboardContents::ofText("hunter3");
    capitals.add(ClipboardContents::passwordManagerHint, "SECRET");
    // The hint is offered, but its owner gives nothing for it.
    ClipboardContents unreadable = ClipboardContents::ofText("hunter4");
    unreadable.types << ClipboardContents::passwordManagerHint;
    ClipboardContents transient = ClipboardContents::ofText("one-time code");
    transient.add("org.nspasteboard.TransientType", {});
    const Case cases[] = {
        {"password manager hint", [] {}, secret},
        {"password manager hint in capitals", [] {}, capitals},
        {"password manager hint that cannot be read", [] {}, unreadable},
        {"marker type", [] {}, transient},
        {"spaces only", [] {}, ClipboardContents::ofText("   \n ")},
        {"built-in keyword",
         [&] {
             desk.h.launcher->setFrontmost(RunningApplication{"org.keepassxc.KeePassXC", "KeePassXC", 0});
         },
         ClipboardContents::ofText("from the vault")},
        {"another module's own write", [&] { desk.h.coordinator->clipboardCaptureGate().suppressNextChange(); },
         ClipboardContents::ofText("restored by snippets")},
        {"a hung owner", [&] { desk.h.clipboard->failReads(ClipboardReadError::timedOut); },
         ClipboardContents::ofText("never read")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        desk.copyElsewhere(c.change);
        EXPECT_EQ(desk.rowCount(), 0);
        EXPECT_EQ(desk.runtime().lastObservedChangeCount(), desk.h.clipboard->changeCount());
        desk.h.launcher->setFrontmost(std::nullopt);
        desk.h.clipboard->failReads(std::nullopt);
        desk.pollAndSettle();
        EXPECT_EQ(desk.rowCount(), 0) << "the same change is not tried again";
    }
    EXPECT_FALSE(desk.h.coordinator->clipboardCaptureGate().isSuppressing());
    desk.copyElsewhere(ClipboardContents::ofText("the next real copy"));
    EXPECT_EQ(desk.rowCount(), 1);
}

TEST_F(ClipboardCaptureTest, TheHistoryIsPrunedToItsLimitOnEachCopy)
{
    desk.h.writeSettings([](AppSettings& s) { s.clipboardMaxItems = 50; });
    desk.make();
    desk.insertText("pinned and old", 9000, true);
    for (int i = 0; i < 50; ++i)
        desk.insertText(QStringLiteral("old %1").arg(i), 5000 - i);
    desk.copyElsewhere(ClipboardContents::ofText("newest"));
    EXPECT_EQ(desk.rowCount(), 50);
    const auto rows = desk.rows();
    EXPECT_EQ(rows.first().textContent, "pinned and old");
    EXPECT_EQ(rows.at(1).textContent, "newest");
    EXPECT_EQ(rows.last().textContent, "old 2") << "the two oldest unpinned rows went";
}

TEST_F(ClipboardCaptureTest, NothingIsRecordedOnceStoppedOrWithoutADatabase)
{
    desk.make();
    desk.h.clipboard->setContents(ClipboardContents::ofText("read while stopping"));
    desk.runtime().pollPasteboardIfChanged();
    desk.h.coordinator->setModuleEnabled(false, ModuleID::clipboard);
    EXPECT_FALSE(desk.runtime().isWatchingClipboard());
    QCoreApplication::processEvents();
    desk.runtime().recorder().waitForDone();
    EXPECT_EQ(desk.rowCount(), 0);

    ClipboardDesk bare;
    bare.h.make();
    bare.h.coordinator->startEnabledModules();
    bare.copyElsewhere(ClipboardContents::ofText("no database"));
    EXPECT_TRUE(bare.store().items().isEmpty());
}

std::mutex loggedMutex;
QStringList loggedLines;

// What a run of copies that cannot be kept comes to: how often the toast said `said`, and
// how many log lines tell of a copy lost.
class LostCopies {
public:
    LostCopies(ClipboardDesk& desk, QString said) : desk_(desk), said_(std::move(said))
    {
        QObject::connect(&desk.toast(), &SoftWarningToastManager::currentMessageChanged, &context_, [this] {
            if (desk_.toast().currentMessage() == std::optional(said_))
                ++timesSaid_;
        });
        std::lock_guard lock(loggedMutex);
        loggedLines.clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            std::lock_guard lock(loggedMutex);
            loggedLines << m;
        });
    }
    ~LostCopies() { qInstallMessageHandler(previous_); }
    LostCopies(const LostCopies&) = delete;
    LostCopies& operator=(const LostCopies&) = delete;

    // Said `times` in all, however many copies were lost meanwhile, and `lost` copies logged.
    void expectSaid(int times, qsizetype lost)
    {
        EXPECT_TRUE(waitUntil([&] { return timesSaid_ == times; }));
        desk_.toast().dismiss();
        QCoreApplication::processEvents();
        EXPECT_EQ(timesSaid_, times) << "once, not at every copy";
        std::lock_guard lock(loggedMutex);
        EXPECT_EQ(loggedLines.filter(QStringLiteral("could not be kept in the clipboard history")).size(), lost);
    }

private:
    ClipboardDesk& desk_;
    QString said_;
    QObject context_;
    int timesSaid_ = 0;
    QtMessageHandler previous_ = nullptr;
};

// The data folder on a small file system of its own, to be filled until not one byte more fits.
class ClipboardOnAFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (volume.unavailable())
            GTEST_SKIP() << "no file system of its own to fill: " << qPrintable(*volume.unavailable());
        desk.h.base = volume.path(QStringLiteral("Quillmoor"));
        desk.make();
    }

    test::LoopMountedVolume volume{{QStringLiteral("-t"), QStringLiteral("ext4")}};
    ClipboardDesk desk;
};

// On a full disk the history takes no new row: that is said once in the toast, in the words of every storage
// problem, and each copy lost is logged; once there is room the copies are kept again, and
// a later full disk is said again. What the history held stays as it was.
TEST_F(ClipboardOnAFullDisk, CopiesThatCannotBeKeptAreSaidOnceAndLogged)
{
    desk.copyElsewhere(ClipboardContents::ofText("before"));
    ASSERT_EQ(desk.rowCount(), 1);
    LostCopies lost(desk,
                    QStringLiteral("clipboard.sqlite3 cannot be written: new copies are not kept in the history"));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(volume.fillUp());
        const qsizetype rows = desk.rowCount();
        for (int copy = 0; copy < 3; ++copy)
            desk.copyElsewhere(
                ClipboardContents::ofText(QStringLiteral("copied while full %1.%2").arg(round).arg(copy)));
        lost.expectSaid(round, 3 * round);
        EXPECT_EQ(desk.rowCount(), rows);
        EXPECT_EQ(desk.rows().last().textContent, "before");

        ASSERT_TRUE(volume.makeRoom());
        desk.copyElsewhere(ClipboardContents::ofText(QStringLiteral("after %1").arg(round)));
        EXPECT_EQ(desk.rowCount(), rows + 1) << "kept once there is room";
    }
}

// A picture whose file cannot be written on a full disk is not kept either: said once, under
// the name of the pictures' folder, and each logged. The files there stay as they were, one
// damaged since too, and nothing is left beside them; once there is room the picture is
// kept, its damaged file written whole, and a later full disk is said again.
TEST_F(ClipboardOnAFullDisk, PicturesThatCannotBeWrittenAreSaidOnceAndLogged)
{
    const QByteArray kept = pngOf(Qt::red, QSize(64, 64));
    desk.copyElsewhere(ClipboardContents::ofImage("image/png", kept));
    ASSERT_EQ(desk.rowCount(), 1);
    const QString keptFile = desk.rows().value(0).imagePath.value_or(QString());
    const QDir folder(desk.blobFolder());
    LostCopies lost(desk, QStringLiteral("clipboard_blobs cannot be written: new copies are not kept in the history"));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        test::writeFile(keptFile, kept.left(kept.size() / 2)); // cut short since it was recorded
        ASSERT_TRUE(volume.fillUp());
        const qsizetype rows = desk.rowCount();
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
        for (const QColor colour : {QColor(Qt::green), QColor(Qt::blue)})
            desk.copyElsewhere(ClipboardContents::ofImage("image/png", pngOf(colour, QSize(64, 64 * round))));
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", kept));
        lost.expectSaid(round, 3 * round);
        EXPECT_EQ(desk.rowCount(), rows);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), files) << "nothing left beside them";
        EXPECT_EQ(test::readFile(keptFile), kept.left(kept.size() / 2)) << "as it was";

        ASSERT_TRUE(volume.makeRoom());
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", kept));
        EXPECT_EQ(test::readFile(keptFile), kept) << "written whole once there is room";
        EXPECT_EQ(desk.rows().value(0).imagePath, keptFile);
    }
}

// A picture whose file cannot be written (its folder refuses writes) is said and logged as
// on a full disk, whether or not text came with it: the text is kept, the picture is not.
TEST(ClipboardOnARefusingFolder, PicturesThatCannotBeWrittenAreSaidOnceAndLogged)
{
    ClipboardDesk desk;
    desk.make();
    const QString folder = desk.blobFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    LostCopies lost(desk, QStringLiteral("clipboard_blobs cannot be written: new copies are not kept in the history"));
    const auto setMode = [&](mode_t mode) { return ::chmod(QFile::encodeName(folder).constData(), mode) == 0; };

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(setMode(0500));
        const qsizetype rows = desk.rowCount();
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QByteArray text = "its text " + QByteArray::number(round);
        desk.copyElsewhere(contents({{"image/png", pngOf(Qt::green, QSize(8, round))}, {"UTF8_STRING", text}}));
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", pngOf(Qt::blue, QSize(8, round))));
        lost.expectSaid(round, 2 * round);
        ASSERT_EQ(desk.rowCount(), rows + 1) << "the text that came with a picture";
        EXPECT_EQ(desk.rows().value(0).kind, ClipboardItemKind::text);
        EXPECT_EQ(desk.rows().value(0).textContent, QString::fromLatin1(text));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);

        ASSERT_TRUE(setMode(0700));
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", pngOf(Qt::red, QSize(8, round))));
        EXPECT_EQ(desk.rowCount(), rows + 2) << "kept once the folder takes it";
        EXPECT_EQ(desk.rows().value(0).kind, ClipboardItemKind::image);
    }
}

// A picture's file is named by the hash of its PNG bytes and written once: copied again, a
// file that holds them is left as it is, one that no longer does (cut short, grown, written
// over) is replaced with them whole, so that the picture pastes again.
TEST(ClipboardImageBlobFile, TheFileIsNamedByTheHashOfItsPngBytesAndWrittenOnce)
{
    qm::test::TempDataHome home;
    const QString folder = home.path("nested/clipboard_blobs");
    const QByteArray png = pngOf(Qt::yellow);
    const auto persisted = ClipboardImageBlob::persist("image/png", png, folder);
    const auto* blob = std::get_if<ClipboardImageBlob>(&persisted);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->png, png);
    EXPECT_EQ(QFileInfo(blob->path).fileName().size(), 64 + 4);
    const ino_t written = test::inodeOf(blob->path);
    ASSERT_TRUE(std::holds_alternative<ClipboardImageBlob>(ClipboardImageBlob::persist("image/png", png, folder)));
    EXPECT_EQ(test::inodeOf(blob->path), written) << "a file that holds its picture is not written again";

    QByteArray writtenOver = png;
    writtenOver[writtenOver.size() / 2] = char(writtenOver.at(writtenOver.size() / 2) ^ 0x40);
    const std::pair<const char*, QByteArray> damages[] = {
        {"grown by a tail", png + "tail"},
        {"cut short", png.left(png.size() / 2)},
        {"emptied", QByteArray()},
        {"written over, its size kept", writtenOver},
    };
    for (const auto& [damage, bytes] : damages) {
        SCOPED_TRACE(damage);
        test::writeFile(blob->path, bytes);
        ASSERT_TRUE(std::holds_alternative<ClipboardImageBlob>(ClipboardImageBlob::persist("image/png", png, folder)));
        EXPECT_EQ(test::readFile(blob->path), png);
        EXPECT_EQ(test::modeOf(blob->path), 0600);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(blob->path).fileName()})
            << "nothing left beside it";
    }

    QFile blocker(home.path("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Recorded, a picture must paste back: none larger than a read of it takes is written.
    const QByteArray pastTheBound = png + QByteArray(ClipboardImageBlob::fileSizeLimit, 'x');
    using Kind = ClipboardImageBlobError::Kind;
    const struct {
        const char* name;
        QByteArray bytes;
        QString folder;
        Kind kind;
    } refused[] = {
        {"a folder that cannot be made", png, home.path("blocked/clipboard_blobs"), Kind::notWritten},
        {"no image", QByteArray(), folder, Kind::notAnImage},
        {"past the bound", pastTheBound, folder, Kind::tooLarge},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto outcome = ClipboardImageBlob::persist("image/png", r.bytes, r.folder);
        const auto* error = std::get_if<ClipboardImageBlobError>(&outcome);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, r.kind);
        EXPECT_FALSE(error->message.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(ClipboardImageBlob::fileName(pastTheBound))));
}

// A file manager's Select All and Copy in a large folder: the history holds such a copy in
// about its own bytes (some 6 MB here), not in an object a file, and reads it back so.
TEST(ClipboardCaptureMemory, ACopyOfAHundredThousandFilesIsHeldInAboutItsOwnBytes)
{
#ifdef QM_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    constexpr qsizetype megabyte = 1024 * 1024;
    QByteArray list;
    for (int i = 0; i < 100000; ++i)
        list += "file:///home/ada/Pictures/Holiday%202024/IMG_" + QByteArray::number(100000 + i) + ".jpg\r\n";
    test::TempDataHome home;
    const QString folder = home.path(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const test::MemoryUse use = test::memoryUseOf([&] {
        FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
        auto database = ClipboardDB::open(QDir(folder).filePath(QStringLiteral("clipboard.sqlite3")), false,
                                          QDir(folder).filePath(QStringLiteral("clipboard_blobs")));
        // Anything short of the whole copy recorded ends the measure: no figure then.
        if (!database)
            ::_exit(3);
        // Kept past the measure, as the store keeps it.
        static ClipboardSnapshot snapshot;
        {
            ClipboardContents copy;
            copy.add(QStringLiteral("text/uri-list"), list);
            const auto content = ClipboardCapture::classify(copy);
            if (!content)
                ::_exit(3);
            const ClipboardRecorder::Job job{*content, std::nullopt, QDateTime::currentDateTimeUtc(),
                                             QDir(folder).filePath(QStringLiteral("clipboard_blobs")), 500};
            ClipboardRecorder::record(job, *database.value());
        }
        snapshot = ClipboardSnapshot::read(*database.value(), 500);
        if (snapshot.rows.size() != 1 || snapshot.rows.first().fileURLs.size() != 100000)
            ::_exit(3);
    });
    ASSERT_GE(use.keptBytes, 0) << "the copy was not recorded whole, or memory could not be measured";
    // Its list, and the database's pages of the row it was read from.
    EXPECT_LT(use.keptBytes, 16 * megabyte) << "kept: " << use.keptBytes / megabyte << " MB";
    EXPECT_LT(use.peakBytes, 48 * megabyte) << "at its highest: " << use.peakBytes / megabyte << " MB";
}

} // namespace
