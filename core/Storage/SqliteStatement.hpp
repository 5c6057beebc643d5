#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace qm {

class SqliteConnection;

// One prepared statement, finalised when destroyed. Values are only ever bound, never
// spliced into the SQL text. A failed bind is remembered and makes the next step fail.
class SqliteStatement {
public:
    enum class Step {
        row,
        done,
        error
    };

    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Nothing when the text does not prepare; the connection then holds the message.
    static std::optional<SqliteStatement> prepare(const SqliteConnection& connection, std::string_view sql);

    // Parameter indexes count from 1, as in SQLite.
    void bindNull(int index);
    void bindText(int index, QByteArrayView utf8);
    void bindText(int index, const QString& text);
    void bindText(int index, const std::optional<QString>& text); // absent binds NULL
    void bindInt(int index, int value);
    void bindInt64(int index, std::int64_t value);
    void bindDouble(int index, double value);

    Step step();
    bool reset();

    // Column indexes count from 0.
    bool isNull(int column) const;
    // The column's UTF-8 bytes; valid until the next step, reset or destruction.
    QByteArrayView utf8(int column) const;
    std::optional<QString> text(int column) const; // NULL gives nothing
    std::int64_t int64(int column) const;
    double real(int column) const;

private:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) { }
    void noteBind(int rc);

    sqlite3_stmt* statement_ = nullptr;
    bool bindFailed_ = false;
};

} // namespace qm
