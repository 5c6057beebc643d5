/*
 * Holds a transaction open through connection_: while it is non-null, the destructor still owes a
 * ROLLBACK, a duty that moving hands over and a successful commit ends.
 */
#include "core/Storage/SqliteTransaction.hpp"

#include "core/Storage/SqliteConnection.hpp"

#include <utility>

namespace qm {

SqliteTransaction::~SqliteTransaction()
{
    if (connection_)
        connection_->exec("ROLLBACK;");
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
{ }

std::optional<SqliteTransaction> SqliteTransaction::begin(SqliteConnection& connection, Mode mode)
{
    // exec's result tests true on failure, so nothing was begun here.
    if (connection.exec(mode == Mode::write ? "BEGIN IMMEDIATE;" : "BEGIN;"))
        return std::nullopt;
    return SqliteTransaction(&connection);
}

bool SqliteTransaction::commit()
{
    if (!connection_)
        return false;
    if (connection_->exec("COMMIT;"))
        return false; // still open: the destructor rolls it back
    connection_ = nullptr;
    return true;
}

} // namespace qm
