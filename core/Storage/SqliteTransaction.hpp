#pragma once

#include <optional>

namespace qm {

class SqliteConnection;

// BEGIN IMMEDIATE on creation; rolled back when destroyed unless committed, so every
// early return of a multi-statement operation leaves the database as it found it.
class SqliteTransaction {
public:
    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Nothing when the write lock cannot be taken (the connection holds the message).
    static std::optional<SqliteTransaction> begin(SqliteConnection& connection);

    bool commit();

private:
    explicit SqliteTransaction(SqliteConnection* connection) : connection_(connection) {}

    SqliteConnection* connection_ = nullptr; // null once committed or rolled back
};

} // namespace qm
