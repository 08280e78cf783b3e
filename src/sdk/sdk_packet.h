#pragma once
// The packets of the lighting SDK protocol (TCP, little-endian): a 16-byte header
// "ORGB", controller index, packet id, data size; then the data. We speak protocol
// versions 0 to 4.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace quobel::sdk {

inline constexpr std::uint32_t kServerProtocolVersion = 4;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::uint8_t kMagic[4] = {'O', 'R', 'G', 'B'};

enum PacketId : std::uint32_t {
    kRequestControllerCount = 0,
    kRequestControllerData = 1,
    kRequestProtocolVersion = 40,
    kSetClientName = 50,
    kDeviceListUpdated = 100,
    kRequestProfileList = 150,
    kSaveProfile = 151,
    kLoadProfile = 152,
    kDeleteProfile = 153,
    kRequestPluginList = 200,
    kResizeZone = 1000,
    kUpdateLeds = 1050,
    kUpdateZoneLeds = 1051,
    kUpdateSingleLed = 1052,
    kSetCustomMode = 1100,
    kUpdateMode = 1101,
    kSaveMode = 1102,
};

struct PacketHeader {
    std::uint32_t dev_id = 0;
    std::uint32_t pkt_id = 0;
    std::uint32_t size = 0;  // data bytes after the header
};

// Reads a header; false when the magic is wrong or fewer than 16 bytes are given.
[[nodiscard]] bool ReadHeader(std::span<const std::uint8_t> bytes, PacketHeader& out);

// A packet being built: the header first, its size filled in by Finish().
class PacketOut {
public:
    PacketOut(std::uint32_t dev_id, std::uint32_t pkt_id);
    void u16(std::uint32_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // u16 length including the NUL, the bytes, the NUL.
    void str(std::string_view s);
    void colour(std::uint32_t rgb) { u32(rgb & 0xFFFFFFu); }
    // Where the next byte goes, to patch a size in later.
    [[nodiscard]] std::size_t Pos() const { return bytes_.size(); }
    void PatchU32(std::size_t pos, std::uint32_t v);
    // The whole packet, its header's size set.
    [[nodiscard]] std::vector<std::uint8_t> Finish() &&;

private:
    std::size_t Grow(std::size_t n);
    std::vector<std::uint8_t> bytes_;
};

// Reads a packet's data front to back; any read past the end sets failed() and gives 0.
class DataReader {
public:
    explicit DataReader(std::span<const std::uint8_t> data) : data_(data), r_(data) {}
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A length-prefixed string whose last byte must be its NUL.
    std::string str();
    std::uint32_t colour() { return u32() & 0xFFFFFFu; }
    [[nodiscard]] bool failed() const { return failed_ || !r_.ok(); }
    [[nodiscard]] std::size_t Left() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }

private:
    std::span<const std::uint8_t> data_;
    ByteReader r_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace quobel::sdk
