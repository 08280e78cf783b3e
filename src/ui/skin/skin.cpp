#include "ui/skin/skin.h"

#include <QBitmap>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/picture_cache_file.h"
#include "ui/key_layout.h"

namespace quobel {

namespace {

struct PictureCache {
    int scopes = 0;
    QHash<QString, QImage> pictures;
};
thread_local PictureCache t_pictures;
// Those of this thread, in any order of ending: windows come and go independently.
thread_local std::vector<PicturePreload*> t_preloads;

// Qt's decoders and the conversion below: a new version decodes the cached pictures again.
constexpr std::uint32_t kPictureDecoder = (static_cast<std::uint32_t>(QT_VERSION) << 8) | 1;

constexpr std::int64_t kRecentPictureNs = 2'000'000'000;

const QString& PictureCacheFolder() {
    static const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/quobel/pictures/");
    return folder;
}

QString PictureCachePath(const PictureSource& source) {
    return PictureCacheFolder() + QString::fromStdString(PictureCacheName(source.path));
}

// The picture the cache holds for source, or a null image when it holds none that is
// whole and of the source as it is now.
QImage ReadCachedPicture(const PictureSource& source) {
    QFile file(PictureCachePath(source));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::array<std::uint8_t, sizeof(PictureCacheHeader)> head{};
    if (file.read(reinterpret_cast<char*>(head.data()), head.size()) != static_cast<qint64>(head.size())) return {};
    const std::optional<CachedPictureLayout> layout =
        ParsePictureCacheHeader(head, static_cast<std::uint64_t>(file.size()), source, kPictureDecoder);
    if (!layout) return {};
    const QByteArray path = file.read(static_cast<qint64>(layout->path_bytes));
    if (std::string_view(path.constData(), static_cast<std::size_t>(path.size())) != source.path) return {};
    QImage image(static_cast<int>(layout->width), static_cast<int>(layout->height),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || static_cast<std::size_t>(image.sizeInBytes()) != layout->pixel_bytes) return {};
    const auto pixels = std::span(image.bits(), layout->pixel_bytes);
    if (file.read(reinterpret_cast<char*>(pixels.data()), static_cast<qint64>(pixels.size())) !=
        static_cast<qint64>(pixels.size()))
        return {};
    if (!CachedPixelsMatch(*layout, pixels)) return {};
    return image;
}

void WriteCachedPicture(const PictureSource& source, const QImage& image) {
    // A file changed again within its clock's tick keeps its time and maybe its size: a
    // picture that new is not kept, or its next change could go unseen.
    const std::int64_t now_ns = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    if (now_ns - source.mtime_ns < kRecentPictureNs) return;
    if (image.width() > static_cast<int>(kMaxCachedPictureSide) ||
        image.height() > static_cast<int>(kMaxCachedPictureSide) || source.path.size() > kMaxCachedPicturePath)
        return;
    if (!QDir().mkpath(PictureCacheFolder())) return;
    // A write cut short by a killed process left its temporary file; that picture is then
    // decoded and written again, and the write clears such leftovers (writes are rare).
    RemoveLeftoverTempFiles(PictureCacheFolder().toStdString(), false);
    const std::vector<std::uint8_t> file =
        EncodePictureCache(source, kPictureDecoder, static_cast<std::uint32_t>(image.width()),
                           static_cast<std::uint32_t>(image.height()),
                           std::span(image.constBits(), static_cast<std::size_t>(image.sizeInBytes())));
    // A cache that cannot be written only means decoding again next time.
    (void)WriteFileReplacing(PictureCachePath(source).toStdString(), file);
}

QImage DecodePictureFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A PNG goes straight to Qt's own reader: otherwise every image plugin is loaded
    // first to ask whether it reads the file, even one named .png.
    static constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    const bool png = file.peek(8) == QByteArray::fromRawData(kPngSignature, 8);
    QImageReader reader(&file, png ? QByteArray("png") : QByteArray());
    if (png) reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() == 0) return {};
    image.convertTo(QImage::Format_ARGB32_Premultiplied);  // in place: no second copy
    return image;
}

// The picture at path, from the cache of decoded pictures when it holds it as the file
// is now, else decoded and kept there.
QImage DecodePicture(const QString& path) {
    const std::optional<PictureSource> source = StatPictureSource(QFileInfo(path).absoluteFilePath().toStdString());
    if (!source) return {};
    if (QImage cached = ReadCachedPicture(*source); !cached.isNull()) return cached;
    QImage image = DecodePictureFile(path);
    if (!image.isNull()) WriteCachedPicture(*source, image);
    return image;
}

// The flag of pixel (x, y) in a row-major list over an image w pixels wide.
std::size_t PixelIndex(int w, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
}

// An edge pixel (next to a cut one) mixes the key with the foreground colour two or
// three pixels further in: its alpha becomes the foreground's share, found by projecting
// both onto the line from the key to the foreground. cut holds one flag per pixel.
void RemoveKeyFringe(QImage& img, const std::vector<std::uint8_t>& cut, Colour key) {
    const int w = img.width(), h = img.height();
    const int kr = Red(key), kg = Green(key), kb = Blue(key);
    const auto at = [w](int x, int y) { return PixelIndex(w, x, y); };
    // Whether a pixel or one left or right of it is cut; three rows of it tell whether
    // any of a pixel's eight neighbours is.
    std::vector<std::uint8_t> near(cut.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* c = &cut[at(0, y)];
        std::uint8_t* n = &near[at(0, y)];
        n[0] = c[0];
        for (int x = 1; x < w; ++x) n[x] = static_cast<std::uint8_t>(c[x] | c[x - 1]);
        for (int x = 0; x + 1 < w; ++x) n[x] = static_cast<std::uint8_t>(n[x] | c[x + 1]);
    }
    // Rows with nothing cut near them are passed whole: most of a picture is such.
    std::vector<std::uint8_t> row_near(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* n = &near[at(0, y)];
        row_near[static_cast<std::size_t>(y)] = std::find(n, n + w, 1) != n + w;
    }
    for (int y = 0; y < h; ++y) {
        const auto ry = static_cast<std::size_t>(y);
        if (!row_near[ry] && !(y > 0 && row_near[ry - 1]) && !(y + 1 < h && row_near[ry + 1])) continue;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const std::uint8_t* c = &cut[at(0, y)];
        const std::uint8_t* n = &near[at(0, y)];
        const std::uint8_t* up = y > 0 ? n - w : nullptr;
        const std::uint8_t* down = y + 1 < h ? n + w : nullptr;
        for (int x = 0; x < w; ++x) {
            if (c[x]) continue;
            const bool edge = n[x] || (up && up[x]) || (down && down[x]);
            if (!edge) continue;
            QRgb fg = line[x];
            for (int r = 2; r <= 3; ++r) {
                const int nx = std::clamp(x + (x < w / 2 ? r : -r), 0, w - 1);
                const int ny = std::clamp(y + (y < h / 2 ? r : -r), 0, h - 1);
                if (!cut[at(nx, ny)]) fg = reinterpret_cast<const QRgb*>(img.constScanLine(ny))[nx];
            }
            const QRgb px = line[x];
            const double dk[3] = {double(qRed(px) - kr), double(qGreen(px) - kg), double(qBlue(px) - kb)};
            const double df[3] = {double(qRed(fg) - kr), double(qGreen(fg) - kg), double(qBlue(fg) - kb)};
            const double ff = df[0] * df[0] + df[1] * df[1] + df[2] * df[2];
            if (ff < 1.0) continue;
            const double a = std::clamp((dk[0] * df[0] + dk[1] * df[1] + dk[2] * df[2]) / ff, 0.0, 1.0);
            line[x] = qRgba(qRed(fg), qGreen(fg), qBlue(fg), static_cast<int>(a * qAlpha(px) + 0.5));
        }
    }
}

QString Folder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    QString q = QString::fromStdString(folder);
    if (!q.endsWith('/')) q += '/';
    return q;
}

}  // namespace

QString SkinFolderFor(const std::string& app_path, const GVar& gvar) {
    return Folder(app_path) + QString::fromStdString(SkinSubfolder(gvar));
}

QString SkinContext::SkinFolder() const { return SkinFolderFor(szAppPath, *gvar); }

QString SkinContext::CommonFolder() const { return Folder(szAppPath) + kCommonSkinFolder; }

QString SkinContext::Text(std::string_view id) const {
    return texts ? QString::fromStdString(texts->Get(id)) : QString();
}

const TextTable& SkinContext::Texts() const {
    static const TextTable kNoTexts;
    return texts ? *texts : kNoTexts;
}

QString SkinContext::KeyName(int vk) const {
    return QString::fromStdString(quobel::KeyName(vk, Texts(), SessionKeyLayout()));
}

void SkinContext::Box(std::string_view caption, const QString& text) const {
    if (reporter) reporter->Report(caption, text.toStdString());
}

QImage LoadPicture(const QString& path) {
    if (path.isEmpty()) return {};
    const auto obtain = [&path] {
        for (PicturePreload* preload : t_preloads) {
            if (std::optional<QImage> taken = preload->Take(path)) return *std::move(taken);
        }
        return DecodePicture(path);
    };
    PictureCache& cache = t_pictures;
    if (cache.scopes == 0) return obtain();
    const auto it = cache.pictures.constFind(path);
    if (it != cache.pictures.constEnd()) return *it;
    return *cache.pictures.insert(path, obtain());
}

class PicturePreload::Worker {
public:
    explicit Worker(QStringList paths) : m_items(static_cast<std::size_t>(paths.size())) {
        for (qsizetype i = 0; i < paths.size(); ++i) m_items[static_cast<std::size_t>(i)].path = paths[i];
        m_thread = std::thread([this] { Run(); });
    }
    ~Worker() {
        {
            const std::lock_guard lock(m_mutex);
            for (Item& item : m_items) {
                if (item.state == State::kWaiting) item.state = State::kDropped;
            }
        }
        m_thread.join();
    }

    std::optional<QImage> Take(const QString& path) {
        std::unique_lock lock(m_mutex);
        const auto item = std::find_if(m_items.begin(), m_items.end(), [&](const Item& i) { return i.path == path; });
        if (item == m_items.end()) return std::nullopt;
        if (item->state == State::kWaiting) {
            // Not begun: decoded here, the worker goes on with the next.
            item->state = State::kDecoding;
            lock.unlock();
            QImage picture = DecodePicture(path);
            lock.lock();
            Finish(*item, std::move(picture));
        }
        m_done.wait(lock, [&] { return item->state == State::kDone || item->state == State::kDropped; });
        if (item->state == State::kDropped) return std::nullopt;
        return item->picture;
    }

private:
    enum class State { kWaiting, kDecoding, kDone, kDropped };
    struct Item {
        QString path;
        State state = State::kWaiting;
        QImage picture;
    };

    void Run() {
        for (Item& item : m_items) {
            {
                const std::lock_guard lock(m_mutex);
                if (item.state != State::kWaiting) continue;
                item.state = State::kDecoding;
            }
            QImage picture = DecodePicture(item.path);
            const std::lock_guard lock(m_mutex);
            Finish(item, std::move(picture));
        }
    }

    // Under the lock.
    void Finish(Item& item, QImage picture) {
        item.picture = std::move(picture);
        item.state = State::kDone;
        m_done.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<Item> m_items;  // fixed once the thread runs
    std::thread m_thread;
};

PicturePreload::PicturePreload(QStringList paths) : m_worker(std::make_unique<Worker>(std::move(paths))) {
    t_preloads.push_back(this);
}

PicturePreload::~PicturePreload() {
    std::erase(t_preloads, this);
    m_worker.reset();
}

std::optional<QImage> PicturePreload::Take(const QString& path) { return m_worker->Take(path); }

PictureCacheScope::PictureCacheScope() { ++t_pictures.scopes; }

PictureCacheScope::~PictureCacheScope() {
    if (--t_pictures.scopes == 0) t_pictures.pictures.clear();
}

namespace {

// A part of a picture that shares its pixels: every control crops the window's background
// under it, and copies of it would hold a second window's worth of pixels. The part keeps
// a reference to the picture, so the pixels stay while the part or a copy of it lives;
// writing to the part detaches it to its own copy (read-only data).
QImage SharedPart(const QImage& picture, const QRect& rect) {
    if (picture.depth() % 8 != 0) return picture.copy(rect);
    const int bytes_per_pixel = picture.depth() / 8;
    auto owner = std::make_unique<QImage>(picture);
    const uchar* first = owner->constBits() + qsizetype(rect.top()) * owner->bytesPerLine() +
                         qsizetype(rect.left()) * bytes_per_pixel;
    QImage part(first, rect.width(), rect.height(), owner->bytesPerLine(), owner->format(),
                [](void* info) { delete static_cast<QImage*>(info); }, owner.get());
    part.setDevicePixelRatio(picture.devicePixelRatio());
    owner.release();  // now the part's: freed by the function above with its last copy
    return part;
}

}  // namespace

QImage CropBackground(const QImage& background, const QRect& rect) {
    if (background.isNull() || !rect.isValid() || !background.rect().intersects(rect)) return {};
    if (background.rect().contains(rect)) return SharedPart(background, rect);
    QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QRect inside = background.rect().intersected(rect);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(background.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y - rect.top()));
        std::copy(src + inside.left(), src + inside.right() + 1, dst + (inside.left() - rect.left()));
    }
    return out;
}

void ParentGround::Set(const QImage& parent_background, const QRect& geometry) {
    m_parent = parent_background;
    m_crop = CropBackground(parent_background, geometry);
}

void ParentGround::Moved(const QRect& geometry) {
    if (!m_parent.isNull()) m_crop = CropBackground(m_parent, geometry);
}

bool ParentGround::Draw(QPainter& p) const {
    if (m_crop.isNull()) return false;
    p.drawImage(0, 0, m_crop);
    return true;
}

QColor ToQColor(Colour c, int alpha) { return QColor(Red(c), Green(c), Blue(c), alpha); }

QColor FromArgb(std::uint32_t argb) {
    return QColor(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                  static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24));
}

QImage ApplyColourKeyMask(QWidget* window, const QImage& picture, Colour key, int tolerance) {
    if (picture.isNull()) {
        window->clearMask();
        return picture;
    }
    // Converted to ARGB32 in the pass below: Qt's conversion of a picture this large
    // would start its thread pool for one more pass over it.
    const QImage src = picture.format() == QImage::Format_ARGB32_Premultiplied ? picture
                                                                                : picture.convertToFormat(QImage::Format_ARGB32);
    const bool premultiplied = src.format() == QImage::Format_ARGB32_Premultiplied;
    QImage img(src.size(), QImage::Format_ARGB32);
    if (img.isNull()) return img;
    const int w = img.width(), h = img.height();
    const int kr = Red(key), kg = Green(key), kb = Blue(key);
    // Channel c is within the key's range when c - k, taken unsigned, is at most the span.
    const auto span = [tolerance](int k) { return static_cast<unsigned>(std::min(k + tolerance, 255) - k); };
    const unsigned sr = span(kr), sg = span(kg), sb = span(kb);
    const bool keying = key != 0;
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::uint8_t* c = &cut[PixelIndex(w, 0, y)];
        std::uint8_t row_any = 0;
        // Most rows are opaque throughout: they need no unpremultiplying, and the loop
        // for them has no branch, so the compiler makes it work on several pixels at once.
        QRgb all = ~QRgb{0};
        for (int x = 0; x < w; ++x) all &= in[x];
        if (qAlpha(all) == 255) {
            for (int x = 0; x < w; ++x) {
                const QRgb px = in[x];
                const bool keyed = keying && static_cast<unsigned>(qRed(px) - kr) <= sr &&
                                   static_cast<unsigned>(qGreen(px) - kg) <= sg &&
                                   static_cast<unsigned>(qBlue(px) - kb) <= sb;
                c[x] = keyed;
                line[x] = keyed ? 0 : px;
                row_any |= static_cast<std::uint8_t>(keyed);
            }
            any = any || row_any != 0;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const QRgb px = premultiplied ? qUnpremultiply(in[x]) : in[x];
            const bool keyed = keying && static_cast<unsigned>(qRed(px) - kr) <= sr &&
                               static_cast<unsigned>(qGreen(px) - kg) <= sg && static_cast<unsigned>(qBlue(px) - kb) <= sb;
            const bool gone = keyed || qAlpha(px) < 128;
            c[x] = gone;
            line[x] = gone ? 0 : px;
            row_any |= static_cast<std::uint8_t>(gone);
        }
        any = any || row_any != 0;
    }
    if (!any) {
        window->clearMask();
        return img;
    }
    if (keying) RemoveKeyFringe(img, cut, key);
    // Bit 1 marks a kept pixel; as the bitmap's colour1 it is what the region holds (the
    // default table would have the bitmap invert the bits and keep only the key). The
    // bits are written directly, most significant first, a byte at a time.
    QImage mask(w, h, QImage::Format_Mono);
    mask.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    mask.fill(0);  // the padding at each line's end as well
    for (int y = 0; y < h; ++y) {
        uchar* bits = mask.scanLine(y);
        const std::uint8_t* c = &cut[PixelIndex(w, 0, y)];
        for (int x0 = 0; x0 < w; x0 += 8) {
            unsigned byte = 0;
            const int n = std::min(8, w - x0);
            for (int i = 0; i < n; ++i) byte |= static_cast<unsigned>(!c[x0 + i]) << (7 - i);
            bits[x0 >> 3] = static_cast<uchar>(byte);
        }
    }
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setMask(QBitmap::fromImage(mask));
    return img;
}

namespace {
QString g_languageFace;  // the face of the selected language's script, or empty
}  // namespace

void SelectLanguageFace(std::string_view language_folder) {
    // Han characters differ between the CJK languages: each takes its own Noto face.
    static constexpr std::pair<std::string_view, const char*> kFaces[] = {{"ja", "Noto Sans CJK JP"},
                                                                          {"ko", "Noto Sans CJK KR"},
                                                                          {"zh_CN", "Noto Sans CJK SC"},
                                                                          {"zh_TW", "Noto Sans CJK TC"}};
    g_languageFace.clear();
    for (const auto& [folder, face] : kFaces) {
        if (folder == language_folder) g_languageFace = QString::fromLatin1(face);
    }
}

QFont DialogFont(int pixel_size, int weight) {
    QFont f(QStringLiteral("MS Shell Dlg"));
    f.setStyleHint(QFont::SansSerif);
    QStringList families{QStringLiteral("MS Shell Dlg"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
    if (!g_languageFace.isEmpty()) families.prepend(g_languageFace);
    f.setFamilies(families);
    f.setPixelSize(pixel_size);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return f;
}

}  // namespace quobel
