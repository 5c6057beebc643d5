/*
 * Wraps a SQLite prepared statement from compiling its SQL to finalising it. prepare yields an
 * object that owns the handle; values are then bound, step runs it, and the column readers are for
 * use while step has returned row. Binds report nothing themselves: noteBind gathers their
 * failures in bindFailed_, which step checks before it touches SQLite. A moved-from object holds a
 * null handle, which sqlite3_finalize accepts as a no-op.
 */
#include "core/Storage/SqliteStatement.hpp"

#include "core/Storage/SqliteConnection.hpp"

#include <sqlite3.h>
#include <utility>

namespace qm {
namespace {

// Every text is handed over as a copy, so no caller buffer has to outlive the bind.
const sqlite3_destructor_type sqliteTransient = SQLITE_TRANSIENT;

} // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), bindFailed_(std::exchange(other.bindFailed_, false))
{ }

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    // Without this test, a self-move would finalise the very handle it is about to keep.
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        bindFailed_ = std::exchange(other.bindFailed_, false);
    }
    return *this;
}

std::optional<SqliteStatement> SqliteStatement::prepare(const SqliteConnection& connection, std::string_view sql)
{
    if (!connection.isOpen())
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so sql needs no terminating zero. With no tail pointer asked for, only
    // the first statement in sql is compiled and the rest goes unnoticed.
    const int rc =
        sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // SQL that is empty or only a comment gives SQLITE_OK with a null statement, so both are
    // tested.
    if (rc != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return SqliteStatement(statement);
}

void SqliteStatement::noteBind(int rc)
{
    // Sticky: a later good bind does not clear the flag, nor does reset.
    if (rc != SQLITE_OK)
        bindFailed_ = true;
}

void SqliteStatement::bindNull(int index) { noteBind(sqlite3_bind_null(statement_, index)); }

void SqliteStatement::bindText(int index, QByteArrayView utf8)
{
    // A null data pointer would bind NULL; an empty text must stay an empty text.
    noteBind(sqlite3_bind_text64(statement_, index, utf8.data() ? utf8.data() : "",
                                 static_cast<sqlite3_uint64>(utf8.size()), sqliteTransient, SQLITE_UTF8));
}

void SqliteStatement::bindText(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bindText(index, QByteArrayView(utf8));
}

void SqliteStatement::bindText(int index, const std::optional<QString>& text)
{
    if (text)
        bindText(index, *text);
    else
        bindNull(index);
}

void SqliteStatement::bindInt(int index, int value) { noteBind(sqlite3_bind_int(statement_, index, value)); }

void SqliteStatement::bindInt64(int index, std::int64_t value)
{
    noteBind(sqlite3_bind_int64(statement_, index, static_cast<sqlite3_int64>(value)));
}

void SqliteStatement::bindDouble(int index, double value) { noteBind(sqlite3_bind_double(statement_, index, value)); }

SqliteStatement::Step SqliteStatement::step()
{
    // Running on would use NULL or an older value for the parameter whose bind failed.
    if (bindFailed_)
        return Step::error;
    switch (sqlite3_step(statement_)) {
    case SQLITE_ROW:
        return Step::row;
    case SQLITE_DONE:
        return Step::done;
    default:
        return Step::error;
    }
}

// sqlite3_reset repeats the error of a failed last step, so false need not mean the reset itself
// failed. Bound values stay.
bool SqliteStatement::reset() { return sqlite3_reset(statement_) == SQLITE_OK; }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

QByteArrayView SqliteStatement::utf8(int column) const
{
    // The text call comes first, as it may convert the value to UTF-8; the byte count then matches
    // the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? QByteArrayView(data, size) : QByteArrayView();
}

std::optional<QString> SqliteStatement::text(int column) const
{
    // Asked before utf8, whose conversion can make the column's type unreliable.
    if (isNull(column))
        return std::nullopt;
    const QByteArrayView bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

std::int64_t SqliteStatement::int64(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

} // namespace qm
