#pragma once

#include "app/App/HotkeyManager.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/FileShelf/FileShelfWindow.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace qm::test {

// The coordinator on the fakes with one 1440 x 900 screen and the pointer in its middle,
// the shelf runtime at hand, and a folder of the user's own files to stage.
class FileShelfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.prepare = [this](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
            harness.screens->setCursorLocation(QPointF(700, 450));
            if (prepare) {
                prepare(harness);
            }
        };
        QDir().mkpath(userFolder());
    }

    FileShelfModuleRuntime& make()
    {
        h.make();
        return runtime();
    }
    FileShelfModuleRuntime& runtime()
    {
        return static_cast<FileShelfModuleRuntime&>(h.coordinator->runtime(ModuleID::fileshelf));
    }
    // Started as the shell starts it: its shortcut registered first.
    FileShelfModuleRuntime& started()
    {
        make();
        h.coordinator->setModuleEnabled(true, ModuleID::fileshelf);
        return runtime();
    }
    FileShelfPanelController& panel() { return runtime().panelController(); }
    FileShelfStore& store() { return runtime().store(); }

    QString userFolder() const { return h.home.path(QStringLiteral("files")); }
    QString shelfFolder() const { return h.home.runtimeDir() + QStringLiteral("/quillmoor/shelf"); }
    // A file of the user's with `bytes` bytes.
    QUrl userFile(const QString& name, int bytes = 10) const
    {
        const QString path = userFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return QUrl::fromLocalFile(path);
    }
    // A file of the user's and a note the shelf wrote, staged on the open shelf; the
    // user's file.
    QUrl stageAFileAndANote()
    {
        const QUrl mine = userFile(QStringLiteral("mine.txt"));
        store().addFileURLs({mine});
        EXPECT_TRUE(store().addText(QStringLiteral("a note")));
        runtime().openShelf(false);
        EXPECT_EQ(shelfFiles().size(), 1);
        return mine;
    }
    QStringList shelfFiles() const { return QDir(shelfFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Waits for every fade to end.
    bool settled()
    {
        return waitUntil([this] {
            FileShelfWindow* window = panel().panel();
            return !window || !window->isVisible() || window->windowOpacity() == 1.0;
        });
    }

    // Horizontal strokes of 40 points with button 1 held, through the shared listener.
    void shake(int strokes = 5, QPointF from = QPointF(500, 300))
    {
        double x = from.x();
        h.keyboardTap->move(QPointF(x, from.y()), 1u);
        for (int i = 0; i < strokes; ++i) {
            x += i % 2 == 0 ? 40 : -40;
            h.keyboardTap->move(QPointF(x, from.y()), 1u);
        }
    }

    CoordinatorHarness h;
    // More preparation of the fakes and files before the coordinator is made.
    std::function<void(CoordinatorHarness&)> prepare;
};

} // namespace qm::test
