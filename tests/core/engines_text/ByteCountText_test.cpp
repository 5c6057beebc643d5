/*
 * Checks ByteCountText::fileSize against written-out texts: once in English over a range of sizes,
 * once over languages that differ in unit name, decimal sign or plural form. Each call takes a
 * LocalizationManager built for one language, and that object alone decides the wording.
 */
#include "core/Engines/ByteCountText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace qm {
namespace {

TEST(ByteCountText, WritesFileSizesInDecimalUnits)
{
    // Rounding comes before the choice of unit: 999949 is 999.949 kB and stays "999.9 kB", while
    // 999950 would round to 1000.0 kB and so moves up. A negative count reads as zero, and the
    // largest 64-bit count still has a unit.
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0 bytes"},         {1, "1 byte"},
        {999, "999 bytes"},     {1000, "1.0 kB"},
        {1049, "1.0 kB"},       {1050, "1.1 kB"}, // half away from zero
        {1500, "1.5 kB"},       {999949, "999.9 kB"},
        {999950, "1.0 MB"}, // carried into the next unit
        {1500000, "1.5 MB"},    {12345678, "12.3 MB"},
        {1000000000, "1.0 GB"}, {1234567890123, "1.2 TB"},
        {-5, "0 bytes"},        {std::numeric_limits<std::int64_t>::max(), "9.2 EB"},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ByteCountText::fileSize(bytes, english), QString::fromUtf8(text)) << bytes;
    }
}

TEST(ByteCountText, WritesTheUnitsAndDecimalsOfTheUILanguage)
{
    struct Row {
        AppLanguage language;
        std::int64_t bytes;
        const char* text;
    };
    // Russian takes one noun form for 3 and another for 5.
    const Row rows[] = {
        {AppLanguage::de, 1500000, "1,5 MB"}, {AppLanguage::fr, 1500000, "1,5 Mo"}, {AppLanguage::fr, 1, "1 octet"},
        {AppLanguage::ru, 3, "3 байта"},      {AppLanguage::ru, 5, "5 байт"},       {AppLanguage::ja, 1, "1 バイト"},
    };
    for (const Row& row : rows) {
        const LocalizationManager texts(row.language);
        EXPECT_EQ(ByteCountText::fileSize(row.bytes, texts), QString::fromUtf8(row.text))
            << rawValue(row.language).toStdString() << " " << row.bytes;
    }
}

} // namespace
} // namespace qm
