/*
 * Drives the shelf's drag source, its icons, its preview window and its settings page as a user
 * would, with synthetic mouse events, key events and button clicks, and checks what they then
 * report. Events go through QApplication::sendEvent, which returns after the widget has handled
 * them, so most checks can follow at once. Thumbnails and previews are read on another thread, so
 * those tests must call waitForDone() or waitForReading() before looking at the result. The
 * fixture supplies real files in a user folder, and the tests rewrite or remove them to steer what
 * the views find.
 */
#include "FileShelfHarness.hpp"

#include "app/Modules/FileShelf/FileShelfIcons.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfSettingsView.hpp"
#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// A drag source whose drags are recorded instead of run.
class DragSourceTest : public FileShelfTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the tests below call its userFile(). Replacing
        // performDrag means that crossing the threshold appends to drags and returns, so a test
        // can go on to send the release itself.
        FileShelfTest::SetUp();
        source.resize(200, 40);
        source.onTap = [this] { ++taps; };
        source.performDrag = [this](const ShelfDrag& drag) { drags << drag; };
    }
    // Sends one left-button event to the source. Qt reports the buttons held after the event, so a
    // press and a move pass LeftButton while a release passes NoButton. A move without the held
    // button would not look like part of a drag.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, source.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&source, &event);
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    ShelfDragSourceView source;
    int taps = 0;
    QList<ShelfDrag> drags;
};

TEST_F(DragSourceTest, APressReleasedBeforeThreePointsIsATap)
{
    const QUrl a = userFile("a");
    source.urls = [a] { return QList<QUrl>{a}; };
    press({10, 10});
    release({10, 10});
    EXPECT_EQ(taps, 1);
    press({10, 10});
    // Moving by 2 on both axes gives √8, about 2.83, which stays under the threshold of 3, so the
    // release still counts as a tap.
    move({12, 12}); // 2.83 points
    release({12, 12});
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(drags.isEmpty());

    press({10, 10});
    // The threshold is inclusive: a distance of exactly 3 starts the drag. That drag uses up the
    // press, so the release after it leaves taps at 2.
    move({13, 10}); // exactly 3 points
    ASSERT_EQ(drags.size(), 1);
    release({13, 10});
    EXPECT_EQ(taps, 2);
}

TEST_F(DragSourceTest, OnlyFilesThatStillExistAreDraggedAndNothingIsRemoved)
{
    const QUrl a = userFile("a");
    const QUrl b = userFile("b");
    const QUrl c = userFile("c");
    // The file goes after its URL was made, so the source still offers b and the existence check
    // at drag time has to drop it.
    ASSERT_TRUE(QFile::remove(b.toLocalFile()));
    int asked = 0;
    source.urls = [&] {
        ++asked;
        return QList<QUrl>{a, b, c};
    };
    // The files are asked for only once the pointer has gone far enough.
    press({10, 10});
    // One point is below the threshold, so the urls callback must not have run yet. The release
    // that follows is a tap, the first of the two counted at the end of this test.
    move({11, 10});
    EXPECT_EQ(asked, 0);
    release({11, 10});
    press({10, 10});
    move({20, 10});
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.at(0).urls, (QList<QUrl>{a, c}));
    // Two icons survive the filter. The second is shifted by 3 points, and 32 points of icon plus
    // that offset make 35 each way.
    EXPECT_EQ(drags.at(0).pixmap.deviceIndependentSize(), QSizeF(35, 35)); // offsets 0 and 3
    EXPECT_TRUE(QFileInfo::exists(a.toLocalFile()));

    // All gone: no drag however far it goes, and the release is a tap.
    ASSERT_TRUE(QFile::remove(a.toLocalFile()) && QFile::remove(c.toLocalFile()));
    press({10, 10});
    move({80, 10});
    release({80, 10});
    EXPECT_EQ(drags.size(), 1);
    // One tap comes from the one-point move near the start and one from this release. The
    // completed drag in between was never released, and added none.
    EXPECT_EQ(taps, 2);
}

// The offset grows by 3 points per icon and stops at the fifth: index 4 gives 12, and so do 5 and
// 6. Further files therefore don't enlarge the preview.
TEST(ShelfDragPreview, StacksIconsAtMostFivePositionsDeep)
{
    QList<int> offsets;
    for (int i = 0; i < 7; ++i) {
        offsets << ShelfDrag::previewOffset(i).x();
        EXPECT_EQ(ShelfDrag::previewOffset(i).x(), ShelfDrag::previewOffset(i).y());
    }
    EXPECT_EQ(offsets, (QList<int>{0, 3, 6, 9, 12, 12, 12}));
    QList<QUrl> seven;
    for (int i = 0; i < 7; ++i) {
        seven << QUrl::fromLocalFile(QStringLiteral("/tmp/%1").arg(i));
    }
    // Seven icons need 32 + 12 = 44 points, the same as five would. The size is compared in
    // device-independent units, so the scale of 2.0 must not show up in it.
    EXPECT_EQ(ShelfDrag::composePreview(seven, QIcon(), 2.0).deviceIndependentSize(), QSizeF(44, 44));
}

// ------------------------------------------------------------------ icons

// A picture's row shows its type's icon at once and its own thumbnail once read beside the
// UI thread; a hidden shelf lets the thumbnails go.
TEST_F(FileShelfTest, APicturesIconIsItsThumbnailOnceRead)
{
    // The 2:1 shape shows that scaling keeps the proportions: 400 × 200 fitted to 64 on the longer
    // side gives 64 × 32. PNG keeps the red exact, so the pixel can be compared for equality.
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString png = userFolder() + QStringLiteral("/wide.png");
    ASSERT_TRUE(wide.save(png));
    FileShelfItem item;
    item.path = png;
    item.kind = ShelfItemKind::image;
    item.type = QStringLiteral("image/png");

    FileShelfIcons icons;
    // The spy has to be connected before the first icon() call, because that call is what starts
    // the reading.
    QSignalSpy loaded(&icons, &FileShelfIcons::thumbnailLoaded);
    // Tells the thumbnail from a type icon by two signs together: 64 × 32 is the single size on
    // offer, and a pixel inside it is the picture's red.
    const auto isThumbnail = [](const QIcon& icon) {
        const QList<QSize> sizes = icon.availableSizes();
        return sizes == QList<QSize>{QSize(64, 32)} && icon.pixmap(QSize(64, 32)).toImage().pixelColor(10, 10) == Qt::red;
    };
    EXPECT_FALSE(isThumbnail(icons.icon(item)));
    icons.waitForDone();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(isThumbnail(icons.icon(item)));

    // After forget() the same request falls back to the type's icon, which shows that the
    // thumbnail was really dropped and not just hidden.
    icons.forget();
    EXPECT_FALSE(isThumbnail(icons.icon(item)));
}

// ------------------------------------------------------------------ preview

TEST_F(FileShelfTest, ThePreviewShowsTextImagesAndOtherFiles)
{
    // Larger than the preview window, so the later check on imageSize() can tell a scaled decode
    // from a full one.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString photoPath = userFolder() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(photo.save(photoPath));
    const QString note = userFile(QStringLiteral("note.txt")).toLocalFile();
    {
        // The inner scope closes the file, which flushes the text to disk before the preview reads
        // it. Its length is 11 + 1 + 11 + 1 = 24 bytes, the figure expected in the details.
        QFile file(note);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Hello shelf\nsecond line\n");
    }
    const QString folder = userFolder() + QStringLiteral("/Folder");
    QDir().mkpath(folder);

    const LocalizationManager texts(AppLanguage::en);
    FileShelfPreviewWindow preview(false, texts);
    preview.setItems({note, photoPath, folder}, 0);
    // Read beside the UI thread: only the name, the place and the position at once.
    EXPECT_EQ(preview.title(), QStringLiteral("note.txt"));
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::none);
    preview.waitForReading();
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::text);
    EXPECT_EQ(preview.shownText(), QStringLiteral("Hello shelf\nsecond line\n"));
    EXPECT_EQ(preview.title(), QStringLiteral("note.txt"));
    EXPECT_EQ(preview.counter(), QStringLiteral("1 of 3"));
    EXPECT_TRUE(preview.details().contains(QStringLiteral("24 bytes")));

    // sendEvent does not take ownership of the event, so this one stack object can be sent again
    // for each further step to the right.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&preview, &right);
    preview.waitForReading();
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::image);
    EXPECT_TRUE(preview.details().startsWith(QStringLiteral("JPG image · "))) << preview.details().toStdString();
    EXPECT_TRUE(preview.details().contains(QStringLiteral("1600 × 1200 px")));
    // Decoded no larger than the window shows it.
    EXPECT_LE(preview.imageSize().width(), FileShelfPreviewWindow::windowWidth);

    QApplication::sendEvent(&preview, &right);
    preview.waitForReading();
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::other);
    EXPECT_TRUE(preview.details().startsWith(QStringLiteral("Folder")));
    QApplication::sendEvent(&preview, &right); // the last one stays
    EXPECT_EQ(preview.currentIndex(), 2);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&preview, &left);
    EXPECT_EQ(preview.currentIndex(), 1);

    // The list changes: the file shown stays shown, and is not read again.
    preview.waitForReading();
    // The photo moves from index 1 to 0 as the note leaves the list. No waitForReading() follows,
    // so finding the image still there shows that the content was kept.
    preview.reloadData({photoPath, folder});
    EXPECT_EQ(preview.currentIndex(), 0);
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::image);
    EXPECT_EQ(preview.counter(), QStringLiteral("1 of 2"));

    // Shown first, because isVisible() would be false without any key press otherwise.
    preview.show();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&preview, &space);
    EXPECT_FALSE(preview.isVisible());
    // Hidden, it keeps nothing of what it read.
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::none);
    EXPECT_TRUE(preview.imageSize().isEmpty());
}

// What a file is, and a picture's size, read in the interface language, as every other view
// words sizes and pixels.
TEST_F(FileShelfTest, ThePreviewWordsKindsAndPixelsInTheInterfaceLanguage)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString png = userFolder() + QStringLiteral("/picture.png");
    ASSERT_TRUE(picture.save(png));
    const QStringList others = {userFile(QStringLiteral("note.txt")).toLocalFile(),
                                userFile(QStringLiteral("report.pdf")).toLocalFile(),
                                userFile(QStringLiteral("bundle.zip")).toLocalFile()};
    struct Case {
        AppLanguage language;
        QString image, pixels;
        QStringList kinds; // of the text, the PDF and the ZIP file
    };
    // In the Arabic texts U+2068 opens a directional isolate and U+2069 closes it. Wording without
    // a filled-in value, such as that for plain text, carries none.
    const Case cases[] = {
        {AppLanguage::en, u"PNG image"_s, u"4 × 3 px"_s, {u"Plain text"_s, u"PDF document"_s, u"ZIP archive"_s}},
        {AppLanguage::de, u"PNG-Bild"_s, u"4 × 3 px"_s, {u"Reiner Text"_s, u"PDF-Dokument"_s, u"ZIP-Archiv"_s}},
        // Each value filled in keeps its own direction.
        {AppLanguage::ar, u"صورة \u2068PNG\u2069"_s, u"\u20684\u2069 × \u20683\u2069 بكسل"_s,
         {u"نص عادي"_s, u"مستند \u2068PDF\u2069"_s, u"أرشيف \u2068ZIP\u2069"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        const LocalizationManager texts(c.language);
        FileShelfPreviewWindow preview(false, texts);
        // The picture comes first, so the i-th showNext() in the loop below lands on others.at(i).
        preview.setItems(QStringList{png} + others, 0);
        preview.waitForReading();
        const QStringList details = preview.details().split(QStringLiteral(" · "));
        // An assertion rather than an expectation, since at(2) below must not be reached with
        // fewer than three parts.
        ASSERT_GE(details.size(), 3);
        EXPECT_EQ(details.at(0), c.image);
        EXPECT_EQ(details.at(2), c.pixels);
        for (int i = 0; i < others.size(); ++i) {
            preview.showNext();
            preview.waitForReading();
            EXPECT_EQ(preview.details().section(QStringLiteral(" · "), 0, 0), c.kinds.at(i));
        }
    }
}

// In Arabic the preview's header runs from the right, Previous before Next, and the arrow
// keys move the way they point: → back to the previous file, ← on to the next.
TEST_F(FileShelfTest, ThePreviewsArrowsMoveTheWayTheyPointInEitherDirection)
{
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        paths << userFile(QString::fromLatin1(name)).toLocalFile();
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const LocalizationManager texts(language);
        FileShelfPreviewWindow preview(false, texts);
        // Starting on the middle file leaves room for a step either way.
        preview.setItems(paths, 1);
        preview.show();
        // The buttons' positions mean something only after the window has been laid out, so the
        // test waits until it is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        // Finds a button by its symbol and gives its left edge in the preview's own coordinates,
        // so that two buttons compare correctly whatever their parents are.
        const auto buttonX = [&](const char* symbol) {
            for (const PlainSymbolButton* button : preview.findChildren<PlainSymbolButton*>())
                if (button->symbolName() == QString::fromLatin1(symbol))
                    return button->mapTo(&preview, QPoint(0, 0)).x();
            return -1;
        };
        const bool rightToLeft = texts.isRTL();
        EXPECT_EQ(buttonX("chevron.left") > buttonX("chevron.right"), rightToLeft) << "Previous leads";
        const auto press = [&](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&preview, &event);
            return preview.currentIndex();
        };
        // From index 1 the keys lead to 2, 1, 0 in English and to 0, 1, 2 in Arabic. No reading is
        // awaited, as the index changes at once.
        EXPECT_EQ(press(Qt::Key_Right), rightToLeft ? 0 : 2);
        EXPECT_EQ(press(Qt::Key_Left), 1);
        EXPECT_EQ(press(Qt::Key_Left), rightToLeft ? 2 : 0);
    }
}

TEST_F(FileShelfTest, ThePreviewReadsOnlyTheFirstMebibyteOfALongText)
{
    const QString path = userFolder() + QStringLiteral("/long.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines of 64 bytes; "é" is two bytes, and the limit cuts one in half.
        QByteArray text = QByteArray(63, 'a').append('\n').repeated(FileShelfPreviewWindow::textLimitBytes / 64);
        // Dropping the last newline leaves one byte short of the limit. The first byte of "é" then
        // fills the limit and its second byte falls outside.
        text.chop(1);
        text += QStringLiteral("é and more").toUtf8();
        file.write(text);
    }
    const LocalizationManager texts(AppLanguage::en);
    FileShelfPreviewWindow preview(false, texts);
    preview.setItems({path}, 0);
    preview.waitForReading();
    EXPECT_EQ(preview.content(), FileShelfPreviewWindow::Content::text);
    EXPECT_TRUE(preview.isTextTruncated());
    // The half character is left out instead of being decoded to U+FFFD. What remains is ASCII,
    // one QChar per byte, hence the limit minus one.
    EXPECT_EQ(preview.shownText().size(), FileShelfPreviewWindow::textLimitBytes - 1);
    EXPECT_FALSE(preview.shownText().contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(preview.details().contains(QStringLiteral("First 1 MB shown")));
}

TEST_F(FileShelfTest, ThePreviewShowsEveryLineWhateverItsEnding)
{
    QByteArray many;
    for (int i = 1; i <= 40; ++i) {
        many += "line " + QByteArray::number(i) + '\n';
    }
    // CRLF and a lone CR both become one "\n", an empty line survives as two in a row, and a
    // missing final newline is not added.
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"one\ntwo\n", QStringLiteral("one\ntwo\n")},
        {"one\r\ntwo\r\n\r\nfour", QStringLiteral("one\ntwo\n\nfour")},
        {"one\rtwo", QStringLiteral("one\ntwo")},
        {many, QString::fromLatin1(many)},
    };
    const QString path = userFolder() + QStringLiteral("/lines.txt");
    const LocalizationManager texts(AppLanguage::en);
    FileShelfPreviewWindow preview(false, texts);
    for (const auto& c : cases) {
        QFile file(path);
        // Truncating keeps the tail of a longer earlier case out of a shorter one. The path stays
        // the same for each case, so setItems() has to read the file afresh even when the path is
        // one it already shows.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        preview.setItems({path}, 0);
        preview.waitForReading();
        EXPECT_EQ(preview.shownText(), c.shown) << c.bytes.toStdString();
    }
}

// ------------------------------------------------------------------ settings page

TEST_F(FileShelfTest, TheSettingsPageOpensTheShelfAndFollowsTheStore)
{
    FileShelfModuleRuntime& rt = make(); // not running: Open Shelf works all the same
    auto page = rt.makeSettingsView();
    // The page keeps ownership; this pointer is borrowed for the settings view's own accessors and
    // is valid as long as page lives.
    auto* view = dynamic_cast<FileShelfSettingsView*>(page.get());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->description(),
              QStringLiteral("Open with Ctrl+Alt+S, Control Center, or shake cursor while dragging"));
    EXPECT_EQ(view->stagedCount(), QStringLiteral("0"));
    EXPECT_FALSE(view->showsClearAll());

    view->openShelfButton()->click();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().frame().topLeft(), QPointF(1440 - 368, 450 - 190));

    // The files go straight into the store, without touching the view, so the new count shows that
    // the page follows the store by itself.
    store().addFileURLs({userFile("a"), userFile("b")});
    EXPECT_EQ(view->stagedCount(), QStringLiteral("2"));
    EXPECT_TRUE(view->showsClearAll());
    view->clearAllButton()->click();
    EXPECT_EQ(rt.stagedItemCount(), 0);
    EXPECT_FALSE(view->showsClearAll());

    // Checks both directions: a click on the switch reaches the runtime and the settings on disk,
    // and a change made through the runtime comes back to the switch.
    view->shakeRow()->toggle()->click();
    EXPECT_FALSE(rt.isShakeToOpenEnabled());
    EXPECT_FALSE(h.settingsOnDisk().fileShelfShakeEnabled);
    rt.setShakeToOpenEnabled(true);
    EXPECT_TRUE(view->shakeRow()->isOn());

    // No shortcut (an empty text, as older settings files hold): "Control Center" twice.
    h.coordinator->writeSettings([](AppSettings& s) { s.hotkeys["fileshelf"] = QString(); });
    EXPECT_EQ(view->description(),
              QStringLiteral("Open with Control Center, Control Center, or shake cursor while dragging"));
}

} // namespace
} // namespace qm::test
