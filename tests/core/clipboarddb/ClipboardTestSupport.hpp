/*
 * Helpers for building clipboard rows, opening databases and reading rows back in tests. The
 * wrappers around database calls record a failure and then return a null pointer, an empty item or
 * an empty list, so the test continues and has to check a returned pointer before using it.
 */
#pragma once

#include "core/Storage/ClipboardDB.hpp"
#include "support/QtPrinters.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace qm::clipboardtest {

inline constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Seconds after a fixed moment, so that tests read as a timeline.
inline QDateTime at(double seconds)
{
    // Fractions count down to a millisecond: at(1.5) is 1,500 ms after the fixed moment, and
    // anything finer is cut off.
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + static_cast<qint64>(seconds * 1000.0), Qt::UTC);
}

// Fields not set here keep the defaults of NewItem.
inline ClipboardDB::NewItem textItem(const QString& text, double seconds, std::optional<QString> source = std::nullopt,
                                     bool pinned = false)
{
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::text;
    item.text = text;
    item.sourceAppBundleID = std::move(source);
    item.createdAt = at(seconds);
    item.isPinned = pinned;
    return item;
}

inline std::unique_ptr<ClipboardDB> openInMemory()
{
    // Each call opens a database of its own, so tests share no rows.
    auto db = ClipboardDB::open(std::nullopt, true, std::nullopt);
    EXPECT_TRUE(db.ok()) << (db.ok() ? "" : db.error().message.toStdString());
    return db.ok() ? std::move(*db) : nullptr;
}

// Reopening the same path lets a test look at what an earlier connection left in the file.
inline std::unique_ptr<ClipboardDB> openFile(const QString& path, std::optional<QString> blobs = std::nullopt)
{
    auto db = ClipboardDB::open(path, false, std::move(blobs));
    EXPECT_TRUE(db.ok()) << (db.ok() ? "" : db.error().message.toStdString());
    return db.ok() ? std::move(*db) : nullptr;
}

// Returns the row as the database stored it, which may be ignored when only the insert matters.
inline ClipboardItem mustInsert(ClipboardDB& db, const ClipboardDB::NewItem& item)
{
    auto stored = db.insert(item);
    EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.error().message.toStdString());
    return stored.ok() ? *stored : ClipboardItem{};
}

inline QList<ClipboardItem> everything(ClipboardDB& db)
{
    // The limit is the largest 32-bit value, far above the number of rows a test inserts.
    auto all = db.fetchAll(std::numeric_limits<std::int32_t>::max(), 0, true);
    EXPECT_TRUE(all.ok());
    return all.ok() ? *all : QList<ClipboardItem>{};
}

inline QStringList texts(const QList<ClipboardItem>& items)
{
    QStringList out;
    for (const ClipboardItem& item : items)
        out.push_back(item.textContent.value_or(QStringLiteral("<none>")));
    return out;
}

// Runs SQL on the database file through a second connection, as another program would.
void runForeignSql(const QString& databasePath, const char* sql);
// The first column of the first row a query gives through a second connection (-1 for none).
std::int64_t foreignValue(const QString& databasePath, const char* sql);

} // namespace qm::clipboardtest
