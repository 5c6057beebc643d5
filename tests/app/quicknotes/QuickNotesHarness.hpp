#pragma once

#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "core/Storage/IsoDate.hpp"
#include "support/QtPrinters.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace qm::test {

// The quick-notes module on the fakes, with its files in a fresh data folder.
struct QuickNotesHarness : CoordinatorHarness {
    QuickNotesHarness()
    {
        prepare = [](CoordinatorHarness& self) {
            self.screens->setScreens({ScreenInfo{.name = QStringLiteral("screen"),
                                                 .frame = QRectF(0, 0, 1280, 800),
                                                 .visibleFrame = QRectF(0, 30, 1280, 770)}});
        };
    }

    QuickNotesModuleRuntime& notes()
    {
        return dynamic_cast<QuickNotesModuleRuntime&>(coordinator->runtime(ModuleID::quicknotes));
    }
    QuickNotesStore& store() { return notes().store(); }
    // Made and started as the shell does (its hot key included).
    QuickNotesModuleRuntime& started()
    {
        make();
        coordinator->startEnabledModules();
        return notes();
    }

    QString notesFile() const { return seed.filePath(PortableStorage::quickNotesFilename); }
    bool notesWritten() const { return QFileInfo::exists(notesFile()); }
    // The stored content of a page, as a second reader of the file sees it.
    QString storedContent(std::int64_t dot) const
    {
        for (const QuickNotePage& page : onDisk().loadQuickNotes())
            if (page.dotIndex == dot)
                return page.content;
        return {};
    }

    static QuickNotePage page(std::int64_t dot, const QString& content = {}, const QString& title = {})
    {
        QuickNotePage p;
        p.id = QUuid::createUuid();
        p.dotIndex = dot;
        p.colorHex = QStringLiteral("#112233");
        p.title = title.isEmpty() ? QStringLiteral("Page %1").arg(dot) : title;
        p.content = content;
        p.updatedAt = IsoDate::nowUtc();
        return p;
    }
    // Written by hand once the program's own writes have landed, so that none of them
    // comes after it.
    void storePages(const QList<QuickNotePage>& pages)
    {
        if (coordinator)
            coordinator->storage().flushSaves();
        ASSERT_FALSE(seed.saveQuickNotes(pages));
    }
};

// A shown window that has the keyboard focus, so shortcuts and typed keys reach it.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return waitUntil([&] { return QApplication::activeWindow() == window; });
}

// Types ASCII text as the window system delivers it: to whatever has the focus.
inline void typeIntoWindow(QWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace qm::test
