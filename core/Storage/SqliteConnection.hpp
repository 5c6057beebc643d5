#pragma once

#include <QString>
#include <optional>
#include <variant>

struct sqlite3;

namespace qm {

// Owns one SQLite connection; closes it (sqlite3_close_v2) when destroyed.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The open connection, or SQLite's message for the failure.
    static std::variant<SqliteConnection, QString> open(const QString& path, int flags);

    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }
    void close();

    // sqlite3_errmsg of the connection, "Database closed" without one.
    QString errorMessage() const;
    // Whether the last failure said the file is no database, or a damaged one.
    bool lastErrorIsDamage() const;
    // Whether the last failure was SQLite's plain SQLITE_ERROR (an unknown table or column).
    bool lastErrorIsSqlError() const;

    // The longest LIKE pattern, in bytes, that this connection accepts.
    int likePatternLengthLimit() const;

    // Runs a script of one or more statements; the error text on failure.
    std::optional<QString> exec(const char* script);

private:
    explicit SqliteConnection(sqlite3* handle) : handle_(handle) { }

    sqlite3* handle_ = nullptr;
};

} // namespace qm
