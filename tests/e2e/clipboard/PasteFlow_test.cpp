// The panel from the hot key to the paste: the user's window keeps the focus while the
// panel takes the keys, Return pastes the found entry into that window, Shift+Return its
// plain text while Shift is still held, and the paste never records itself.

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ClipboardDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

class PasteFlow : public ::testing::Test {
protected:
    QByteArray targetText() const
    {
        QFile file(targetFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool copied(const QByteArray& bytes, const QString& type, qsizetype rows)
    {
        return xclipCopy(bytes, type) && desk.rowCountBecomes(rows);
    }
    bool openPanel()
    {
        return xdotool({"key", "shift+super+v"})
            && waitUntil([&] { return desk.runtime().panelController().isVisible() && desk.panel(); })
            && waitUntil([&] {
                   return x.isViewable(static_cast<Window>(desk.runtime().panelController().panel()->winId()));
               });
    }

    OtherClient x;
    QTemporaryDir dir;
    QString targetFile = dir.filePath("target.txt");
    ClipboardDesktop desk;
};

TEST_F(PasteFlow, ReturnPastesTheFoundEntryIntoTheUsersWindowAndShiftReturnItsPlainText)
{
    StartedApplication target(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--target-window"), QStringLiteral("QmTarget"), targetFile});
    const auto window = target.waitForWindow(x);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == window; }));
    desk.start();
    ASSERT_TRUE(copied("alpha entry", {}, 1));
    ASSERT_TRUE(copied("beta entry", {}, 2));
    const QString before = desk.rowsOnDisk().join(u'\n');

    ASSERT_TRUE(openPanel());
    EXPECT_EQ(x.activeWindow(), window) << "the user's window stays active";
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "alpha"}));
    ASSERT_TRUE(waitUntil([&] { return desk.panel()->searchField()->text() == "alpha"; }));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().store().items().size() == 1; }));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return targetText() == "alpha entry"; })) << targetText().toStdString();

    // The next real copy is recorded, and the paste was not: the entry kept its time.
    ASSERT_TRUE(copied("gamma entry", {}, 3));
    EXPECT_EQ(desk.rowsOnDisk().mid(1).join(u'\n'), before);

    const QByteArray png = clipSourcePng();
    ASSERT_TRUE(copied(png, "image/png", 4));
    const QString imagePath = desk.rowsOnDisk().value(0).section(u'|', 3, 3);
    ASSERT_FALSE(imagePath.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().panelController().isDismissing(); }));
    ASSERT_TRUE(openPanel());
    // The entry pasted last is still selected; Down from the oldest wraps to the newest.
    ASSERT_TRUE(xdotool({"key", "Down"}));
    ASSERT_TRUE(waitUntil([&] {
        const auto selected = desk.runtime().store().selectedItem();
        return selected && selected->kind == ClipboardItemKind::image;
    }));
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return targetText() == "alpha entry" + imagePath.toUtf8(); }))
        << targetText().toStdString();
    char keys[32] = {};
    XQueryKeymap(x.display(), keys);
    const KeyCode shift = x.keycode(XK_Shift_L);
    EXPECT_TRUE(keys[shift / 8] & (1 << (shift % 8))) << "Shift is still held";
    ASSERT_TRUE(xdotool({"keyup", "shift"}));
    ASSERT_TRUE(copied("delta entry", {}, 5));
}

} // namespace
} // namespace qm::e2e
