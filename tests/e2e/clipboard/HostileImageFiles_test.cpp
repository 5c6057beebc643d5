// The real program with a history image whose file is not a plain file: a pipe (an open of
// it would wait for a writer for ever) or a link to /dev/zero (a read of it never ends).
// The hot key opens the panel with that row selected, Return pastes nothing and says so,
// and SIGTERM still ends the program.

#include "core/Storage/ClipboardDB.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/QuillmoorProgram.hpp"

namespace qm::e2e {
namespace {

const QSize historyPanelSize{680, 440};

// A history of one image row whose file `make` puts in place, in the program's data folder
// under `home`.
void seedImageRow(const QString& home, const std::function<bool(const QString& at)>& make)
{
    const QString data = home + "/data/Quillmoor";
    const QString folder = data + "/clipboard_blobs";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/" + QString(64, u'a') + ".png";
    ASSERT_TRUE(make(file));
    auto opened = ClipboardDB::open(data + "/clipboard.sqlite3", false, folder);
    ASSERT_TRUE(opened);
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::image;
    item.imagePath = file;
    item.imageData = QByteArray("an image");
    item.createdAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(opened.value()->insert(item));
}

TEST(HostileImageFiles, APipeOrALinkToDevZeroInAnImagesPlaceNeitherHoldsUpNorEndsTheProgram)
{
    const std::pair<const char*, std::function<bool(const QString&)>> cases[] = {
        {"a pipe", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [](const QString& at) { return QFile::link(QStringLiteral("/dev/zero"), at); }},
    };
    OtherClient x;
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(seedImageRow(home.path(), make));
        ASSERT_TRUE(xclipCopy("what the user had"));
        Program program(home.path());
        std::optional<Window> welcome;
        ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
        ASSERT_TRUE(closeWindow(x, *welcome));
        ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_v, ShiftMask | Mod4Mask); }, test::patienceMs));
        ASSERT_TRUE(waitFor([&] { return !program.toast(x); })) << "no toast of the start left";

        xdotool({"key", "shift+super+v"});
        EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, historyPanelSize).has_value(); }))
            << "the history panel opens";
        xdotool({"key", "Return"});
        EXPECT_TRUE(waitFor([&] { return program.toast(x).has_value(); })) << "nothing to paste, and said";
        EXPECT_EQ(xclipPaste(), QByteArray("what the user had"));
        EXPECT_EQ(program.terminate(), 0) << "SIGTERM ends it";
    }
}

} // namespace
} // namespace qm::e2e
