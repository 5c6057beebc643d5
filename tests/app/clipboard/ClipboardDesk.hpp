#pragma once

// The clipboard module on the in-memory desktop, with a real history database in the
// test's data folder (its images in "clipboard_blobs" beside it).

#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "support/ClipboardHistorySettled.hpp"
#include "support/QtPrinters.hpp"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <ostream>

namespace qm::test {

struct ClipboardDesk {
    CoordinatorHarness h;
    ClipboardDB* db = nullptr;

    QString blobFolder() const { return QDir(h.base).filePath(QStringLiteral("clipboard_blobs")); }
    QString databasePath() const { return QDir(h.base).filePath(QStringLiteral("clipboard.sqlite3")); }

    // The coordinator with its database; the module started unless told otherwise.
    AppCoordinator& make(bool start = true)
    {
        AppCoordinator& c = h.make();
        QDir().mkpath(h.base);
        auto opened = ClipboardDB::open(databasePath(), false, blobFolder());
        if (opened) {
            db = opened.value().get();
            c.attachClipboardDatabase(std::move(opened).value());
        }
        if (start)
            c.startEnabledModules();
        return c;
    }

    ClipboardModuleRuntime& runtime()
    {
        return dynamic_cast<ClipboardModuleRuntime&>(h.coordinator->runtime(ModuleID::clipboard));
    }
    ClipboardStore& store() { return runtime().store(); }
    // Until the recorder has written what it was given and the store has its answers.
    void settle() { settleClipboardHistory(runtime().recorder()); }
    // The store reads the database again, as after another program's write.
    void reload()
    {
        store().reload();
        settle();
    }
    SoftWarningToastManager& toast() { return h.coordinator->toastManager(); }

    // A row put straight into the database, `secondsAgo` old; the store reads it as it
    // reads every write of the program.
    ClipboardItem insert(ClipboardDB::NewItem item, int secondsAgo = 0)
    {
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        auto stored = db->insert(item);
        reload();
        return stored ? stored.value() : ClipboardItem{};
    }
    ClipboardItem insertText(const QString& text, int secondsAgo = 0, bool pinned = false)
    {
        ClipboardDB::NewItem item;
        item.text = text;
        item.isPinned = pinned;
        return insert(item, secondsAgo);
    }

    // Another application copies; the poll sees it and the recording finishes.
    void copyElsewhere(ClipboardContents contents)
    {
        h.clipboard->setContents(std::move(contents));
        pollAndSettle();
    }
    // Another application copies; the poll hands the copy to the recorder and leaves it there.
    void copyToRecorder(ClipboardContents contents)
    {
        h.clipboard->setContents(std::move(contents));
        runtime().pollPasteboardIfChanged();
        QCoreApplication::processEvents(); // the fake answers on the next turn of the event loop
    }
    void pollAndSettle()
    {
        const int readsBefore = h.clipboard->readCount();
        runtime().pollPasteboardIfChanged();
        if (h.clipboard->readCount() > readsBefore) {
            // The fake answers on the next turn of the event loop, the recorder on its thread.
            QCoreApplication::processEvents();
            settle();
        }
    }
    std::int64_t rowCount() { return db->count().value(); }
    QList<ClipboardItem> rows() { return db->fetchAll(1000, 0, true).value(); }
};

inline QByteArray pngOf(QColor colour, QSize size = QSize(6, 4), QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace qm::test
