#pragma once
// A file of the decoded-picture cache: decoding the skin's PNGs was the largest part of
// the window's start-up, and a picture read back costs one file read.
//
// The file holds this header, the source picture's path (UTF-8, no terminator), then
// the decoded pixels: premultiplied ARGB32 as 32-bit words of this machine, row by row
// without gaps. The header names the source's size and modification time and the
// decoder's version, so a changed picture or a new decoder decodes again, and a
// checksum of the pixels, since a cache written without a flush to disk may come back
// from a power loss as zeros of the right length.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quobel {

struct PictureCacheHeader {
    std::array<char, 8> magic;    // kPictureCacheMagic
    std::uint32_t version;        // kPictureCacheVersion
    std::uint32_t decoder;        // the version of the decoder that made the pixels
    std::uint32_t width;          // 1..kMaxCachedPictureSide
    std::uint32_t height;         // 1..kMaxCachedPictureSide
    std::uint64_t source_size;    // the source picture's size and
    std::int64_t source_mtime_ns; // modification time when it was decoded
    std::uint64_t checksum;       // of the pixels (FNV-1a over 64-bit words, four lanes)
    std::uint32_t path_bytes;     // 1..kMaxCachedPicturePath
    std::uint32_t reserved;       // 0
};
static_assert(sizeof(PictureCacheHeader) == 56);
static_assert(std::is_trivially_copyable_v<PictureCacheHeader> && std::is_standard_layout_v<PictureCacheHeader>);

inline constexpr std::array<char, 8> kPictureCacheMagic{'Q', 'B', 'P', 'I', 'C', 'T', '\r', '\n'};
inline constexpr std::uint32_t kPictureCacheVersion = 1;
inline constexpr std::uint32_t kMaxCachedPictureSide = 8192;
inline constexpr std::uint32_t kMaxCachedPicturePath = 4096;

// What the cache holds a picture for: the source file as it was when decoded.
struct PictureSource {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
};

// The source as it is now; nullopt unless path names a regular file.
std::optional<PictureSource> StatPictureSource(const std::string& path);

// Where the parts of a cache file lie.
struct CachedPictureLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t path_at = 0;
    std::size_t path_bytes = 0;
    std::size_t pixels_at = 0;
    std::size_t pixel_bytes = 0;
    std::uint64_t checksum = 0;
};

// The layout of a cache file of file_size bytes that begins with head (at least the
// header), for a picture of source decoded by decoder; nullopt when any field is out of
// range, the sizes disagree, or the file is of another source, state or decoder. The
// caller compares the path once read and checks the pixels (CachedPixelsMatch).
std::optional<CachedPictureLayout> ParsePictureCacheHeader(std::span<const std::uint8_t> head, std::uint64_t file_size,
                                                           const PictureSource& source, std::uint32_t decoder);

// Whether the pixels read at layout's place are whole: their size and checksum agree.
bool CachedPixelsMatch(const CachedPictureLayout& layout, std::span<const std::uint8_t> pixels);

// The whole cache file for pixels (width * height premultiplied ARGB32 words).
std::vector<std::uint8_t> EncodePictureCache(const PictureSource& source, std::uint32_t decoder, std::uint32_t width,
                                             std::uint32_t height, std::span<const std::uint8_t> pixels);

// The cache file's name for a source path: a hash of the path, ".pic".
std::string PictureCacheName(std::string_view source_path);

}  // namespace quobel
