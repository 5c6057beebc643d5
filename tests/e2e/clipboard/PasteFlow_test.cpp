// The panel from the hot key to the paste: the user's window keeps the focus while the
// panel takes the keys, Return pastes the found entry into that window, Shift+Return its
// plain text while Shift is still held, and the paste never records itself; the row kept
// selected from an earlier opening is in view, highlighted, and is what Return pastes; a
// search and Return typed at once over a large history paste what the search finds.

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ClipboardDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"
#include "OpenClipboardPanel.hpp"

namespace qm::e2e {
namespace {

// Counts the Return presses a widget is given.
class ReturnsSeen final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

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
    bool openPanel() { return openClipboardPanel(desk, x); }

    // The user's window takes the focus; then the module starts.
    void startInTheUsersWindow()
    {
        target.emplace(QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--target-window"), QStringLiteral("QmTarget"), targetFile});
        window = target->waitForWindow(x);
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == window; }));
        desk.start();
    }

    OtherClient x;
    QTemporaryDir dir;
    QString targetFile = dir.filePath("target.txt");
    std::optional<StartedApplication> target;
    std::optional<Window> window;
    ClipboardDesktop desk;
};

TEST_F(PasteFlow, ReturnPastesTheFoundEntryIntoTheUsersWindowAndShiftReturnItsPlainText)
{
    ASSERT_NO_FATAL_FAILURE(startInTheUsersWindow());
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

// The mean colour of a part of an image.
QColor meanColour(const QImage& image, const QRect& part)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x, ++n) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

TEST_F(PasteFlow, TheRowKeptSelectedFromAnEarlierOpeningIsShownHighlightedAndIsTheOneReturnPastes)
{
    ASSERT_TRUE(xdotool({"mousemove", "0", "0"})); // no row under the pointer
    ASSERT_NO_FATAL_FAILURE(startInTheUsersWindow());
    ASSERT_TRUE(copied("the first copy", {}, 1));
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().panelController().isVisible(); }));
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(copied(QByteArray("a later copy ") + QByteArray::number(i), {}, i + 1));
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().panelController().isDismissing(); }));

    ASSERT_TRUE(openPanel());
    ClipboardPopoverView* panel = desk.panel();
    const auto selected = desk.runtime().store().selectedIndex();
    ASSERT_EQ(selected, 8) << "kept from the first opening, now the oldest";
    QListView* list = panel->list();
    const QRect row = list->visualRect(list->model()->index(8, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(row))
        << "row at " << row.y() << ".." << row.bottom() << ", view " << list->viewport()->height() << " high";
    const QImage shown = list->viewport()->grab().toImage();
    const QRect other = list->visualRect(list->model()->index(7, 0));
    const QColor mine = meanColour(shown, row.intersected(shown.rect()));
    const QColor theirs = meanColour(shown, other.intersected(shown.rect()));
    EXPECT_GT(std::abs(mine.red() - theirs.red()) + std::abs(mine.green() - theirs.green())
                  + std::abs(mine.blue() - theirs.blue()),
              6)
        << "drawn as the selected row";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return targetText() == "the first copy"; })) << targetText().toStdString();
}

// 40 texts of 8,000 characters, three holding "zebraquux": their search index is made
// beside the UI thread, and the test holds it there until the keys are in. The query and
// Return (then the query, Down and Return) typed at once paste the first (then the second)
// entry that holds it, never the newest entry listed before the search was answered.
TEST_F(PasteFlow, ASearchAndReturnTypedAtOnceOverALargeHistoryPasteWhatTheSearchFinds)
{
    const QList<int> matching{5, 17, 30};
    QList<QByteArray> texts;
    {
        QDir().mkpath(desk.base);
        auto opened = ClipboardDB::open(desk.databasePath(), false, desk.blobFolder());
        ASSERT_TRUE(opened);
        for (int i = 0; i < 40; ++i) {
            texts << QByteArray(8000, 'x') + (matching.contains(i) ? " zebraquux " : " ") + QByteArray::number(i);
            ClipboardDB::NewItem item;
            item.text = QString::fromLatin1(texts.last());
            item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-1000 - i);
            ASSERT_TRUE(opened.value()->insert(item));
        }
    }
    ASSERT_NO_FATAL_FAILURE(startInTheUsersWindow());
    ClipboardStore& store = desk.runtime().store();
    ASSERT_TRUE(waitUntil([&] { return store.storedCount() == 40; }));

    const struct {
        QStringList keys; // after the query
        QByteArray pasted;
    } rounds[] = {{{"Return"}, texts[matching[0]]}, {{"Down", "Return"}, texts[matching[1]]}};
    QByteArray received;
    qsizetype rows = 40;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.keys.join(u' ').toStdString());
        // A new copy: this round's search needs an index of its own.
        ASSERT_TRUE(copied("a later copy " + QByteArray::number(rows), {}, rows + 1));
        ++rows;
        ASSERT_TRUE(waitUntil([&] { return store.storedCount() == rows; }));
        QSemaphore go;
        store.searchIndexMaker().after([&go] { go.acquire(); });
        const auto answer = qScopeGuard([&go] { go.release(); });
        ASSERT_TRUE(openPanel());
        ReturnsSeen returns;
        desk.panel()->searchField()->installEventFilter(&returns);
        ASSERT_TRUE(xdotool({"type", "--delay", "10", "zebraquux"}));
        ASSERT_TRUE(xdotool(QStringList{"key", "--delay", "10"} + round.keys));
        ASSERT_TRUE(waitUntil([&] { return returns.count == 1; }));
        ASSERT_EQ(desk.panel()->searchField()->text(), "zebraquux");
        go.release();
        received += round.pasted;
        EXPECT_TRUE(waitUntil([&] { return targetText() == received; }))
            << "received: ..." << targetText().right(40).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !desk.runtime().panelController().isDismissing(); }));
    }
}

} // namespace
} // namespace qm::e2e
