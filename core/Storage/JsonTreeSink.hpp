#pragma once

#include "core/Storage/JsonSink.hpp"

#include <nlohmann/json.hpp>
#include <vector>

namespace qm {

// Builds the document tree of what is written into it.
class JsonTreeSink final : public JsonSink {
public:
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

    // The document written; the sink is empty afterwards.
    nlohmann::json take();

private:
    // Where the next value goes: the root, the end of an array, or the member named last.
    nlohmann::json& slot();
    void place(nlohmann::json value);

    nlohmann::json root_;
    std::vector<nlohmann::json*> open_;
    std::string key_;
};

} // namespace qm
