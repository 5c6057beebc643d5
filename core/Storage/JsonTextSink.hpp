#pragma once

#include "core/Storage/JsonSink.hpp"

#include <QByteArray>
#include <string>
#include <vector>

namespace qm {

// Writes the house JSON form as values come (JsonWriter gives the form's rules): two-space
// indentation and `"key" : value` when pretty, no spaces when compact. Members are written in
// the order given. Without `escapeSlashes`, a slash is written as itself, not as "\/".
class JsonTextSink final : public JsonSink {
public:
    explicit JsonTextSink(bool pretty, bool escapeSlashes = true) : pretty_(pretty), escapeSlashes_(escapeSlashes) { }

    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(std::string_view name) override;
    void string(QStringView text) override;
    void utf8(std::string_view text) override;
    void boolean(bool value) override;
    void integer(std::int64_t value) override;
    void unsignedInteger(std::uint64_t value) override;
    bool real(double value) override;
    void null() override;

    // The text written so far.
    QByteArray text() const { return QByteArray::fromStdString(out_); }
    qsizetype size() const { return static_cast<qsizetype>(out_.size()); }

private:
    // Before a value: the comma and line of an array element.
    void startValue();
    void open(char bracket);
    void close(char bracket);
    void newline(std::size_t depth);

    bool pretty_;
    bool escapeSlashes_;
    std::string out_;
    // For each open object or array: whether anything is in it yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

} // namespace qm
