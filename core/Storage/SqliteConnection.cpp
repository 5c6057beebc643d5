/*
 * Wraps an SQLite handle in a move-only owner, where a null handle means closed. Opening gives
 * either an owner or a message, and a closed one answers questions with fixed values instead of
 * calling SQLite. The error questions read the connection's latest result, so ask them before
 * another call on the handle replaces it.
 */
#include "core/Storage/SqliteConnection.hpp"

#include <sqlite3.h>
#include <utility>

namespace qm {

SqliteConnection::~SqliteConnection() { close(); }

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept : handle_(std::exchange(other.handle_, nullptr))
{ }

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

std::variant<SqliteConnection, QString> SqliteConnection::open(const QString& path, int flags)
{
    sqlite3* handle = nullptr;
    const QByteArray utf8 = path.toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &handle, flags, nullptr);
    if (rc == SQLITE_OK && handle)
        return SqliteConnection(handle);
    // A failed open usually still yields a handle, which holds the message: copy the text first,
    // then close.
    QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("Unknown SQLite open error");
    sqlite3_close_v2(handle);
    return message;
}

void SqliteConnection::close()
{
    if (handle_)
        sqlite3_close_v2(std::exchange(handle_, nullptr));
}

QString SqliteConnection::errorMessage() const
{
    if (!handle_)
        return QStringLiteral("Database closed");
    return QString::fromUtf8(sqlite3_errmsg(handle_));
}

bool SqliteConnection::lastErrorIsDamage() const
{
    if (!handle_)
        return false;
    // The low byte is the primary code: the extended SQLITE_CORRUPT_VTAB, 267, gives 267 & 0xFF =
    // 11, SQLITE_CORRUPT.
    const int code = sqlite3_errcode(handle_) & 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

bool SqliteConnection::lastErrorIsSqlError() const
{
    return handle_ && (sqlite3_errcode(handle_) & 0xFF) == SQLITE_ERROR;
}

int SqliteConnection::likePatternLengthLimit() const
{
    // A new limit of -1 changes nothing and returns the current one.
    return handle_ ? sqlite3_limit(handle_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1) : 0;
}

std::optional<QString> SqliteConnection::exec(const char* script)
{
    if (!handle_)
        return QStringLiteral("Database closed");
    char* error = nullptr;
    if (sqlite3_exec(handle_, script, nullptr, nullptr, &error) == SQLITE_OK)
        return std::nullopt;
    QString message = error ? QString::fromUtf8(error) : errorMessage();
    sqlite3_free(error);
    return message;
}

} // namespace qm
