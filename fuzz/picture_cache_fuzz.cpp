// A file of the decoded-picture cache: the header checks on any bytes, and the pixel
// check whenever the header is taken. The source is the one the header names, so
// that inputs get past the comparison with the file on disk.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/picture_cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    quobel::PictureCacheHeader h{};
    if (size >= sizeof h) std::memcpy(&h, data, sizeof h);
    quobel::PictureSource source;
    source.size = h.source_size;
    source.mtime_ns = h.source_mtime_ns;
    const std::size_t path_bytes = std::min<std::size_t>(h.path_bytes, size - std::min(size, sizeof h));
    if (size >= sizeof h) source.path.assign(reinterpret_cast<const char*>(data) + sizeof h, path_bytes);
    const auto layout = quobel::ParsePictureCacheHeader(file, size, source, h.decoder);
    if (!layout) return 0;
    (void)quobel::CachedPixelsMatch(*layout, file.subspan(layout->pixels_at, layout->pixel_bytes));
    return 0;
}
