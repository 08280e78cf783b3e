/*
 * Builds and parses the lighting SDK's framed packets. PacketOut starts with a 16-byte header
 * whose size field stays 0 until Finish() writes the data length, and each append grows the buffer
 * and writes little-endian at the old end. ReadHeader checks and decodes a received header, and
 * DataReader then walks the data with a cursor, turning any short read into failed().
 */
#include "sdk/sdk_packet.h"

#include <algorithm>

namespace quobel::sdk {

bool ReadHeader(std::span<const std::uint8_t> bytes, PacketHeader& out) {
    // The size is checked first, so std::equal never reads past a short span.
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return false;
    const ByteReader r(bytes);
    out.dev_id = r.le32(4);
    out.pkt_id = r.le32(8);
    out.size = r.le32(12);
    return r.ok();
}

PacketOut::PacketOut(std::uint32_t dev_id, std::uint32_t pkt_id) : bytes_(kHeaderSize) {
    ByteWriter w(bytes_);
    for (std::size_t i = 0; i < 4; ++i) w.u8(i, kMagic[i]);
    w.le32(4, dev_id);
    w.le32(8, pkt_id);
}

std::size_t PacketOut::Grow(std::size_t n) {
    const std::size_t pos = bytes_.size();
    bytes_.resize(pos + n);
    return pos;
}

// The writer is made after the buffer grew: it holds a view of the buffer.
void PacketOut::u16(std::uint32_t v) {
    const std::size_t pos = Grow(2);
    ByteWriter(bytes_).le16(pos, v);
}
void PacketOut::u32(std::uint32_t v) {
    const std::size_t pos = Grow(4);
    ByteWriter(bytes_).le32(pos, v);
}

void PacketOut::str(std::string_view s) {
    // Our texts are short; one that would not fit a u16 length is cut.
    const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFE);
    // The prefix counts the NUL: "abc" gives 4, then 'a', 'b', 'c', 0. Capping n at 0xFFFE keeps n
    // + 1 within a u16.
    u16(static_cast<std::uint32_t>(n + 1));
    const std::size_t pos = Grow(n + 1);
    std::copy_n(s.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(pos));
    bytes_[pos + n] = 0;
}

void PacketOut::PatchU32(std::size_t pos, std::uint32_t v) { ByteWriter(bytes_).le32(pos, v); }

std::vector<std::uint8_t> PacketOut::Finish() && {
    // The size excludes the header: a 26-byte buffer gets 10.
    ByteWriter(bytes_).le32(12, static_cast<std::uint32_t>(bytes_.size() - kHeaderSize));
    return std::move(bytes_);
}

std::uint16_t DataReader::u16() {
    const std::uint16_t v = r_.le16(pos_);
    pos_ += 2;
    return v;
}

std::uint32_t DataReader::u32() {
    const std::uint32_t v = r_.le32(pos_);
    pos_ += 4;
    return v;
}

std::string DataReader::str() {
    const std::size_t n = u16();
    // This fails on a zero length (no room for the NUL), on a length beyond the remaining bytes,
    // or when the last byte is not NUL. In each case pos_ is left where the prefix ended.
    if (failed() || n == 0 || n > Left() || data_[pos_ + n - 1] != 0) {
        failed_ = true;
        return {};
    }
    const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(pos_);
    std::string s(begin, begin + static_cast<std::ptrdiff_t>(n - 1));
    pos_ += n;
    return s;
}

}  // namespace quobel::sdk
