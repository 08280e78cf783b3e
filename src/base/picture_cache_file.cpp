/*
 * Builds and checks the files of the decoded-picture cache. EncodePictureCache lays out header,
 * path and pixels in one buffer. Reading one back goes StatPictureSource, then
 * ParsePictureCacheHeader on the file's first bytes, then, once the caller has compared the stored
 * path, CachedPixelsMatch on the pixels. Writer and checker share PictureChecksum, so changing it
 * makes every existing cache file fail its check.
 */
#include "base/picture_cache_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace quobel {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Whole 32-byte blocks are read as four unaligned 64-bit words in machine byte order, one per
// lane. Then the length seeds the final hash, the lanes are folded in, and the 0..31 leftover
// bytes are hashed one by one. For 40 bytes, one block fills the lanes, the hash starts at 40, and
// bytes 32..39 finish it.
std::uint64_t PictureChecksum(std::span<const std::uint8_t> pixels) {
    // Four independent lanes of 64-bit words: close to the speed of reading the memory.
    std::uint64_t lane[4] = {kFnvOffset, 1, 2, 3};
    std::size_t i = 0;
    for (; i + 32 <= pixels.size(); i += 32) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t w = 0;
            std::memcpy(&w, pixels.data() + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kFnvPrime;
        }
    }
    std::uint64_t hash = pixels.size();
    for (const std::uint64_t l : lane) hash = (hash ^ l) * kFnvPrime;
    for (; i < pixels.size(); ++i) hash = (hash ^ pixels[i]) * kFnvPrime;
    return hash;
}

}  // namespace

std::optional<PictureSource> StatPictureSource(const std::string& path) {
    struct stat st {};
    // stat follows symlinks, so the size and time are those of the file a link names; a folder or
    // device is no source.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The time is in nanoseconds, so a rewrite within the same second still changes it.
    return PictureSource{path, static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<CachedPictureLayout> ParsePictureCacheHeader(std::span<const std::uint8_t> head, std::uint64_t file_size,
                                                           const PictureSource& source, std::uint32_t decoder) {
    PictureCacheHeader h{};
    if (head.size() < sizeof h) return std::nullopt;
    std::memcpy(&h, head.data(), sizeof h);
    if (h.magic != kPictureCacheMagic || h.version != kPictureCacheVersion || h.decoder != decoder ||
        h.reserved != 0)
        return std::nullopt;
    if (h.width == 0 || h.width > kMaxCachedPictureSide || h.height == 0 || h.height > kMaxCachedPictureSide)
        return std::nullopt;
    // Only the path's length is checked here; the caller compares its bytes.
    if (h.path_bytes == 0 || h.path_bytes > kMaxCachedPicturePath || h.path_bytes != source.path.size())
        return std::nullopt;
    if (h.source_size != source.size || h.source_mtime_ns != source.mtime_ns) return std::nullopt;
    CachedPictureLayout l;
    l.width = h.width;
    l.height = h.height;
    l.path_at = sizeof h;
    l.path_bytes = h.path_bytes;
    l.pixels_at = l.path_at + l.path_bytes;
    l.pixel_bytes = std::size_t{h.width} * h.height * 4;  // at most 2^28: no overflow
    l.checksum = h.checksum;
    // A file cut short or with extra bytes is refused: 2x3 pixels with a 10-byte path must be
    // exactly 56 + 10 + 24 = 90 bytes.
    if (file_size != l.pixels_at + l.pixel_bytes) return std::nullopt;
    return l;
}

bool CachedPixelsMatch(const CachedPictureLayout& layout, std::span<const std::uint8_t> pixels) {
    return pixels.size() == layout.pixel_bytes && PictureChecksum(pixels) == layout.checksum;
}

std::vector<std::uint8_t> EncodePictureCache(const PictureSource& source, std::uint32_t decoder, std::uint32_t width,
                                             std::uint32_t height, std::span<const std::uint8_t> pixels) {
    // Value-initialised, so reserved is 0 as the parser requires.
    PictureCacheHeader h{};
    h.magic = kPictureCacheMagic;
    h.version = kPictureCacheVersion;
    h.decoder = decoder;
    h.width = width;
    h.height = height;
    h.source_size = source.size;
    h.source_mtime_ns = source.mtime_ns;
    h.checksum = PictureChecksum(pixels);
    h.path_bytes = static_cast<std::uint32_t>(source.path.size());
    std::vector<std::uint8_t> out(sizeof h + source.path.size() + pixels.size());
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, source.path.data(), source.path.size());
    if (!pixels.empty()) std::memcpy(out.data() + sizeof h + source.path.size(), pixels.data(), pixels.size());
    return out;
}

std::string PictureCacheName(std::string_view source_path) {
    // Equal paths always give equal names; two paths sharing a name are told apart by the path
    // stored in the file.
    std::uint64_t hash = kFnvOffset;  // FNV-1a
    for (const char c : source_path) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    char name[24];
    std::snprintf(name, sizeof name, "%016llx.pic", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace quobel
