#include "app/Modules/Clipboard/PngImageData.hpp"

#include "app/Modules/Clipboard/PngLayout.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#define ZLIB_CONST
#include <zlib.h>

namespace qm {

namespace {

constexpr std::uint8_t kLastFilter = 4; // Paeth

// Follows the unpacked bytes row by row through the passes: every row's first byte
// names its filter.
class Rows {
public:
    explicit Rows(PngLayout::Passes passes) : passes_(std::move(passes))
    {
        if (!passes_.isEmpty())
            rowsLeft_ = passes_.front().rows;
    }

    bool complete() const { return pass_ == passes_.size(); }
    bool checkedEnough() const { return seen_ >= PngImageData::mostUnpacked; }
    // Nothing more to look at.
    bool done() const { return complete() || checkedEnough(); }
    std::uint64_t seen() const { return seen_; }

    // Takes the next `size` unpacked bytes; the bytes past the last row are not looked at.
    std::optional<QString> take(const unsigned char* bytes, std::uint64_t size)
    {
        while (size > 0 && !done()) {
            if (!inRow_) {
                if (*bytes > kLastFilter)
                    return QStringLiteral("a row at byte %1 of its image data begins with filter %2, which PNG lacks")
                        .arg(seen_)
                        .arg(*bytes);
                ++bytes;
                --size;
                ++seen_;
                inRow_ = true;
                leftInRow_ = passes_[pass_].rowBytes;
            }
            const std::uint64_t step = std::min(size, leftInRow_);
            bytes += step;
            size -= step;
            seen_ += step;
            leftInRow_ -= step;
            if (leftInRow_ == 0)
                endRow();
        }
        return std::nullopt;
    }

private:
    void endRow()
    {
        inRow_ = false;
        if (--rowsLeft_ > 0)
            return;
        ++pass_;
        if (!complete())
            rowsLeft_ = passes_[pass_].rows;
    }

    PngLayout::Passes passes_;
    qsizetype pass_ = 0;
    std::uint64_t rowsLeft_ = 0;
    std::uint64_t leftInRow_ = 0;
    bool inRow_ = false;
    std::uint64_t seen_ = 0;
};

// One zlib stream unpacked piece by piece into a buffer that is used over and over.
class Inflation {
public:
    Inflation() : ready_(inflateInit(&stream_) == Z_OK) { }
    ~Inflation()
    {
        if (ready_)
            inflateEnd(&stream_);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    // Unpacks the data of one chunk into `rows`, until they are done or the stream ends.
    std::optional<QString> feed(QByteArrayView data, Rows& rows)
    {
        if (!ready_)
            return QStringLiteral("its image data could not be unpacked (out of memory)");
        stream_.next_in = reinterpret_cast<const Bytef*>(data.data());
        stream_.avail_in = static_cast<uInt>(data.size());
        while (stream_.avail_in > 0 && !ended_ && !rows.done()) {
            stream_.next_out = buffer_->data();
            stream_.avail_out = static_cast<uInt>(buffer_->size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END)
                return QStringLiteral("its image data is no deflate stream from byte %1 of its pixels on (%2)")
                    .arg(rows.seen())
                    .arg(QString::fromLatin1(stream_.msg ? stream_.msg : zError(result)));
            ended_ = result == Z_STREAM_END;
            if (auto wrong = rows.take(buffer_->data(), buffer_->size() - stream_.avail_out))
                return wrong;
        }
        return std::nullopt;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
    // Large enough that a call unpacks a good run, small enough to stay in the cache.
    std::unique_ptr<std::array<Bytef, 64 * 1024>> buffer_ = std::make_unique<std::array<Bytef, 64 * 1024>>();
};

// A decoder stops at a critical chunk (its type's first letter upper case) whose checksum
// is wrong, and passes over an ancillary one.
bool checksumRefused(const PngLayout::Chunk& chunk)
{
    if (chunk.type.front() < 'A' || chunk.type.front() > 'Z')
        return false;
    uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.data.data()), static_cast<z_size_t>(chunk.data.size()));
    return crc != chunk.crc;
}

} // namespace

std::optional<QString> PngImageData::problem(QByteArrayView bytes)
{
    if (auto wrong = PngLayout::problem(bytes))
        return wrong;
    const PngLayout::Header header = PngLayout::header(bytes);
    Rows rows(PngLayout::passes(header));
    Inflation inflation;
    std::optional<QString> wrong;
    PngLayout::forEachChunk(bytes, [&](const PngLayout::Chunk& chunk) {
        if (checksumRefused(chunk))
            wrong = QStringLiteral("the checksum of its %1 chunk is wrong").arg(QLatin1StringView(chunk.type));
        else if (chunk.type == "IDAT" && !rows.done())
            wrong = inflation.feed(chunk.data, rows);
        return !wrong;
    });
    if (wrong)
        return wrong;
    if (!rows.done())
        return QStringLiteral("its image data unpacks to %1 bytes, short of the rows of the %2 × %3 pixels it declares")
            .arg(rows.seen())
            .arg(header.width)
            .arg(header.height);
    return std::nullopt;
}

} // namespace qm
