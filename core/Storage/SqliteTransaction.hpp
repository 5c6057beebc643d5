#pragma once

#include <optional>

namespace qm {

class SqliteConnection;

// A transaction, rolled back when destroyed unless committed, so every early return of a
// multi-statement operation leaves the database as it found it. Writers take the write
// lock at the start (BEGIN IMMEDIATE); readers get one consistent snapshot (BEGIN).
class SqliteTransaction {
public:
    enum class Mode {
        read,
        write
    };

    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Nothing when it cannot begin (the connection holds the message).
    static std::optional<SqliteTransaction> begin(SqliteConnection& connection, Mode mode = Mode::write);

    bool commit();

private:
    explicit SqliteTransaction(SqliteConnection* connection) : connection_(connection) { }

    SqliteConnection* connection_ = nullptr; // null once committed or rolled back
};

} // namespace qm
