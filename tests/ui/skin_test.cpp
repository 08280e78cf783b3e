#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "base/picture_cache_file.h"
#include "ui/keymap.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin.h"
#include "ui/ui_fixture.h"

namespace quobel {
namespace {

TEST(SkinFolder, SelectedEntryOrSkinsWhenTheTableIsEmpty) {
    GVar g;
    EXPECT_EQ(SkinFolderFor("/opt/q/", g), "/opt/q/skins/");
    g.SkinsTable[0] = {"Dark", "skins/dark"};
    g.SkinsTable[1] = {"Light", "skins\\light\\"};
    g.nSkinsNum = 2;
    g.nSkinsIndex = 1;
    EXPECT_EQ(SkinFolderFor("/opt/q/", g), "/opt/q/skins/light/");
    g.nSkinsIndex = 7;  // out of range, already reported by the options reader
    EXPECT_EQ(SkinFolderFor("/opt/q/", g), "/opt/q/skins/dark/");
}

// Every picture the toolkit, the pages and the windows name, as the skin must hold it.
const char* const kSkinPictures[] = {
    "main_nr.png", "button3_nr.png", "button3_ov.png", "button3_dn.png", "button2_nr.png", "button2_ov.png",
    "button2_dn.png", "btn_nr.png", "btn_ov.png", "btn_dn.png", "button_nr.png", "combo_nr.png", "combo_ov.png",
    "combo_dn.png", "combo2_nr.png", "combo2_ov.png", "combo2_dn.png", "check_nr.png", "check_ov.png",
    "check_dn.png", "Check_nr.png", "Check_dn.png", "radio_nr.png", "radio_ov.png", "radio_dn.png",
    "header_nr.png", "header_ov.png", "add_nr.png", "add_ov.png", "add_dn.png", "del_nr.png", "del_ov.png",
    "del_dn.png", "dot_nr.png", "dot_ov.png", "dot_dn.png", "exit_nr.png", "exit_ov.png", "min_nr.png",
    "min_ov.png", "up_nr.png", "up_dn.png", "down_nr.png", "down_dn.png", "lbtn_nr.png", "lbtn_ov.png",
    "rbtn_nr.png", "rbtn_ov.png", "cow_nr.png", "cow_dn.png", "acow_nr.png", "acow_dn.png", "recbtn_nr.png",
    "recbtn_dn.png", "bar.png", "bar_ov.png", "bar_dot.png", "slider2.png", "ms.png", "kb.png", "pad.png",
    "mouse/dpigrid_nr.png", "mouse/dpigrid_dn.png", "mouse/mouse_nr.png", "mouse/mouse_dn.png", "pad_nr.png",
    "chiji/chiji_nr.png", "chiji/chijimd_nr.png", "chiji/gun-m4.png", "chiji/gun-m4-ov.png", "chiji/gun-akm.png",
    "chiji/gun-m16.png", "chiji/gun-p9.png", "chiji/gun-scar-l.png", "chiji/gun-TOMPSON.png",
    "chiji/gun-UZI.png", "chiji/gun-UZI-ov.png", "gunadd_nr.png", "gunadd_ov.png", "menu_nr.bmp", "menu_ov.bmp",
    "menusub_nr.bmp", "menusub_ov.bmp",
};
const char* const kCommonPictures[] = {
    "msg_nr.png",  "msgico.png",         "pickfundlg.png", "macro_nr.png", "progress_nr.png", "progress_ov.png",
    "msgerr.png",  "msgwarn.png",        "msgask.png",
    "notify.png",  "firekeylogo.png",    "open.png",       "close.png",    "keyimg.png",      "keylegend.png",
    "ms_mk.skn",   "pd_mk.skn",          "UP_N.png",       "DN_N.png",     "TM_N.png",        "exit_nr.png",
    "exit_ov.png", "mouse/mouse_nr.png", "pad_nr.png",
};

TEST(SkinPictures, EveryNamedPictureLoadsInBothFolders) {
    test::UiEnv env;
    std::vector<QString> missing;
    const auto check = [&missing](const QString& path) {
        if (LoadPicture(path).isNull()) missing.push_back(path);
    };
    for (const char* name : kSkinPictures) check(env.ctx.SkinPath(name));
    for (const char* name : kSkinPictures) check(env.ctx.CommonPath(name));
    for (const char* name : kCommonPictures) check(env.ctx.CommonPath(name));
    for (int n = 1; n <= 21; ++n) check(env.ctx.SkinPath(QStringLiteral("mouse/number%1.png").arg(n)));
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front().toStdString();

    // Glow masks match their pictures; the program folder has the icon and the sound.
    EXPECT_EQ(LoadPicture(env.ctx.CommonPath("ms_mk.skn")).size(),
              LoadPicture(env.ctx.CommonPath("mouse/mouse_nr.png")).size());
    EXPECT_EQ(LoadPicture(env.ctx.CommonPath("pd_mk.skn")).size(), LoadPicture(env.ctx.CommonPath("pad_nr.png")).size());
    for (const char* file : {"appico.ico", "DrvSound.wav"}) {
        EXPECT_GT(QFileInfo(QString::fromStdString(env.ctx.szAppPath) + file).size(), 44) << file;
    }
}

TEST(SkinPictures, TheColourKeysNeverAppearInsideThePictures) {
    test::UiEnv env;
    const QImage notify = LoadPicture(env.ctx.CommonPath("notify.png")).convertToFormat(QImage::Format_RGB32);
    const QRgb key = qRgb(0x20, 0x20, 0x22);
    EXPECT_EQ(notify.pixel(0, 0), key);                               // the corner is keyed
    EXPECT_NE(notify.pixel(notify.width() / 2, notify.height() / 2), key);
    int inside = 0;
    for (int x = 30; x < notify.width() - 30; ++x) inside += notify.pixel(x, notify.height() / 2) == key;
    EXPECT_EQ(inside, 0);
}

// A 6 x 1 strip: key, key + 10, a half-key edge pixel, then foreground. The keyed
// pixels leave the window and the picture; the edge pixel keeps the foreground colour
// at the share of it that it holds, so no key colour shows where alpha is drawn.
TEST(ColourKey, KeyedPixelsLeaveTheShapeAndEdgesLoseTheKeysShare) {
    test::App();
    const QRgb key = qRgb(255, 0, 255), near = qRgb(255, 10, 255), fg = qRgb(20, 40, 60);
    const QRgb edge = qRgb((255 + 20) / 2, (0 + 40) / 2, (255 + 60) / 2);
    QImage strip(6, 1, QImage::Format_ARGB32);
    const QRgb row[] = {key, near, edge, fg, fg, fg};
    for (int x = 0; x < 6; ++x) strip.setPixel(x, 0, row[x]);
    const Colour k = Rgb(255, 0, 255);
    struct Case {
        int tolerance;
        int firstKept;
    };
    for (const Case c : {Case{0, 1}, Case{10, 2}}) {
        QWidget window;
        const QImage out = ApplyColourKeyMask(&window, strip, k, c.tolerance);
        SCOPED_TRACE(c.tolerance);
        for (int x = 0; x < c.firstKept; ++x) {
            EXPECT_EQ(qAlpha(out.pixel(x, 0)), 0);
            EXPECT_FALSE(window.mask().contains(QPoint(x, 0)));
        }
        EXPECT_TRUE(window.mask().contains(QPoint(c.firstKept, 0)));
        EXPECT_EQ(out.pixel(5, 0), fg);
        EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    }
    QWidget window;
    const QRgb faded = ApplyColourKeyMask(&window, strip, k, 10).pixel(2, 0);
    EXPECT_EQ(qRgb(qRed(faded), qGreen(faded), qBlue(faded)), fg);
    EXPECT_NEAR(qAlpha(faded), 128, 8);
    // Without a key only transparent pixels would be cut: an opaque picture stays whole.
    QWidget plain;
    EXPECT_EQ(ApplyColourKeyMask(&plain, strip, 0), strip);
    EXPECT_TRUE(plain.mask().isEmpty());
}

TEST(Picture, ZeroWideOrMissingCountsAsMissingAndCropsStayInside) {
    EXPECT_TRUE(LoadPicture("/nonexistent.png").isNull());
    QImage bg(100, 50, QImage::Format_ARGB32_Premultiplied);
    bg.fill(Qt::red);
    EXPECT_EQ(CropBackground(bg, QRect(10, 10, 20, 20)).size(), QSize(20, 20));
    const QImage edge = CropBackground(bg, QRect(90, 40, 20, 20));
    EXPECT_EQ(edge.size(), QSize(20, 20));
    EXPECT_EQ(edge.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(edge.pixelColor(15, 15).alpha(), 0);
    EXPECT_TRUE(CropBackground(bg, QRect(200, 200, 5, 5)).isNull());
}

TEST(Picture, ACropSharesTheBackgroundYetOutlivesItAndWritesOnlyItself) {
    auto bg = std::make_unique<QImage>(100, 50, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bg->height(); ++y) {
        for (int x = 0; x < bg->width(); ++x) bg->setPixel(x, y, qRgb(x, y, 7));
    }
    const QImage expected = bg->copy(30, 20, 40, 10);
    QImage crop = CropBackground(*bg, QRect(30, 20, 40, 10));
    EXPECT_EQ(crop.constBits(), bg->constBits() + 20 * bg->bytesPerLine() + 30 * 4);  // no copy
    EXPECT_EQ(crop, expected);
    // Its owner replaces the background: the crop keeps the pixels it was cut from.
    bg->fill(Qt::black);
    bg.reset();
    EXPECT_EQ(crop, expected);
    // Painting on the crop or on a copy of it changes that image alone.
    QImage other = crop;
    crop.fill(Qt::white);
    EXPECT_EQ(other, expected);
    EXPECT_EQ(crop.pixelColor(39, 9), QColor(Qt::white));
}

TEST(Picture, AScopeDecodesEachFileOnceAndForgetsItAtItsEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("p.png");
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    QImage blue = red;
    blue.fill(Qt::blue);
    {
        const PictureCacheScope outer;
        const QImage first = LoadPicture(path);
        {
            const PictureCacheScope inner;
            EXPECT_EQ(LoadPicture(path).cacheKey(), first.cacheKey());  // the same decoded picture
        }
        ASSERT_TRUE(blue.save(path));
        EXPECT_EQ(LoadPicture(path).pixelColor(0, 0), QColor(Qt::red));  // the outer scope still holds it
    }
    EXPECT_EQ(LoadPicture(path).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_NE(LoadPicture(path).cacheKey(), LoadPicture(path).cacheKey());  // no scope: read each time
}

// The picture the window's thread asks for comes from the worker, decoded once: after a
// first take the file can change or go and the same picture is handed out. A .skn file
// holding a PNG reads as one; a path not listed, or one that cannot be read, is the
// caller's to read; a preload whose pictures were never asked for ends at once.
TEST(Picture, APreloadHandsOutWhatItDecodedAndLetsUnlistedPathsBe) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath("p.png"), skn = dir.filePath("m.skn"), other = dir.filePath("o.png");
    ASSERT_TRUE(red.save(png, "PNG") && red.save(skn, "PNG") && red.save(other, "PNG"));
    const QString missing = dir.filePath("missing.png");
    {
        const PicturePreload preload({png, skn, missing});
        const QImage first = LoadPicture(png);
        ASSERT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(QFile::remove(png));
        EXPECT_EQ(LoadPicture(png).cacheKey(), first.cacheKey());
        EXPECT_EQ(LoadPicture(skn).pixelColor(3, 3), QColor(Qt::red));
        EXPECT_TRUE(LoadPicture(missing).isNull());
        QImage blue = red;
        blue.fill(Qt::blue);
        ASSERT_TRUE(blue.save(other, "PNG"));
        EXPECT_EQ(LoadPicture(other).pixelColor(0, 0), QColor(Qt::blue));  // not listed: read now
    }
    EXPECT_TRUE(LoadPicture(png).isNull());  // the preload is gone, and so is the file
    QStringList many;
    for (int i = 0; i < 50; ++i) many << other;
    { const PicturePreload untouched(many); }
    // Two windows' preloads end in the order they were made in, and the other way.
    for (const bool first_ends_first : {true, false}) {
        auto a = std::make_unique<PicturePreload>(QStringList{other});
        auto b = std::make_unique<PicturePreload>(QStringList{png});
        (first_ends_first ? a : b).reset();
        EXPECT_EQ(LoadPicture(other).pixelColor(0, 0), QColor(Qt::blue));
        (first_ends_first ? b : a).reset();
        EXPECT_EQ(LoadPicture(other).pixelColor(0, 0), QColor(Qt::blue));
    }
}

// A picture once decoded is read back from the cache of decoded pictures while its file
// stays as it was. A changed file, or a cache file whose pixels turned to zeros, is
// decoded again; a picture changed just now is not kept, since a second change within
// the same tick of the file system's clock could leave its time and size as they were.
TEST(Picture, TheCacheHoldsAPictureOnlyAsItsFileIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("c.png");
    const std::string abs = QFileInfo(png).absoluteFilePath().toStdString();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          "/quobel/pictures/" + QString::fromStdString(PictureCacheName(abs));
    const auto save = [&](const QColor& colour, int seconds_ago) {
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(png, "PNG"));
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds_ago), QFileDevice::FileModificationTime));
    };
    const auto cached_source_time = [&]() -> std::int64_t {
        QFile f(cache);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        PictureCacheHeader h{};
        if (f.read(reinterpret_cast<char*>(&h), sizeof h) != sizeof h) return -1;
        return h.source_mtime_ns;
    };
    const auto write_cache = [&](const QByteArray& bytes) {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };

    save(Qt::red, 60);
    EXPECT_EQ(LoadPicture(png).pixelColor(3, 2), QColor(Qt::red));
    const std::optional<PictureSource> red = StatPictureSource(abs);
    ASSERT_TRUE(red);
    ASSERT_EQ(cached_source_time(), red->mtime_ns);

    // What the cache holds for the file as it is, is what the window gets.
    QImage green(4, 3, QImage::Format_ARGB32_Premultiplied);
    green.fill(Qt::green);
    const std::vector<std::uint8_t> forged = EncodePictureCache(
        *red, (static_cast<std::uint32_t>(QT_VERSION) << 8) | 1, 4, 3,
        std::span(green.constBits(), static_cast<std::size_t>(green.sizeInBytes())));
    write_cache(QByteArray(reinterpret_cast<const char*>(forged.data()), static_cast<qsizetype>(forged.size())));
    EXPECT_EQ(LoadPicture(png).pixelColor(0, 0), QColor(Qt::green));

    // Temporary files: one a killed writer left (the older name, no process), one of a
    // write of this process still running.
    const QString left = cache + ".quobel-tmp";
    const QString running = cache + QStringLiteral(".quobel-tmp.%1.7").arg(QCoreApplication::applicationPid());
    for (const QString& t : {left, running}) {
        QFile tmp(t);
        ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    }
    save(Qt::blue, 30);  // the same size, another time
    EXPECT_EQ(LoadPicture(png).pixelColor(0, 0), QColor(Qt::blue));
    const std::int64_t blue_time = cached_source_time();
    ASSERT_EQ(blue_time, StatPictureSource(abs)->mtime_ns);
    // The write of the picture decoded again cleared the leftover.
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::remove(running));

    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray zeroed = f.readAll();
    f.close();
    std::fill(zeroed.end() - 4 * 3 * 4, zeroed.end(), '\0');
    write_cache(zeroed);
    EXPECT_EQ(LoadPicture(png).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(LoadPicture(png).format(), QImage::Format_ARGB32_Premultiplied);

    ASSERT_TRUE(QFile::remove(cache));
    save(Qt::yellow, 0);
    EXPECT_EQ(LoadPicture(png).pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_FALSE(QFile::exists(cache));
}

// Key pixels above and beside a foreground: the pixels next to them, in the row below
// as well as in their own, fade; those two rows further in keep their alpha.
TEST(ColourKey, EdgesFadeAcrossRowsAndTheInsideStaysWhole) {
    test::App();
    const QRgb key = qRgb(255, 0, 255);
    const QRgb mixed = qRgb((255 + 20) / 2, (0 + 40) / 2, (255 + 60) / 2), fg = qRgb(20, 40, 60);
    QImage pic(8, 8, QImage::Format_ARGB32);
    pic.fill(fg);
    for (int x = 0; x < 8; ++x) pic.setPixel(x, 0, key);  // the top row is keyed
    for (int x = 0; x < 8; ++x) pic.setPixel(x, 1, mixed);  // the anti-aliased row under it
    QWidget window;
    const QImage out = ApplyColourKeyMask(&window, pic, Rgb(255, 0, 255));
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(qAlpha(out.pixel(x, 0)), 0);
        EXPECT_FALSE(window.mask().contains(QPoint(x, 0)));
        EXPECT_NEAR(qAlpha(out.pixel(x, 1)), 128, 8);
        EXPECT_TRUE(window.mask().contains(QPoint(x, 1)));
        EXPECT_EQ(out.pixel(x, 4), fg);
    }
    // Rows with a translucent pixel are keyed by another loop than opaque rows: the rest
    // of such a row comes out the same.
    QImage translucent = pic;
    for (int y = 0; y < 2; ++y) translucent.setPixel(7, y, qRgba(20, 40, 60, 200));
    QWidget other;
    const QImage out2 = ApplyColourKeyMask(&other, translucent, Rgb(255, 0, 255));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(out2.pixel(x, y), out.pixel(x, y));
            EXPECT_EQ(other.mask().contains(QPoint(x, y)), window.mask().contains(QPoint(x, y)));
        }
    }
}

struct KeyCase {
    const char* name;
    int qt_key;
    unsigned keysym;
    unsigned scan;
    ModifierSides sides;
    int vk;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, QtKeysBecomeVirtualKeyCodes) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(QtKeyToVk(c.qt_key, c.keysym, c.scan, c.sides), c.vk);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMap,
    ::testing::Values(KeyCase{"left_ctrl_message", Qt::Key_Control, 0xFFE3, 37, ModifierSides::KeyMessage, 0x11},
                      KeyCase{"left_ctrl_sided", Qt::Key_Control, 0xFFE3, 37, ModifierSides::Sided, 0xA2},
                      KeyCase{"right_ctrl_by_keysym", Qt::Key_Control, 0xFFE4, 0, ModifierSides::KeyMessage, 0xA3},
                      KeyCase{"right_ctrl_by_scan", Qt::Key_Control, 0, 105, ModifierSides::KeyMessage, 0xA3},
                      KeyCase{"right_ctrl_windows_scan", Qt::Key_Control, 0, 0x11D, ModifierSides::KeyMessage, 0xA3},
                      KeyCase{"right_shift", Qt::Key_Shift, 0xFFE2, 62, ModifierSides::KeyMessage, 0xA1},
                      KeyCase{"left_shift", Qt::Key_Shift, 0xFFE1, 50, ModifierSides::KeyMessage, 0x10},
                      KeyCase{"right_alt", Qt::Key_Alt, 0xFFEA, 108, ModifierSides::KeyMessage, 0xA5},
                      KeyCase{"alt_gr", Qt::Key_AltGr, 0xFE03, 108, ModifierSides::KeyMessage, 0xA5},
                      KeyCase{"left_win", Qt::Key_Meta, 0xFFEB, 133, ModifierSides::KeyMessage, 0x5B},
                      KeyCase{"right_win", Qt::Key_Meta, 0xFFEC, 134, ModifierSides::KeyMessage, 0x5C},
                      KeyCase{"letter", Qt::Key_Q, 'q', 24, ModifierSides::KeyMessage, 'Q'},
                      KeyCase{"function_key", Qt::Key_F12, 0xFFC9, 96, ModifierSides::KeyMessage, 0x7B},
                      KeyCase{"oem_minus", Qt::Key_Minus, '-', 20, ModifierSides::KeyMessage, 0xBD},
                      KeyCase{"unknown", Qt::Key_Launch5, 0, 0, ModifierSides::KeyMessage, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeyMap, KeypadKeysUseTheNumpadCodes) {
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(KeyEventToVk(seven), 0x67);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(KeyEventToVk(plus), 0x6B);
}

class PngBtnTest : public ::testing::Test {
protected:
    test::UiEnv env;
    QWidget parent;
};

TEST_F(PngBtnTest, CreationTakesThePictureSizeFallsBackForPressedAndReportsMismatches) {
    CPngBtn* b = CPngBtn::Create(env.ctx, &parent, {}, {5, 6}, "button3_nr.png", "button3_ov.png", "nope_dn.png",
                                 CPngBtn::kPush, false, "OK");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->geometry(), QRect(5, 6, 92, 27));
    EXPECT_TRUE(env.reporter.messages.empty());
    EXPECT_EQ(CPngBtn::Create(env.ctx, &parent, {}, {}, "button3_nr.png", "missing_ov.png", "", CPngBtn::kPush,
                              false, {}),
              nullptr);
    EXPECT_NE(CPngBtn::Create(env.ctx, &parent, {}, {}, "button3_nr.png", "btn_ov.png", "button3_dn.png",
                              CPngBtn::kPush, false, {}),
              nullptr);
    EXPECT_EQ(env.reporter.messages, (std::vector<ReportedMessage>{{"", "The size of button3_nr.png is not equal"}}));
}

TEST_F(PngBtnTest, CheckStylesToggleOnPressRadiosOnlyCheck) {
    parent.show();
    CPngBtn* check = CPngBtn::Create(env.ctx, &parent, {}, {0, 0}, "check_nr.png", "check_ov.png", "check_dn.png",
                                     CPngBtn::kCheck, false, {});
    check->SetAutoToggle(true);
    QSignalSpy clicked(check, &QAbstractButton::clicked);
    QTest::mousePress(check, Qt::LeftButton);
    EXPECT_TRUE(check->IsChecked());  // on the press, before the release
    QTest::mouseRelease(check, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(clicked.count(), 2);

    CPngBtn* radio = CPngBtn::Create(env.ctx, &parent, {}, {30, 0}, "radio_nr.png", "radio_ov.png", "radio_dn.png",
                                     CPngBtn::kCheck, false, {});
    radio->SetRadio(true);
    QTest::mouseClick(radio, Qt::LeftButton);
    QTest::mouseClick(radio, Qt::LeftButton);
    EXPECT_TRUE(radio->IsChecked());
}

}  // namespace
}  // namespace quobel
