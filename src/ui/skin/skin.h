#pragma once
// Skin folders, picture loading and the shared look of every skinned window.
//
// A picture is a PNG in one of two folders of the program folder: the selected skin
// folder (page backgrounds and control pictures, so a skin can restyle them) and the
// common skins folder "skins/" (dialog backgrounds and fixed pictures, the same for
// every skin). A picture that reads as 0 wide counts as missing everywhere.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/reporter.h"
#include "config/data_init.h"
#include "config/gvar.h"
#include "config/text_table.h"

class QPainter;
class QWidget;

namespace quobel {

// What a skinned control reads besides its pictures: the options, the texts, the
// program folder and the page font. Owned by the composition root; controls keep a
// reference for their lifetime.
struct SkinContext {
    const GVar* gvar = nullptr;          // never null once the window exists
    const TextTable* texts = nullptr;    // may be null: every text is then empty
    Reporter* reporter = nullptr;        // plain system boxes; null drops them
    std::string szAppPath;               // program folder, ends with a separator
    QFont font;                          // the page font

    // The selected skin folder, ends with '/'.
    [[nodiscard]] QString SkinFolder() const;
    // The common skins folder "skins/" of the program folder, ends with '/'.
    [[nodiscard]] QString CommonFolder() const;
    [[nodiscard]] QString SkinPath(const QString& name) const { return SkinFolder() + name; }
    [[nodiscard]] QString CommonPath(const QString& name) const { return CommonFolder() + name; }
    [[nodiscard]] QString Text(std::string_view id) const;
    // Name of a virtual-key code as every caption names it, on the session's layout.
    [[nodiscard]] QString KeyName(int vk) const;
    // The texts, or an empty table when there are none.
    [[nodiscard]] const TextTable& Texts() const;
    void Box(std::string_view caption, const QString& text) const;
};

// The selected skin folder for a program folder and the options' skins table, by the
// start-up's rule (SkinSubfolder).
QString SkinFolderFor(const std::string& app_path, const GVar& gvar);

// The picture at path, or a null image when it is missing or 0 wide.
QImage LoadPicture(const QString& path);

// While one lives on a thread, LoadPicture on that thread decodes each file once and
// hands out the same picture again: building the window's pages reads the window
// background and other pictures many times. The pictures go when the outermost ends.
class PictureCacheScope {
public:
    PictureCacheScope();
    ~PictureCacheScope();
    PictureCacheScope(const PictureCacheScope&) = delete;
    PictureCacheScope& operator=(const PictureCacheScope&) = delete;
};

// Decodes pictures on a worker thread ahead of their use, so that the window's thread
// builds controls meanwhile. While one lives, LoadPicture on the thread that made it
// (and ends it) takes a listed picture from it: one the worker has not begun is decoded
// by the caller (the worker skips it), one the worker is decoding is waited for (a wait
// no longer than decoding it again).
class PicturePreload {
public:
    explicit PicturePreload(QStringList paths);
    ~PicturePreload();  // lets the worker finish the picture it decodes
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // The picture of a listed path; nullopt for a path not listed.
    [[nodiscard]] std::optional<QImage> Take(const QString& path);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

// The part of a background under a control's rectangle; null when the background is
// null or the rectangle lies outside it. Parts outside the background stay transparent.
// A part wholly within the background shares its pixels.
QImage CropBackground(const QImage& background, const QRect& rect);

// The part of its parent's background a control paints first, so that it blends in:
// cropped when the parent hands the background over and again whenever the control moves.
class ParentGround {
public:
    void Set(const QImage& parent_background, const QRect& geometry);
    void Moved(const QRect& geometry);
    // False, drawing nothing, before Set or where the control lies outside the background.
    bool Draw(QPainter& p) const;

private:
    QImage m_parent, m_crop;
};

QColor ToQColor(Colour c, int alpha = 255);
// ARGB as the tree controls take their fill colours.
QColor FromArgb(std::uint32_t argb);

// Cuts a skinned window's shape from its picture and returns the picture to paint.
// Pixels whose channels each lie between the key's and the key's + tolerance, and
// pixels that are mostly transparent, leave the window (a key of 0 cuts only the
// transparent ones). Edge pixels next to a cut one keep their colour at an alpha that
// removes the key's share from them, so where a compositor draws per-pixel alpha no
// key-coloured fringe shows at anti-aliased edges; without one the mask alone shapes it.
[[nodiscard]] QImage ApplyColourKeyMask(QWidget* window, const QImage& picture, Colour key, int tolerance = 0);

// Font of the given pixel size and weight (Windows 100..900 scale) in the dialog face;
// falls back to the system's sans-serif face. With a CJK language selected, that
// language's Noto CJK face comes first.
QFont DialogFont(int pixel_size, int weight);
// The language whose face DialogFont puts first (a folder of Text/: "ja", "zh_CN").
void SelectLanguageFace(std::string_view language_folder);

}  // namespace quobel
