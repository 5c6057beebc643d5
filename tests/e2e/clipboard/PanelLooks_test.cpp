// The history panel and the settings page as they appear on the screen, in light and dark.
// With QM_SCREENSHOT_DIR set, pictures of them are saved there (clipboard-panel-light.png,
// clipboard-panel-dark.png, clipboard-settings-light.png) for a look by eye.

#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"
#include "support/ClipboardHistorySettled.hpp"

#include <QApplication>
#include <QPalette>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "ClipboardDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// The part of the screen around `window`, 10 pixels to spare on every side.
void shoot(const QString& name, const QWidget& window)
{
    // Without the variable nothing is run, so the tests need the `import` tool only when pictures
    // are wanted.
    if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        // Screen coordinates, since the crop below is cut from the root window. A 680x440 window
        // at (100, 50) gives the crop 700x460+90+40.
        const QRect area = window.frameGeometry().adjusted(-10, -10, 10, 10);
        const QString crop =
            QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
        // `execute` blocks until the tool exits, so the window stays up and unchanged while it is
        // captured.
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"), crop,
                                     QDir(dir).filePath(name)}),
                  0);
    }
}

// A history with one entry of each kind, the image selected.
void fill(ClipboardDesktop& desk)
{
    // Rows are inserted straight into the database, past the store, which is why the store is
    // reloaded at the end.
    ClipboardDB& db = *desk.coordinator->clipboardDB();
    auto add = [&](ClipboardDB::NewItem item, int secondsAgo) {
        // The ages set the order whatever the order of insertion: image (42 s), files (300 s),
        // colour (600 s), text (an hour), pinned text (three days).
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        item.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
        EXPECT_TRUE(static_cast<bool>(db.insert(item)));
    };
    ClipboardDB::NewItem text;
    text.text = QStringLiteral("Meeting notes: move the launch review to Thursday 14:00\nand invite the design team.");
    add(text, 3600);
    ClipboardDB::NewItem pinned;
    pinned.text = QStringLiteral("ssh deploy@build-04.example.org");
    pinned.isPinned = true;
    add(pinned, 86400 * 3);
    ClipboardDB::NewItem colour;
    colour.kind = ClipboardItemKind::color;
    // Both fields carry the hex value, as in the row a recorded colour copy leaves.
    colour.text = colour.colorHex = QStringLiteral("#7D95B2");
    add(colour, 600);
    ClipboardDB::NewItem files;
    files.kind = ClipboardItemKind::files;
    files.fileURLs = {QUrl::fromLocalFile("/home/ada/Documents/Quarterly report.pdf"),
                      QUrl::fromLocalFile("/home/ada/Pictures/diagram.svg")};
    add(files, 300);
    QImage picture(480, 300, QImage::Format_RGB32);
    picture.fill(QColor(0xC8, 0xA9, 0x7E));
    // `QImage::save` does not create folders, so the blob folder has to exist before the picture
    // is written.
    QDir().mkpath(desk.blobFolder());
    const QString path = QDir(desk.blobFolder()).filePath("picture.png");
    picture.save(path);
    ClipboardDB::NewItem image;
    image.kind = ClipboardItemKind::image;
    image.imagePath = path;
    add(image, 42);
    desk.runtime().store().reload(); // as after every write of the program
    test::settleClipboardHistory(desk.runtime().recorder());
}

// The parameter is true for the dark run and false for the light one.
class PanelLooks : public ::testing::TestWithParam<bool> { };

TEST_P(PanelLooks, ThePanelShowsItsRowsAndThePreview)
{
    const bool dark = GetParam();
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow in this process. The new one is set before the desktop is built, so
    // the panel's widgets are created under it.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark ? paletteWithWindow(QColor(30, 30, 32), Qt::white)
                                  : paletteWithWindow(QColor(236, 236, 236), Qt::black));
    OtherClient x;
    ClipboardDesktop desk;
    desk.start();
    fill(desk);
    desk.runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().panelController().isVisible() && desk.panel(); }));
    QWidget* window = desk.runtime().panelController().panel();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(window->winId())); }));
    // The window manager leaves an override-redirect window alone, so the panel keeps the place
    // and size it gives itself.
    EXPECT_TRUE(x.isOverrideRedirect(static_cast<Window>(window->winId())));
    EXPECT_EQ(window->size(), QSize(680, 440));
    // One for each row `fill()` inserts, the pinned one included.
    EXPECT_EQ(desk.panel()->footerCount(), "5 items");
    // A picture taken while the opacity is still below 1 would show the desktop through the panel.
    ASSERT_TRUE(waitUntil([&] { return window->windowOpacity() == 1.0; }));
    // The order counts: loading ends first, then the event loop delivers the results to the
    // widgets, then `repaint()` draws them at once instead of at some later turn of the loop.
    desk.runtime().images().waitForDone();
    QCoreApplication::processEvents(); // the thumbnails' arrival
    window->repaint();
    shoot(dark ? QStringLiteral("clipboard-panel-dark.png") : QStringLiteral("clipboard-panel-light.png"), *window);
    // Comes after the picture is taken, because each selection changes what the panel shows.
    if (!dark) {
        // Each other kind's preview comes up.
        for (const ClipboardItemKind kind :
             {ClipboardItemKind::image, ClipboardItemKind::color, ClipboardItemKind::files}) {
            // `fill()` adds a single row of each of these kinds, so one item matches per pass.
            for (const ClipboardItem& item : desk.runtime().store().filteredItems())
                if (item.kind == kind)
                    desk.runtime().store().setSelectedItemID(item.id);
            // The new preview laid out, its scroll bars settled.
            for (int turn = 0; turn < 3; ++turn) {
                QCoreApplication::processEvents();
            }
            if (kind == ClipboardItemKind::image) {
                // The image is loaded in the background, so selecting its row does not mean that
                // it is on show yet.
                EXPECT_TRUE(waitUntil([&] { return desk.panel()->preview()->showsLoadedImage(); }));
            }
            // Draws synchronously, so the painting code of each preview really runs before the
            // next is selected.
            window->repaint();
        }
    }
    desk.runtime().panelController().dismiss();
    QApplication::setPalette(before);
}

// Makes two tests of the one above, the light run first.
INSTANTIATE_TEST_SUITE_P(LightAndDark, PanelLooks, ::testing::Values(false, true));

TEST(SettingsLooks, TheSettingsPageShowsBothCards)
{
    OtherClient x;
    ClipboardDesktop desk;
    desk.start();
    fill(desk);
    // Declared after `desk`, so the window and the page inside it are destroyed before the runtime
    // that made the page.
    QScrollArea window;
    window.setWidgetResizable(true);
    auto page = desk.runtime().makeSettingsView();
    page->setContentsMargins(20, 20, 20, 20);
    // The scroll area takes ownership of the page, so the `unique_ptr` has to let go of it or it
    // would be deleted twice.
    window.setWidget(page.release());
    window.resize(620, 760);
    // Keeps the window's top left corner on the screen, where the pixel below is read.
    window.move(40, 10);
    window.show();
    const auto id = static_cast<Window>(window.winId());
    // `XGetImage` on a window that is not viewable is an X error, so this wait has to come before
    // the pixel is read.
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(id); }));
    // Mapped is not drawn: the picture waits for the page's light background on the screen.
    EXPECT_TRUE(waitUntil([&] {
        window.repaint();
        // One pixel at (10, 10), inside the page's 20 pixel margin, so it shows the background and
        // not a card.
        XImage* image = XGetImage(x.display(), id, 10, 10, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        // The pixel is read as 0xRRGGBB: 0xECECEC has lightness 236 and ends the wait, while black
        // has 0 and leads to another repaint and another look.
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return QColor::fromRgb(static_cast<QRgb>(pixel)).lightness() > 128;
    }));
    shoot(QStringLiteral("clipboard-settings-light.png"), window);
}

} // namespace
} // namespace qm::e2e
