/*
 * Tests the picture cache file. A picture encoded with its source (path, size, modification time)
 * and a decoder id must parse back to the same size and pixels. Any header field, source detail or
 * file length that disagrees must make either the header parse or the path and pixel check fail.
 * ReadsBack runs both steps in turn, and each damaged case changes one thing in a copy of a good
 * file.
 */
#include "base/picture_cache_file.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quobel {
namespace {

const PictureSource kSource{"/opt/quobel/skins/dark/main_nr.png", 18'311, 1'765'000'000'123'456'789};
constexpr std::uint32_t kDecoder = 0x060402'01;

// Fills words*4 bytes with i*7+3 cut to eight bits; none of the first 80 bytes is zero, so zeroing
// the 5x4 picture's pixels is a real change.
std::vector<std::uint8_t> Pixels(std::size_t words) {
    std::vector<std::uint8_t> p(words * 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return p;
}

// Reads a file back the way the window does: the header, then the path and pixels.
bool ReadsBack(const std::vector<std::uint8_t>& file, const PictureSource& source) {
    const auto layout = ParsePictureCacheHeader(file, file.size(), source, kDecoder);
    if (!layout) return false;
    // The path is stored as raw bytes at path_at; it must equal the source path byte for byte
    // before the pixels are checked.
    const std::string_view path(reinterpret_cast<const char*>(file.data()) + layout->path_at, layout->path_bytes);
    return path == source.path &&
           CachedPixelsMatch(*layout, std::span(file).subspan(layout->pixels_at, layout->pixel_bytes));
}

TEST(PictureCacheFile, APictureWrittenReadsBackWithItsSizeAndPixels) {
    const std::vector<std::uint8_t> pixels = Pixels(3 * 2);
    const std::vector<std::uint8_t> file = EncodePictureCache(kSource, kDecoder, 3, 2, pixels);
    const auto layout = ParsePictureCacheHeader(file, file.size(), kSource, kDecoder);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 3u);
    EXPECT_EQ(layout->height, 2u);
    // The pixels are the file's tail: 3x2 is 6 words, so 24 bytes run from pixels_at to the end.
    EXPECT_EQ(std::vector(file.begin() + static_cast<std::ptrdiff_t>(layout->pixels_at), file.end()), pixels);
    EXPECT_TRUE(ReadsBack(file, kSource));
}

// Every way a file can be of something else, or damaged, reads as no picture.
TEST(PictureCacheFile, AFileOfAnotherSourceOrDamagedIsNotRead) {
    const std::vector<std::uint8_t> good = EncodePictureCache(kSource, kDecoder, 5, 4, Pixels(5 * 4));
    // Builds a change that copies a 4-byte value over one header field, in host byte order.
    const auto header_field = [](std::size_t offset, std::uint32_t value) {
        return [=](std::vector<std::uint8_t>& f, PictureSource&) { std::memcpy(f.data() + offset, &value, 4); };
    };
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&, PictureSource&)> change;
    } cases[] = {
        {"another magic", [](auto& f, auto&) { f[0] = 'X'; }},
        {"another version", header_field(offsetof(PictureCacheHeader, version), kPictureCacheVersion + 1)},
        {"another decoder", header_field(offsetof(PictureCacheHeader, decoder), kDecoder + 1)},
        {"no width", header_field(offsetof(PictureCacheHeader, width), 0)},
        {"a huge height", header_field(offsetof(PictureCacheHeader, height), kMaxCachedPictureSide + 1)},
        {"a wider picture than the pixels", header_field(offsetof(PictureCacheHeader, width), 6)},
        {"a path length of another path", header_field(offsetof(PictureCacheHeader, path_bytes), 3)},
        {"reserved bits", header_field(offsetof(PictureCacheHeader, reserved), 1)},
        {"the source changed since", [](auto&, auto& s) { s.mtime_ns += 1; }},
        {"the source grew since", [](auto&, auto& s) { s.size += 1; }},
        {"another path of the same length", [](auto&, auto& s) { s.path.back() = 'x'; }},
        {"cut short", [](auto& f, auto&) { f.pop_back(); }},
        {"longer", [](auto& f, auto&) { f.push_back(0); }},
        {"only a header", [](auto& f, auto&) { f.resize(sizeof(PictureCacheHeader) - 1); }},
        {"pixels that turned to zeros", [](auto& f, auto&) {
             // Zeros the last 80 bytes, which are the whole pixel block of the 5x4 picture (20
             // words of 4 bytes).
             std::fill(f.end() - 5 * 4 * 4, f.end(), std::uint8_t{0});
         }},
        {"one pixel changed", [](auto& f, auto&) { f.back() ^= 1; }},
    };
    for (const auto& c : cases) {
        // Each case starts from an untouched copy of the file and the source, so only its own
        // change can make the read fail.
        std::vector<std::uint8_t> file = good;
        PictureSource source = kSource;
        c.change(file, source);
        EXPECT_FALSE(ReadsBack(file, source)) << c.what;
    }
}

TEST(PictureCacheFile, NamesDependOnThePathOnly) {
    const std::string a = PictureCacheName("/opt/quobel/skins/dark/main_nr.png");
    EXPECT_EQ(a, PictureCacheName("/opt/quobel/skins/dark/main_nr.png"));
    EXPECT_NE(a, PictureCacheName("/opt/quobel/skins/light/main_nr.png"));
    // A name is 16 characters plus ".pic" and holds no '/', so it is a single file name whatever
    // the depth of the path.
    EXPECT_EQ(a.size(), 20u);
    EXPECT_EQ(a.substr(16), ".pic");
    EXPECT_EQ(a.find('/'), std::string::npos);
}

}  // namespace
}  // namespace quobel
