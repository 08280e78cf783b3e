// Every caption the window draws fits its box, in every screenshot state and every
// shipped language: a caption that does not fit even in the smallest face fails here
// with its text identifier, the language and the state.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "config/data_init.h"
#include "ui/main/screenshots.h"
#include "ui/skin/caption.h"
#include "ui/window_fixture.h"

namespace quobel {
namespace {

// The languages of the shipped cfg.ini, in its order.
const char* const kShipped[] = {"en", "de", "fr", "es", "it", "pt_BR", "pl", "ru", "tr", "zh_CN", "ja", "ko"};

struct Overflow {
    QString text;
    QRect box;
    int needed;
};

class RecordingWatch final : public CaptionWatch {
public:
    RecordingWatch() : previous_(SetCaptionWatch(this)) {}
    ~RecordingWatch() override { SetCaptionWatch(previous_); }
    void Measured(const QString& text, const QRect& box, bool fits, int needed) override {
        ++checked;
        if (!fits) overflows.push_back({text, box, needed});
    }
    int checked = 0;
    std::vector<Overflow> overflows;

private:
    CaptionWatch* previous_;
};

// The identifiers whose text a drawn caption is or holds ("Profile 2" holds tc_proname).
std::string IdsOf(const TextTable& texts, const QString& shown) {
    std::string exact, within;
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const QString t = QString::fromStdString(texts.At(i)).trimmed();
        if (t.isEmpty() || !shown.contains(t)) continue;
        std::string& ids = t == shown.trimmed() ? exact : within;
        if (!ids.empty()) ids += ", ";
        ids += TextTable::Ids()[i];
    }
    if (!exact.empty()) return exact;
    return within.empty() ? "(no text identifier)" : within;
}

class CaptionsFit : public ::testing::TestWithParam<const char*> {};

TEST_P(CaptionsFit, InEveryScreenshotState) {
    const std::string lang = GetParam();
    test::WindowFixture f;
    const int index = LanguageIndexFor(f.config.gVar, lang);
    ASSERT_GE(index, 0) << "cfg.ini has no Lang entry for " << lang;
    f.config.gVar.nLangIndex = index;
    f.texts.Load(TextFilePath(f.config));
    ASSERT_EQ(LanguageFolder(f.config.gVar), lang);

    int checked = 0;
    for (const ScreenshotState& st : ScreenshotStates()) {
        RecordingWatch watch;
        const char* why = "";
        const QPixmap picture = RenderState(
            st,
            [&]() -> std::unique_ptr<CQuobelDlg> {
                if (!f.Start()) return nullptr;
                return std::move(f.wnd);
            },
            &why);
        EXPECT_FALSE(picture.isNull()) << st.name << ": " << why;
        checked += watch.checked;
        std::map<QString, const Overflow*> once;  // each text once per state
        for (const Overflow& o : watch.overflows) once.emplace(o.text, &o);
        for (const auto& [text, o] : once) {
            ADD_FAILURE() << "[" << lang << "] " << st.name << ": " << IdsOf(f.texts, text) << " \""
                          << text.toStdString() << "\" needs " << o->needed << " in a box of " << o->box.width()
                          << " x " << o->box.height();
        }
    }
    std::printf("[%s] %d captions checked in %zu states\n", lang.c_str(), checked, ScreenshotStates().size());
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CaptionsFit, ::testing::ValuesIn(kShipped),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
}  // namespace quobel
