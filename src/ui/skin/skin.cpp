#include "ui/skin/skin.h"

#include <QBitmap>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/key_layout.h"

namespace quobel {

namespace {

struct PictureCache {
    int scopes = 0;
    QHash<QString, QImage> pictures;
};
thread_local PictureCache t_pictures;

QImage DecodePicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() == 0) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
        for (int x = 0; x < w; ++x) {
            near[at(x, y)] = static_cast<std::uint8_t>(cut[at(x, y)] | (x > 0 ? cut[at(x - 1, y)] : 0) |
                                                       (x + 1 < w ? cut[at(x + 1, y)] : 0));
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (cut[at(x, y)]) continue;
            const bool edge = near[at(x, y)] || (y > 0 && near[at(x, y - 1)]) || (y + 1 < h && near[at(x, y + 1)]);
            if (!edge) continue;
            QRgb fg = line[x];
            for (int r = 2; r <= 3; ++r) {
                const int nx = std::clamp(x + (x < w / 2 ? r : -r), 0, w - 1);
                const int ny = std::clamp(y + (y < h / 2 ? r : -r), 0, h - 1);
                if (!cut[at(nx, ny)]) fg = reinterpret_cast<const QRgb*>(img.constScanLine(ny))[nx];
            }
            const QRgb c = line[x];
            const double dk[3] = {double(qRed(c) - kr), double(qGreen(c) - kg), double(qBlue(c) - kb)};
            const double df[3] = {double(qRed(fg) - kr), double(qGreen(fg) - kg), double(qBlue(fg) - kb)};
            const double ff = df[0] * df[0] + df[1] * df[1] + df[2] * df[2];
            if (ff < 1.0) continue;
            const double a = std::clamp((dk[0] * df[0] + dk[1] * df[1] + dk[2] * df[2]) / ff, 0.0, 1.0);
            line[x] = qRgba(qRed(fg), qGreen(fg), qBlue(fg), static_cast<int>(a * qAlpha(c) + 0.5));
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
    PictureCache& cache = t_pictures;
    if (cache.scopes == 0) return DecodePicture(path);
    const auto it = cache.pictures.constFind(path);
    if (it != cache.pictures.constEnd()) return *it;
    return *cache.pictures.insert(path, DecodePicture(path));
}

PictureCacheScope::PictureCacheScope() { ++t_pictures.scopes; }

PictureCacheScope::~PictureCacheScope() {
    if (--t_pictures.scopes == 0) t_pictures.pictures.clear();
}

QImage CropBackground(const QImage& background, const QRect& rect) {
    if (background.isNull() || !rect.isValid() || !background.rect().intersects(rect)) return {};
    if (background.rect().contains(rect)) return background.copy(rect);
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
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const int kr = Red(key), kg = Green(key), kb = Blue(key);
    const auto within = [tolerance](int c, int k) { return c >= k && c <= std::min(k + tolerance, 255); };
    const auto keyed = [&](QRgb c) {
        return key != 0 && within(qRed(c), kr) && within(qGreen(c), kg) && within(qBlue(c), kb);
    };
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto at = [w](int x, int y) { return PixelIndex(w, x, y); };
    bool any = false;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (keyed(line[x]) || qAlpha(line[x]) < 128) {
                cut[at(x, y)] = 1;
                line[x] = 0;
                any = true;
            }
        }
    }
    if (!any) {
        window->clearMask();
        return img;
    }
    if (key != 0) RemoveKeyFringe(img, cut, key);
    // Bit 1 marks a kept pixel; as the bitmap's colour1 it is what the region holds (the
    // default table would have the bitmap invert the bits and keep only the key). The
    // bits are written directly, most significant first: setPixel took as long as all
    // of the above.
    QImage mask(w, h, QImage::Format_Mono);
    mask.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    mask.fill(0);
    for (int y = 0; y < h; ++y) {
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (!cut[at(x, y)]) bits[x >> 3] = static_cast<uchar>(bits[x >> 3] | (0x80 >> (x & 7)));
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
