/*
 * Checks the shelf's floating panel, tray and file preview by sending them clicks, keys, drops and
 * drags, then reading back the windows, the store and the tray. A test assigns `prepare` if its
 * surroundings must differ and then calls make(); panel(), store() and runtime() are used after
 * that. Input reaches the controller or a view and changes the shared store, and the tray and
 * preview follow the store. Fades and file checks end later, so their results are read after
 * settled(), waitUntil() or waitForChecks(). Rows are painted and have no widgets, so centreOf()
 * works out where to click.
 */
#include "FileShelfHarness.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/FileShelf/FileShelfDropContainerView.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfTrayView.hpp"
#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"
#include "app/Modules/FileShelf/ShelfItemList.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;
using Part = ShelfItemRowDelegate::Part;

// The middle of a part of a row of the tray's list, in the list's viewport.
QPoint centreOf(const FileShelfTrayView& tray, int row, Part part)
{
    // The rectangles come from the delegate's own layout function, given the tray's direction, so
    // a mirrored tray yields mirrored points without a second copy of the layout here.
    const auto parts = ShelfItemRowDelegate::parts(tray.list()->rowRect(row), tray.layoutDirection());
    switch (part) {
    case Part::quickLook:
        return parts.quickLook.center().toPoint();
    case Part::remove:
        return parts.remove.center().toPoint();
    // Part::content lands here: the middle of the text is a place on the row that belongs to
    // neither button.
    default:
        return parts.text.center().toPoint();
    }
}

// Press and release go to the viewport, because centreOf() answers in its coordinates and an item
// view gets its mouse events there.
void click(const FileShelfTrayView& tray, int row, Part part)
{
    QTest::mouseClick(tray.list()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(tray, row, part));
}

// The row must exist. With nothing selected the answer is false, since an empty optional equals no
// id.
bool isSelected(FileShelfStore& store, int row)
{
    return store.selectedItemID() == store.items().at(row).id;
}

TEST(FileShelfPlacement, NearThePointerOrAtTheRightEdgeInsideTheVisibleArea)
{
    struct Case {
        const char* name;
        QPointF cursor;
        QRectF area;
        QPointF origin;
    };
    const QRectF screen(0, 30, 1440, 870); // a top panel of 30
    // Near the pointer the panel, 340 by 380, is centred across it and starts 0.45 of its height
    // above it: for (700, 450) x = 700 - 170 = 530 and y = 450 - 171 = 279. The result is then
    // held 16 inside the area, so in the bottom-left corner 899 - 171 = 728 becomes 504.
    const QList<Case> cases = {
        {"centred on the pointer, 209 above the bottom", {700, 450}, screen, {530, 279}},
        {"bottom-left corner: 16 in from both edges", {0, 899}, screen, {16, 900 - 16 - 380}},
        {"top-right corner", {1439, 31}, screen, {1440 - 356, 46}},
        {"a second screen to the right", {2000, 500}, QRectF(1440, 0, 1920, 1080), {1830, 329}},
        {"too small an area: the right and top limits win", {100, 100}, QRectF(0, 0, 300, 300), {-56, 16}},
    };
    // In the last case the limits contradict each other. Across, 100 - 170 = -70 is raised to the
    // left limit 16, then lowered to 300 - 16 - 340 = -56. Down, the bottom limit gives 300 - 16 -
    // 380 = -96 and the top limit lifts it to 16. Applying the limits in the other order would
    // change both results.
    for (const Case& c : cases) {
        EXPECT_EQ(FileShelfPanelController::nearCursorOrigin(c.cursor, c.area), c.origin) << c.name;
    }
    // At the right edge 28 stay free beside the panel, 340 + 28 = 368. Its middle is the middle of
    // the visible area, 30 + 435 = 465, so half its height, 190, is taken off.
    EXPECT_EQ(FileShelfPanelController::rightEdgeOrigin(screen), QPointF(1440 - 368, 30 + 435 - 190));
}

TEST_F(FileShelfTest, ShowsOnTheScreenUnderThePointerAndMovesOnlyWhenHidden)
{
    prepare = [](CoordinatorHarness& harness) {
        harness.screens->setScreens({
            ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)},
            ScreenInfo{QStringLiteral("DP-2"), QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)},
        });
        // The pointer is on the second screen, so a panel placed on the first one would fail the
        // checks.
        harness.screens->setCursorLocation(QPointF(2000, 500));
    };
    make();
    // False asks for the right edge, true for a place near the pointer. The pointer's screen
    // supplies the area here, and DP-2 ends at 1440 + 1920 = 3360.
    panel().show(false);
    EXPECT_EQ(panel().frame(), QRectF(3360 - 368, 540 - 190, 340, 380));
    EXPECT_EQ(panel().panel()->geometry(), QRect(3360 - 368, 540 - 190, 340, 380));
    ASSERT_TRUE(settled());

    // Shown again while visible: it stays, and fades in again from transparent.
    h.screens->setCursorLocation(QPointF(300, 300));
    panel().show(true);
    EXPECT_EQ(panel().frame().topLeft(), QPointF(3360 - 368, 540 - 190));
    EXPECT_LT(panel().panel()->windowOpacity(), 1.0);
    ASSERT_TRUE(settled());

    panel().dismiss();
    // The next show must find a hidden window to choose a new place, so the fade-out is waited
    // for.
    ASSERT_TRUE(waitUntil([this] { return !panel().panel()->isVisible(); }));
    // The fade-out ends transparent; the opacity is put back once the window is hidden.
    EXPECT_EQ(panel().panel()->windowOpacity(), 1.0);
    panel().show(true);
    // Now the pointer counts, on the first screen: 300 - 170 = 130 and 300 - 171 = 129.
    EXPECT_EQ(panel().frame().topLeft(), QPointF(130, 129));
}

TEST_F(FileShelfTest, AShowDuringTheDismissFadeIsNotUndoneByIt)
{
    make();
    QSignalSpy visibility(&panel(), &FileShelfPanelController::visibilityChanged);
    panel().show(false);
    ASSERT_TRUE(settled());
    panel().dismiss();
    // isVisible() turns false as soon as the dismissal starts, while the window stays until its
    // fade ends. That is why the controller and the window are checked separately below.
    EXPECT_FALSE(panel().isVisible());
    panel().show(false); // within the 0.14 s fade
    EXPECT_TRUE(panel().isVisible());
    // The fade-in outlasts the fade-out that was cut short; the panel is still there.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().panel()->isVisible());
    EXPECT_EQ(panel().panel()->windowOpacity(), 1.0);
    // Shown, dismissed, shown: the end of the fade that was cut short must not add a fourth
    // change.
    EXPECT_EQ(visibility.count(), 3);
}

TEST_F(FileShelfTest, ShowingDropsItemsWhoseFilesWereDeletedOrRenamed)
{
    make();
    const QUrl gone = userFile("gone");
    const QUrl moved = userFile("moved");
    store().addFileURLs({userFile("kept"), gone, moved});
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));
    ASSERT_TRUE(QFile::rename(moved.toLocalFile(), userFolder() + QStringLiteral("/elsewhere")));
    // Showing starts the look for missing files without waiting for it. The rows go when its
    // result arrives, hence waitForChecks() before they are counted.
    panel().show(false);
    store().waitForChecks();
    EXPECT_EQ(store().items().size(), 1);
    EXPECT_EQ(panel().tray()->rowCount(), 1);
    EXPECT_EQ(panel().tray()->list()->shownName(0), QStringLiteral("kept"));
}

TEST_F(FileShelfTest, DropsStageFilesElseTheFirstImageElseText)
{
    make();
    panel().show(false);
    const QUrl a = userFile("a.txt");
    const QUrl b = userFile("b.txt");
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);

    // Files, an image and a text are offered at once and the files win. They are staged by path,
    // so the shelf's own folder stays empty.
    QMimeData files;
    files.setUrls({a, b});
    files.setImageData(picture); // a file manager's thumbnail: not staged
    files.setText(QStringLiteral("a.txt b.txt"));
    EXPECT_TRUE(panel().handleDroppedPasteboard(files));
    EXPECT_EQ(store().items().size(), 2);
    EXPECT_TRUE(shelfFiles().isEmpty());
    // The same files again stage nothing: the drop is refused.
    EXPECT_FALSE(panel().handleDroppedPasteboard(files));

    // This picture exists only as encoded PNG bytes, with a text beside it; the image goes before
    // the text.
    QMimeData image;
    image.setData(QStringLiteral("image/png"), [&] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }());
    image.setText(QStringLiteral("alt text"));
    EXPECT_TRUE(panel().handleDroppedPasteboard(image));
    ASSERT_EQ(store().items().size(), 3);
    EXPECT_TRUE(store().items().at(2).displayName().startsWith(QStringLiteral("Image-")));

    // Only TIFF bytes, as some applications offer a picture.
    QMimeData tiff;
    tiff.setData(QStringLiteral("image/tiff"), [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "TIFF"));
        return bytes;
    }());
    EXPECT_TRUE(panel().handleDroppedPasteboard(tiff));
    ASSERT_EQ(store().items().size(), 4);
    // The picture was decoded and written anew, as PNG is the format the shelf gives its own image
    // files.
    EXPECT_TRUE(store().items().at(3).displayName().endsWith(QStringLiteral(".png")));

    QMimeData text;
    text.setText(QStringLiteral("Call Ada\nabout the shelf"));
    EXPECT_TRUE(panel().handleDroppedPasteboard(text));
    ASSERT_EQ(store().items().size(), 5);
    EXPECT_TRUE(store().items().at(4).displayName().startsWith(QStringLiteral("Call Ada-")));

    // A link that is no file is kept as its text.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    EXPECT_TRUE(panel().handleDroppedPasteboard(link));
    EXPECT_EQ(store().items().size(), 6);

    EXPECT_FALSE(panel().handleDroppedPasteboard(QMimeData()));
    // Six items but four files: a.txt and b.txt stay where they were, while both pictures, the
    // note and the link's text were written to the shelf's folder.
    EXPECT_EQ(shelfFiles().size(), 4);
    EXPECT_EQ(panel().tray()->rowCount(), 6);
}

TEST_F(FileShelfTest, TheDropTargetTakesCopiesAndAlwaysEndsTheHighlight)
{
    make();
    panel().show(false);
    FileShelfDropContainerView* target = panel().panel()->dropContainer();
    QMimeData data;
    data.setText(QStringLiteral("hello"));

    // Copy and move are both offered and the target has to choose copy. A source told of a move
    // may delete its originals, and a staged file is no more than a path to one.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(store().isDropTargeted());
    // The tray shows the store's drop flag as a border of 2 instead of 1.
    EXPECT_EQ(panel().tray()->borderWidth(), 2.0);

    QDropEvent drop(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_FALSE(store().isDropTargeted());
    EXPECT_EQ(panel().tray()->borderWidth(), 1.0);

    // A refused drop ends the highlight as well.
    QMimeData nothing;
    // Entering is judged by the formats on offer, dropping by the contents. An empty text passes
    // the first and fails the second, which gives a refusal after the highlight has begun.
    nothing.setText(QString());
    QDragEnterEvent again(QPoint(20, 20), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &again);
    EXPECT_TRUE(again.isAccepted());
    QDropEvent refused(QPointF(20, 20), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(store().isDropTargeted());

    // A drag offering nothing the shelf stages is not taken, nor highlighted.
    QMimeData other;
    other.setData(QStringLiteral("application/x-unknown"), "?");
    QMimeData richText;
    richText.setData(QStringLiteral("text/rtf"), "{\\rtf1 Call {\\b Ada}}");
    richText.setHtml(QStringLiteral("<p>Call <b>Ada</b></p>"));
    // Rich text and HTML without a plain text beside them count as nothing to stage.
    for (QMimeData* offered : {&other, &richText}) {
        QDragEnterEvent foreign(QPoint(20, 20), Qt::CopyAction, offered, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &foreign);
        EXPECT_FALSE(foreign.isAccepted()) << offered->formats().join(u' ').toStdString();
        EXPECT_FALSE(store().isDropTargeted());
    }
}

TEST_F(FileShelfTest, EscapeAndSpaceWorkWithAnyModifiersAndOtherKeysDoNothing)
{
    make();
    store().addFileURLs({userFile("a.txt")});
    panel().show(false);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(panel().panel(), &letter);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().isPreviewVisible());

    // Ctrl and Shift are held to show that the key alone decides. The same event is sent twice, as
    // Space opens the preview and closes it again.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral(" "));
    QApplication::sendEvent(panel().panel(), &space);
    EXPECT_TRUE(panel().isPreviewVisible());
    QApplication::sendEvent(panel().panel(), &space);
    EXPECT_FALSE(panel().isPreviewVisible());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::AltModifier);
    QApplication::sendEvent(panel().panel(), &escape);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(FileShelfTest, QuickLookPagesThroughTheStagedFilesFromTheSelectedOne)
{
    make();
    // Nothing staged: nothing opens.
    panel().triggerQuickLook(std::nullopt);
    EXPECT_FALSE(panel().isPreviewVisible());

    store().addFileURLs({userFile("a.txt"), userFile("b.txt"), userFile("c.txt")});
    panel().show(false);
    const QUuid second = store().items().at(1).id;
    const QUuid third = store().items().at(2).id;
    // Without an id the preview starts at the selected item, and the first add has selected the
    // first one.
    panel().triggerQuickLook(std::nullopt);
    ASSERT_TRUE(panel().isPreviewVisible());
    EXPECT_EQ(panel().preview()->currentIndex(), 0);
    EXPECT_EQ(panel().previewPaths().size(), 3);

    // A row's button moves an open preview to its item.
    panel().triggerQuickLook(third);
    EXPECT_TRUE(panel().isPreviewVisible());
    EXPECT_EQ(panel().preview()->currentIndex(), 2);
    EXPECT_EQ(store().selectedItemID(), third);

    // Removing another item reloads it; removing the last one closes it.
    panel().tray()->onRemoveItem(second);
    EXPECT_EQ(panel().preview()->paths().size(), 2);
    EXPECT_EQ(panel().preview()->currentIndex(), 1);
    panel().tray()->onRemoveItem(store().items().at(0).id);
    panel().tray()->onRemoveItem(third);
    EXPECT_FALSE(panel().isPreviewVisible());

    // Dismissing the shelf closes the preview too.
    store().addFileURLs({userFile("d.txt")});
    panel().triggerQuickLook(std::nullopt);
    ASSERT_TRUE(panel().isPreviewVisible());
    panel().dismiss();
    EXPECT_FALSE(panel().isPreviewVisible());
}

TEST_F(FileShelfTest, TheOpenDialogStagesFilesAndFolders)
{
    make();
    panel().show(false);
    const QString folder = userFolder() + QStringLiteral("/Folder");
    QDir().mkpath(folder);
    // Answers for the two clicks below, in order: a file with a folder, then none. The folder
    // counts as one item, which makes two with the file.
    h.dialogs->openItemsAnswers.push_back(QStringList{userFile("a.txt").toLocalFile(), folder});
    h.dialogs->openItemsAnswers.push_back(std::nullopt);
    panel().tray()->addButton()->click();
    EXPECT_EQ(h.dialogs->openItemsRequests.size(), 1);
    EXPECT_EQ(store().items().size(), 2);
    EXPECT_TRUE(panel().isVisible());
    panel().tray()->addButton()->click(); // cancelled
    EXPECT_EQ(store().items().size(), 2);
}

TEST_F(FileShelfTest, TheTrayAndTheTileSpeakTheUILanguage)
{
    make();
    // Set after make() but before the panel is first shown, so the tray is built in German while
    // the runtime, already there, has to follow the change.
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    panel().show(false);
    store().addFileURLs({userFile("a", 1000), userFile("b", 500)});
    // The header needs the sizes, and they come with the checks: 1000 + 500 bytes make 1.5 kB,
    // written with a comma in German.
    store().waitForChecks();
    EXPECT_EQ(panel().tray()->headerLine(), QStringLiteral("2 abgelegt · 1,5 kB"));
    EXPECT_EQ(panel().tray()->dragAllText(), QStringLiteral("Alle ziehen (2)"));
    EXPECT_EQ(runtime().controlCenterState()->statusText, QStringLiteral("2 abgelegt"));
    const QList<CommandPaletteItem> rows = runtime().commandPaletteItems(QString());
    // The row that toggles the shelf comes first; Quick Look and Clear follow because something is
    // staged.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("2 Objekte in der Dateiablage"));
}

TEST_F(FileShelfTest, TheTrayFollowsTheStore)
{
    make();
    panel().show(false);
    FileShelfTrayView* tray = panel().tray();
    EXPECT_TRUE(tray->showsEmptyZone());
    EXPECT_EQ(tray->headerLine(), QStringLiteral("Drop files, images, or text"));

    store().addFileURLs({userFile("a", 1000), userFile("b", 500), userFile("c", 5)});
    EXPECT_FALSE(tray->showsEmptyZone());
    EXPECT_EQ(tray->rowCount(), 3);
    EXPECT_EQ(tray->dragAllText(), QStringLiteral("Drag All (3)"));
    // The sizes follow from beside the UI thread.
    store().waitForChecks();
    // 1000 + 500 + 5 = 1505 bytes, rounded to one decimal.
    EXPECT_EQ(tray->headerLine(), QStringLiteral("3 staged · 1.5 kB"));
    EXPECT_TRUE(isSelected(store(), 0));
    // Clicks are aimed at row rectangles, so the window has to be on screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel().panel()));

    // A click on a row selects it, without a preview.
    click(*tray, 2, Part::content);
    EXPECT_TRUE(isSelected(store(), 2));
    EXPECT_FALSE(panel().isPreviewVisible());
    // A click on "Drag All" does nothing.
    QTest::mouseClick(tray->dragAllHandle(), Qt::LeftButton);
    EXPECT_TRUE(isSelected(store(), 2));
    EXPECT_FALSE(panel().isPreviewVisible());
    // The buttons say what they do.
    for (const auto& [part, tip] : {std::pair{Part::quickLook, u"Quick Look (Space)"_s}, std::pair{Part::remove, u"Remove"_s}}) {
        const QPoint at = centreOf(*tray, 1, part);
        // A painted button has no widget to carry a tooltip. The help event goes to the viewport,
        // and the list finds the text by position.
        QHelpEvent help(QEvent::ToolTip, at, tray->list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tray->list()->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), tip);
    }
    // A button acts only when released over itself.
    QTest::mousePress(tray->list()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*tray, 1, Part::quickLook));
    QTest::mouseRelease(tray->list()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*tray, 1, Part::remove));
    EXPECT_FALSE(panel().isPreviewVisible());
    EXPECT_EQ(tray->rowCount(), 3);
    click(*tray, 1, Part::quickLook);
    ASSERT_TRUE(panel().isPreviewVisible());
    EXPECT_EQ(panel().preview()->currentIndex(), 1);

    click(*tray, 0, Part::remove);
    EXPECT_EQ(tray->rowCount(), 2);
    EXPECT_EQ(store().items().at(0).displayName(), QStringLiteral("b"));
    // The preview is still open here; with the last file gone it has nothing to show and must
    // close.
    tray->clearAllButton()->click();
    EXPECT_TRUE(tray->showsEmptyZone());
    EXPECT_FALSE(panel().isPreviewVisible());
    tray->closeButton()->click();
    EXPECT_FALSE(panel().isVisible());
}

// A drag from a row carries that row's one file, with its icon; "Drag All" carries every
// staged file that still exists, asking for them only once the drag starts.
TEST_F(FileShelfTest, RowsAndDragAllDragTheirFilesOut)
{
    make();
    const QUrl a = userFile("a");
    const QUrl b = userFile("b");
    const QUrl c = userFile("c");
    store().addFileURLs({a, b, c});
    panel().show(false);
    FileShelfTrayView* tray = panel().tray();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel().panel()));
    QList<ShelfDrag> drags;
    // Replacing performDrag records what would be dragged. A real drag runs its own event loop and
    // would hold the test until a drop.
    tray->list()->performDrag = [&](const ShelfDrag& drag) { drags << drag; };
    tray->dragAllHandle()->performDrag = [&](const ShelfDrag& drag) { drags << drag; };

    QWidget* viewport = tray->list()->viewport();
    const QPoint from = centreOf(*tray, 1, Part::content);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, from + QPoint(2, 0)); // not yet
    EXPECT_TRUE(drags.isEmpty());
    // Built by hand to state that the left button is still down: a move changes no button, hence
    // NoButton, and LeftButton is the set being held. Twelve pixels are enough to start a drag,
    // two were not.
    QMouseEvent away(QEvent::MouseMove, from + QPoint(12, 0), viewport->mapToGlobal(from + QPoint(12, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &away);
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.at(0).urls, QList<QUrl>{b});
    EXPECT_EQ(drags.at(0).pixmap.deviceIndependentSize(), QSizeF(32, 32));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(12, 0));
    // Row 0 has been selected since staging. Neither the press on row 1 nor the release after the
    // drag may move the selection there.
    EXPECT_TRUE(isSelected(store(), 0)) << "a drag is no click";

    // Nothing prunes the store after this, so it still lists the file. The drag itself has to find
    // it missing and leave it out.
    ASSERT_TRUE(QFile::remove(a.toLocalFile()));
    ShelfDragSourceView* all = tray->dragAllHandle();
    QTest::mousePress(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent far(QEvent::MouseMove, QPointF(25, 5), all->mapToGlobal(QPointF(25, 5)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(all, &far);
    ASSERT_EQ(drags.size(), 2);
    EXPECT_EQ(drags.at(1).urls, (QList<QUrl>{b, c}));
    EXPECT_EQ(store().items().size(), 3) << "dragging out removes nothing";
}

// However many items are staged, the tray holds the widgets of a screenful: rows are drawn,
// not made. It keeps its place in the list as items come and go.
TEST_F(FileShelfTest, TheTrayDrawsOnlyTheRowsOnScreenAndKeepsItsPlace)
{
    make();
    const QString many = userFolder() + QStringLiteral("/many");
    QDir().mkpath(many);
    // Creates empty files with five-digit numbers and stages them in one call. The ranges must not
    // overlap, since a path already staged is not added again.
    const auto stage = [&](int from, int count) {
        QList<QUrl> urls;
        for (int i = from; i < from + count; ++i) {
            const QString path = many + QStringLiteral("/file-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
            QFile(path).open(QIODevice::WriteOnly);
            urls << QUrl::fromLocalFile(path);
        }
        store().addFileURLs(urls);
    };
    stage(0, 3);
    panel().show(false);
    FileShelfTrayView* tray = panel().tray();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel().panel()));
    // The baseline, taken with three rows in the list: a widget for each row would show as
    // thousands more after the next call.
    const qsizetype widgetsForThree = tray->findChildren<QWidget*>().size();

    stage(3, 3000);
    EXPECT_EQ(tray->rowCount(), 3003);
    EXPECT_EQ(tray->findChildren<QWidget*>().size(), widgetsForThree);
    EXPECT_EQ(tray->dragAllText(), QStringLiteral("Drag All (3003)"));

    QListView* list = tray->list();
    // Row 2000 is far from both ends, so the view has room to jump either way if the changes below
    // disturb it.
    list->scrollTo(list->model()->index(2000, 0), QAbstractItemView::PositionAtTop);
    const QModelIndex top = list->indexAt(QPoint(5, 5));
    EXPECT_GE(top.row(), 1990);
    stage(5000, 100);
    // Row 3 lies above the visible part. What stays is the row number, not the item: the same row
    // now holds the following file, so its name is compared with the store afresh.
    store().removeItem(store().items().at(3).id);
    // The list may put off its layout, so pending events run before it is asked what it shows.
    QApplication::processEvents();
    const QModelIndex after = list->indexAt(QPoint(5, 5));
    EXPECT_EQ(after.row(), top.row()) << "not taken back to the top";
    EXPECT_EQ(after.data().toString(), store().items().at(after.row()).displayName());
}

TEST_F(FileShelfTest, AnArabicTrayIsMirrored)
{
    make();
    store().addFileURLs({userFile(QStringLiteral("a"))});
    // Both directions run the same comparisons and each must equal rtl, so a layout that ignored
    // the language would fail in one of the two rounds.
    for (const bool rtl : {false, true}) {
        const LocalizationManager texts(rtl ? AppLanguage::ar : AppLanguage::en);
        // A tray of its own on the shared store, without a controller. It uses `texts`, which is
        // declared first and so outlives it.
        FileShelfTrayView tray(store(), texts);
        tray.resize(340, 380);
        tray.show();
        // Layouts are recomputed by a posted event; delivering it now settles the positions before
        // they are compared.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto x = [&tray](const QWidget* widget) { return widget->mapTo(&tray, QPoint()).x(); };
        // Header buttons, the row's buttons and the footer all change sides.
        EXPECT_EQ(x(tray.closeButton()) < x(tray.addButton()), rtl);
        EXPECT_EQ(centreOf(tray, 0, Part::remove).x() < centreOf(tray, 0, Part::quickLook).x(), rtl);
        EXPECT_EQ(centreOf(tray, 0, Part::quickLook).x() < centreOf(tray, 0, Part::content).x(), rtl);
        EXPECT_EQ(x(tray.dragAllHandle()) < x(tray.clearAllButton()), rtl);
    }
}

TEST_F(FileShelfTest, ALongNameIsShortenedInTheMiddle)
{
    make();
    store().addFileURLs(
        {userFile(QStringLiteral("a-very-long-file-name-that-never-fits-into-one-row-of-the-shelf.pdf"))});
    panel().show(false);
    // shownName() gives the text as drawn, cut to the row's width. Cutting in the middle keeps the
    // extension readable.
    const QString shown = panel().tray()->list()->shownName(0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-very"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".pdf"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(FileShelfTest, AnUnsafeFolderRefusesImagesAndTextAndSaysWhy)
{
    // Set before make(), so the link already stands in the shelf folder's place when the store
    // first looks. The parent is made private to its owner, which leaves the link as the reason
    // for the refusal.
    prepare = [this](CoordinatorHarness&) {
        QDir().mkpath(h.home.runtimeDir() + QStringLiteral("/quillmoor"));
        QFile::setPermissions(h.home.runtimeDir() + QStringLiteral("/quillmoor"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::link(userFolder(), shelfFolder());
    };
    make();
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(panel().handleDroppedPasteboard(text));
    // An assertion, because the next line dereferences the optional message.
    ASSERT_TRUE(h.coordinator->toastManager().currentMessage());
    EXPECT_TRUE(h.coordinator->toastManager().currentMessage()->startsWith(
        QStringLiteral("File Shelf cannot keep images or text: ")));
    // userFolder() is where the link points, so a file here would mean the text had been written
    // through it.
    EXPECT_TRUE(QDir(userFolder()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace qm::test
