/*
 * Walks a PNG's chunks by their length fields and checks their order, the header's fields and
 * whether the image data could be large enough for the declared pixels. `problem` is the gate:
 * `header` and `forEachChunk` read at computed offsets without checking bounds, so they need bytes
 * that it has passed. `passes` turns a valid header into row counts and row sizes, which `problem`
 * itself uses, through `unpackedSize`, for its last check.
 */
#include "app/Modules/Clipboard/PngLayout.hpp"

#include <QtEndian>
#include <array>
#include <cstdint>

namespace qm {

namespace {

constexpr QByteArrayView kSignature("\x89PNG\r\n\x1a\n", 8);
// Deflate writes 258 repeated bytes in two bits at best: no stream unpacks to more than
// 1032 bytes for each of its own.
constexpr std::uint64_t kDeflateMostPerByte = 1032;
// PNG keeps chunk lengths, widths and heights within 31 bits, though each is stored in four bytes.
constexpr std::uint32_t kLargestLength = 0x7fffffff;

// The caller makes sure that four bytes stand at `at`.
std::uint32_t bigEndian32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<std::uint32_t>(bytes.data() + at);
}

bool isChunkType(QByteArrayView type)
{
    // Explicit ASCII ranges do not depend on the locale, and a type that passes can be put into a
    // log message as it is.
    for (const char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// The samples of a pixel, for the colour types PNG has.
std::optional<int> channels(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette index
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // RGB
        return 3;
    case 6: // RGBA
        return 4;
    default:
        return std::nullopt;
    }
}

bool allowedDepth(std::uint8_t colourType, std::uint8_t depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    // Colour types PNG lacks would land here too, so `readHeader` asks `channels` first.
    default:
        return depth == 8 || depth == 16;
    }
}

using PngLayout::Header;

// The header chunk's fields; its length is checked before.
Header headerOf(QByteArrayView data)
{
    // Width takes bytes 0 to 3, height 4 to 7, depth byte 8, colour type byte 9 and interlacing
    // byte 12. Bytes 10 and 11, compression and filter method, are checked in `readHeader` but not
    // kept.
    return {bigEndian32(data, 0), bigEndian32(data, 4), static_cast<std::uint8_t>(data[8]),
            static_cast<std::uint8_t>(data[9]), data[12] == 1};
}

std::optional<QString> readHeader(QByteArrayView data, Header& header)
{
    if (data.size() != 13)
        return QStringLiteral("its header chunk has %1 bytes, not 13").arg(data.size());
    // The length check above must come first, because `headerOf` reads up to byte 12.
    header = headerOf(data);
    if (header.width == 0 || header.height == 0 || header.width > kLargestLength || header.height > kLargestLength)
        return QStringLiteral("it declares %1 × %2 pixels").arg(header.width).arg(header.height);
    if (!channels(header.colourType) || !allowedDepth(header.colourType, header.depth))
        return QStringLiteral("it declares colour type %1 at %2 bits").arg(header.colourType).arg(header.depth);
    if (data[10] != 0 || data[11] != 0 || static_cast<std::uint8_t>(data[12]) > 1)
        return QStringLiteral("it declares a compression, filter or interlace method PNG lacks");
    return std::nullopt;
}

// `a` * `b` + `c`, or nothing past 64 bits.
std::optional<std::uint64_t> mulAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    std::uint64_t product = 0;
    std::uint64_t sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
        return std::nullopt;
    return sum;
}

// The bytes the image data unpacks to: each row of each pass with its filter byte.
std::optional<std::uint64_t> unpackedSize(const Header& header)
{
    std::uint64_t total = 0;
    for (const PngLayout::Pass& pass : PngLayout::passes(header)) {
        // An 8-bit RGB picture of 100 × 50 pixels has rows of 300 bytes and one filter byte, so 50
        // × 301 = 15050. The largest header allowed, at 8 bytes a pixel, comes to about 2^65,
        // hence the overflow checks.
        const auto bytes = mulAdd(pass.rows, pass.rowBytes + 1, 0);
        if (!bytes || __builtin_add_overflow(total, *bytes, &total))
            return std::nullopt;
    }
    return total;
}

} // namespace

PngLayout::Passes PngLayout::passes(const Header& header)
{
    // The colour type must be one that `channels` knows, as it is after `readHeader`; otherwise an
    // empty optional would be dereferenced.
    const auto bitsPerPixel = static_cast<std::uint64_t>(*channels(header.colourType)) * header.depth;
    // A row is rounded up to whole bytes: 9 pixels of 1 bit take (9 + 7) / 8 = 2 bytes.
    const auto pass = [&](std::uint64_t width, std::uint64_t rows) {
        return Pass{rows, (width * bitsPerPixel + 7) / 8};
    };
    Passes all;
    if (!header.interlaced) {
        all.append(pass(header.width, header.height));
        return all;
    }
    // Adam7: each pass's first column and row, and its steps across and down.
    constexpr std::array<std::array<std::uint64_t, 4>, 7> adam7{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    for (const auto& [x0, y0, dx, dy] : adam7) {
        // Counts the columns x0, x0 + dx and so on that lie inside the picture. For a width of 10,
        // the second pass starts at column 4 with step 8: (10 - 4 + 7) / 8 = 1, as column 12 is
        // outside. The comparison keeps the unsigned subtraction from wrapping in narrow pictures.
        const std::uint64_t width = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
        const std::uint64_t rows = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
        // A pass without pixels has no rows in the data, not even filter bytes.
        if (width > 0 && rows > 0)
            all.append(pass(width, rows));
    }
    return all;
}

// Skips the signature and the header chunk's own length and type, 16 bytes in all.
PngLayout::Header PngLayout::header(QByteArrayView whole) { return headerOf(whole.sliced(kSignature.size() + 8, 13)); }

void PngLayout::forEachChunk(QByteArrayView whole, const std::function<bool(const Chunk&)>& visit)
{
    // Starts right after the signature, so `visit` gets the IHDR chunk first. The views in each
    // chunk point into `whole` and are valid only as long as its bytes are.
    for (qsizetype at = kSignature.size(); at < whole.size();) {
        const std::uint32_t length = bigEndian32(whole, at);
        const Chunk chunk{whole.sliced(at + 4, 4), whole.sliced(at + 8, length), bigEndian32(whole, at + 8 + length)};
        if (!visit(chunk))
            return;
        at += 12 + static_cast<qsizetype>(length);
    }
}

std::optional<QString> PngLayout::problem(QByteArrayView bytes)
{
    if (!bytes.startsWith(kSignature))
        return QStringLiteral("it does not begin as a PNG");
    Header header;
    std::uint64_t imageData = 0;
    bool inImageData = false;
    bool imageDataEnded = false;
    bool palette = false;
    qsizetype at = kSignature.size();
    for (int index = 0;; ++index) {
        // A chunk without data still takes 12 bytes: length, type and checksum. Having them here
        // makes the two reads below valid and keeps the subtraction in the cut-short check from
        // going negative.
        if (bytes.size() - at < 12)
            return at == bytes.size() ? QStringLiteral("it is cut short before its end chunk")
                                      : QStringLiteral("it is cut short inside a chunk");
        const std::uint32_t length = bigEndian32(bytes, at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        if (length > kLargestLength || !isChunkType(type))
            return QStringLiteral("junk stands where chunk %1 should begin").arg(index);
        if (static_cast<std::uint64_t>(bytes.size() - at - 12) < length)
            return QStringLiteral("it is cut short in its %1 chunk").arg(QLatin1StringView(type));
        const QByteArrayView data = bytes.sliced(at + 8, length);
        // `at` now stands past the whole chunk, which the end chunk's test against `bytes.size()`
        // relies on.
        at += 12 + static_cast<qsizetype>(length);
        if (index == 0) {
            if (type != "IHDR")
                return QStringLiteral("its first chunk is no header");
            if (auto wrong = readHeader(data, header))
                return wrong;
            continue;
        }
        if (type == "IDAT") {
            if (imageDataEnded)
                return QStringLiteral("its image data is split by other chunks");
            inImageData = true;
            imageData += length;
            continue;
        }
        // Any other chunk after the first IDAT closes the run for good, since `inImageData` is
        // never reset: IDAT, tEXt, IDAT is refused at the second IDAT.
        imageDataEnded = inImageData;
        if (type == "PLTE")
            palette = true;
        if (type == "IEND") {
            if (length != 0 || at != bytes.size())
                return QStringLiteral("bytes follow its end chunk");
            break;
        }
    }
    // Counts bytes, not chunks, so a file whose IDAT chunks are all empty ends here too.
    if (imageData == 0)
        return QStringLiteral("it holds no image data");
    if (header.colourType == 3 && !palette)
        return QStringLiteral("its palette is missing");
    const auto unpacked = unpackedSize(header);
    // A 1000 × 1000 picture in 8-bit RGB unpacks to 3001000 bytes, so fewer than 2908 bytes of
    // image data are refused. Passing shows only that the size is possible, not that the data
    // unpacks.
    if (!unpacked || *unpacked > imageData * kDeflateMostPerByte)
        return QStringLiteral("its %1 bytes of image data cannot hold the %2 × %3 pixels it declares")
            .arg(imageData)
            .arg(header.width)
            .arg(header.height);
    return std::nullopt;
}

} // namespace qm
