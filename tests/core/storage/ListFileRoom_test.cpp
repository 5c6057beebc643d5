// The size a list file would have, kept by what each edit changes: after every kind of edit
// of every list it is the size a save writes, and at the file's limit an edit that would
// pass it is refused while one of the same size is let in.

#include "core/Storage/ListFileRoom.hpp"
#include "support/FullestFiles.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The same record as another item of the list.
template <class T> T another(T record)
{
    record.id = QUuid::createUuid();
    return record;
}

// Appending, replacing, removing some, removing all and adding to the empty list, each
// followed by the size a save of the list writes; then a list at the file's limit.
template <class T> void followsEveryEdit(const QString& file, QList<T> list, const T& costly)
{
    ASSERT_GE(list.size(), 3);
    ListFileRoom<T> room(file);
    room.measureBeside(list);
    EXPECT_EQ(room.bytes(), encodedSize(list)) << "measured";

    const auto edit = [&](const char* what, const QList<T>& removed, const QList<T>& added, const QList<T>& after) {
        EXPECT_TRUE(room.change(removed, added)) << what;
        list = after;
        EXPECT_EQ(room.bytes(), encodedSize(list)) << what;
    };
    edit("appended", {}, {costly}, list + QList<T>{costly});
    QList<T> replaced = list;
    replaced[0] = another(costly);
    edit("replaced", {list[0]}, {replaced[0]}, replaced);
    edit("two removed", {list[1], list.last()}, {}, QList<T>{list[0]} + list.mid(2, list.size() - 3));
    edit("all removed", list, {}, {});
    edit("added to none", {}, {costly}, {costly});

    const TempDataHome home;
    const PortableStorage storage(home.path("Quillmoor"));
    const QList<T> full = fullest(storage, file, costly);
    room.measure(full);
    const std::optional<qint64> before = room.bytes();
    EXPECT_FALSE(room.change({}, {costly})) << "one more than the file takes";
    EXPECT_EQ(room.bytes(), before) << "a refused change is not counted";
    EXPECT_TRUE(room.change({full.first()}, {another(costly)})) << "one for one of the same size";
    EXPECT_TRUE(room.change({full.first()}, {})) << "taking out always fits";
}

} // namespace

TEST(ListFileRoom, IsTheSizeASaveWritesAfterEveryEditOfEveryList)
{
    {
        SCOPED_TRACE("snippets");
        followsEveryEdit(PortableStorage::snippetsFilename, TextSnippet::defaultSnippets(), costliestSnippet());
    }
    {
        SCOPED_TRACE("quick links");
        followsEveryEdit(PortableStorage::quickLinksFilename, QuickLinkItem::defaultItems(), costliestLink());
    }
    {
        SCOPED_TRACE("presets");
        followsEveryEdit(PortableStorage::tesselPresetsFilename, TesselPreset::defaultPresets(), costliestPreset());
    }
    {
        SCOPED_TRACE("world clocks");
        followsEveryEdit(PortableStorage::worldClockZonesFilename, WorldClockZone::defaultZones(), costliestZone());
    }
    {
        SCOPED_TRACE("workspaces");
        const WorkspaceProfile costly = costliestWorkspace();
        followsEveryEdit(PortableStorage::workspacesFilename,
                         QList<WorkspaceProfile>{stamped(WorkspaceProfile()), another(costly),
                                                 stamped(WorkspaceProfile())},
                         costly);
    }
}
