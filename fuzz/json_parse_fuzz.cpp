// The store's JSON parser against nlohmann::json::parse on any bytes: both take the same
// inputs, as the same values (down to the kind of number), and refuse the same, except
// that ours also refuses a document nested deeper than JsonParser::maxDepth, which the
// reference takes. The check of a document read in place (JsonDocument) takes the same.
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonParser.hpp"
#include "tests/support/SameJson.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using Json = nlohmann::json;
    const Json reference = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    const bool takes = !reference.is_discarded()
        && qm::test::nestingDepth(reference, qm::JsonParser::maxDepth) <= qm::JsonParser::maxDepth;
    const auto ours = qm::JsonParser::parse(text);
    if (ours.has_value() != takes)
        std::abort();
    if (qm::JsonDocument(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).isValid() != takes)
        std::abort();
    if (ours && !qm::test::sameJson(*ours, reference))
        std::abort();
    return 0;
}
