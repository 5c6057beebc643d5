/*
 * Checks two parts of hiding tray icons: choosing them and remembering them. The choice is plain
 * geometry on the rectangles of the separator, the chevron and the icons. The record saves the
 * hidden windows to a JSON file and loads them back; content it cannot accept is moved aside and
 * read as an empty list.
 */
#include "platform/HiddenTrayIconRecord.hpp"
#include "platform/TrayIconSelection.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Slots are 22 pixels wide and high, so positions 22 apart are neighbours.
QRect at(int x, int y) { return QRect(x, y, 22, 22); }

TEST(TrayIconSelection, TheFarSideOfTheSeparatorFromTheChevronAlongTheTray)
{
    // Foreign icons 1..4 and our own 9, around a separator and a chevron.
    const QList<TrayIconSelection::Icon> horizontal = {
        {1, at(0, 0), false},  {2, at(22, 0), false},  {9, at(110, 0), true},
        {3, at(88, 0), false}, {4, at(132, 0), false},
    };
    // As in the horizontal list, the flag marks our own icon, which is not selected even beyond
    // the separator. With the separator at 66 and the chevron at 44, icons 3 and 9 lie beyond, and
    // only 3 is expected.
    const QList<TrayIconSelection::Icon> vertical = {
        {1, at(0, 0), false},
        {2, at(0, 22), false},
        {3, at(0, 88), false},
        {9, at(0, 110), true},
    };
    struct Case {
        const char* name;
        QRect separator;
        QRect chevron;
        const QList<TrayIconSelection::Icon>& icons;
        // Compared as a list, so the ids must also come in this order.
        QList<std::uint32_t> hidden;
    };
    const Case cases[] = {
        {"chevron left: the right side", at(66, 0), at(44, 0), horizontal, {3, 4}},
        {"chevron right: the left side", at(44, 0), at(66, 0), horizontal, {1, 2}},
        {"separator at the end: nothing", at(154, 0), at(44, 0), horizontal, {}},
        {"same spot: nothing", at(44, 0), at(44, 0), horizontal, {}},
        {"a vertical tray", at(0, 66), at(0, 44), vertical, {3}},
        {"a vertical tray upwards", at(0, 44), at(0, 66), vertical, {1, 2}},
        {"an icon level with the separator stays", at(88, 0), at(44, 0), horizontal, {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayIconSelection::beyondSeparator(c.separator, c.chevron, c.icons), c.hidden) << c.name;
}

class HiddenRecord : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are initialised in declaration order: path needs dir, and record needs path, so the
    // three must stay in this order.
    QString path = dir.filePath(QStringLiteral("hidden-tray-icons.json"));
    HiddenTrayIconRecord record{path};

    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void write(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(HiddenRecord, RoundTripsAndIsGoneOnceRemoved)
{
    EXPECT_TRUE(record.load().isEmpty()) << "no file: nothing hidden";
    // The second icon has no class name. A null QString equals an empty one, so the comparison
    // holds whichever of them load returns.
    const QList<HiddenTrayIcon> icons = {{0x800001, QStringLiteral("Nm-applet")}, {0xa00003, QString()}};
    // save returns an error if there is one, so false means the record was written.
    ASSERT_FALSE(record.save(icons));
    EXPECT_EQ(record.load(), icons);
    record.remove();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(HiddenRecord, AnUnreadableFileIsSetAsideUnchangedAndReadsAsEmpty)
{
    // Window ids must be numbers from 1 to the 32-bit maximum: 4294967296 is one too large, and
    // "12" is a string. The last two rows have the wrong JSON type for the icon list and for the
    // whole document.
    const QByteArray cases[] = {
        "not json",
        R"({"icons" : [{"window" : 0, "class" : "A"}]})",
        R"({"icons" : [{"window" : 4294967296, "class" : "A"}]})",
        R"({"icons" : [{"window" : "12", "class" : "A"}]})",
        R"({"icons" : {}})",
        R"([])",
    };
    // Each one kept under a name of its own: none is set aside over an earlier one.
    int kept = 0;
    for (const QByteArray& bytes : cases) {
        write(bytes);
        EXPECT_TRUE(record.load().isEmpty()) << bytes.constData();
        EXPECT_FALSE(QFile::exists(path)) << bytes.constData();
        // The six rows end up as .corrupt, .1.corrupt and so on up to .5.corrupt.
        const QString name = kept == 0 ? path + QStringLiteral(".corrupt")
                                       : path + QStringLiteral(".%1.corrupt").arg(kept);
        ++kept;
        QFile aside(name);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << bytes.constData();
        EXPECT_EQ(aside.readAll(), bytes);
    }
    QFile first(path + QStringLiteral(".corrupt"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), cases[0]) << "the first damaged record is still there";
}

} // namespace
