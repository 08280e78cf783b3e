/*
 * Builds and drives the system pointer page, which has three skinned sliders (pointer speed, wheel
 * lines, double-click time) and two check buttons, all drawn over one background image made from
 * the skin at page size. While a slider is dragged, only the number painted beside it changes.
 * Releasing a slider or clicking a check saves every control into the current profile through
 * SaveToProfile. When the apply-now setting is on, it then also asks the host to apply the pointer
 * settings to the mouse. A wrapped note naming the values the system cannot set is painted below
 * the controls.
 */
#include "ui/pages/sys_dlg.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "device/apply_flags.h"
#include "ui/pages/mouse_page_ground.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/accessible.h"

namespace quobel {
namespace {

constexpr int kLeft = 12;
constexpr int kHeight = 268;

// One entry per speed-slider step, since the slider is created with exactly this many steps; the
// slider's initial value 2 in CreateControls is the table's second entry.
constexpr std::array<int, 11> kSpeeds = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
// Ten double-click values, 70 apart from 200 to 830; the slider's initial value 200 in
// CreateControls is the first entry.
constexpr std::array<int, 10> kDblClicks = {200, 270, 340, 410, 480, 550, 620, 690, 760, 830};

// Rows of the page, top to bottom.
constexpr int kSpeedLabelY = 10;
// Each control row sits 22 below its label row (10 to 32, 86 to 108, 162 to 184), and each check
// row sits 26 below the slider above it.
constexpr int kSpeedY = 32;
constexpr int kPrecisionY = 58;
constexpr int kWheelLabelY = 86;
constexpr int kWheelY = 108;
constexpr int kPageY = 134;
constexpr int kDblLabelY = 162;
constexpr int kDblY = 184;
// The unsupported note starts here and may wrap down to 6 pixels above the page's bottom edge.
constexpr int kNoteY = 212;

}  // namespace

// The page is sized before the background is made so the image matches the page; CreateControls
// then hands that image to every control.
CSysDlg::CSysDlg(PageHost& host, QWidget* parent) : CPage(host, parent) {
    resize(kWidth, kHeight);
    m_imgBkg = MousePageGround(host.Skin(), size());
    CreateControls();
}

void CSysDlg::showEvent(QShowEvent* event) {
    // The query runs only while nothing is known, so an earlier SetUnsupported call or an earlier
    // show skips it.
    if (!m_unsupportedKnown) SetUnsupported(MakeSystemPointer()->Unsupported());
    CPage::showEvent(event);
}

void CSysDlg::CreateControls() {
    const SkinContext& ctx = m_host.Skin();
    // If Create fails, the bar is still returned, but without background, table, position or
    // connections, so later code can use the members without null checks.
    const auto slider = [&](int steps, int id, int y, int initial, std::span<const int> table) {
        auto* bar = new CPngSliderBar(ctx, this);
        if (!bar->Create(QStringLiteral("bar.png"), QStringLiteral("bar_ov.png"), QStringLiteral("slider2.png"),
                         QStringLiteral("bar_dot.png"), steps, id, QPoint(kLeft, y))) {
            return bar;
        }
        bar->SetBackground(m_imgBkg);
        if (!table.empty()) bar->Slider()->SetValueTable(table);
        // The start position is set before the signals are connected, so even if SetPos notifies,
        // OnSliderPos cannot save into a profile during construction.
        bar->SetPos(initial, false);
        connect(bar, &CPngSliderBar::SliderPos, this, &CSysDlg::OnSliderPos);
        connect(bar, &CPngSliderBar::SliderDrag, this, &CSysDlg::OnSliderDrag);
        return bar;
    };
    m_pSpeed = slider(static_cast<int>(kSpeeds.size()), kSpeedId, kSpeedY, 2, kSpeeds);
    // The wheel slider has no table: the empty span skips SetValueTable.
    m_pWheel = slider(10, kWheelId, kWheelY, 3, {});
    m_pDblClick = slider(static_cast<int>(kDblClicks.size()), kDblClickId, kDblY, 200, kDblClicks);
    NameControl(m_pSpeed, ctx, "tc_sys_str1");
    NameControl(m_pWheel, ctx, "tc_sys_str3");
    NameControl(m_pDblClick, ctx, "tc_sys_str5");
    // Seeds the painted numbers from the bars so they show something sensible before any profile
    // is loaded.
    m_nSpeedText = m_pSpeed->GetValue();
    m_nWheelText = m_pWheel->GetValue();
    m_nDblClickText = m_pDblClick->GetValue();

    const auto check = [&](int y) {
        // CPngBtn::Create may return null; such a member stays null and gets no connection, which
        // is why every later use of the checks tests for null.
        CPngBtn* b = CPngBtn::Create(ctx, this, m_imgBkg, QPoint(kLeft, y), QStringLiteral("check_nr.png"),
                                     QStringLiteral("check_ov.png"), QStringLiteral("check_dn.png"),
                                     CPngBtn::kCheck, false, {});
        if (b) connect(b, &CPngBtn::clicked, this, [this, b] { OnCheck(b); });
        return b;
    };
    m_pPrecision = check(kPrecisionY);
    m_pPage = check(kPageY);
    NameControl(m_pPrecision, ctx, "tc_sys_str2");
    NameControl(m_pPage, ctx, "tc_sys_str4");
}

void CSysDlg::ReloadSkin() {
    m_imgBkg = MousePageGround(m_host.Skin(), size());
    // The bars are dereferenced unguarded because the slider lambda never returns null; the checks
    // may be null and are tested.
    for (CPngSliderBar* bar : {m_pSpeed, m_pWheel, m_pDblClick}) bar->SetBackground(m_imgBkg);
    for (CPngBtn* b : {m_pPrecision, m_pPage}) {
        if (b) b->SetBackground(m_imgBkg);
    }
    update();
}

void CSysDlg::SetUnsupported(std::vector<PointerValue> values) {
    // Trails have no control on this page.
    std::erase(values, PointerValue::Trails);
    // Trails are erased before storing, so Unsupported and UnsupportedNote never report them.
    m_unsupported = std::move(values);
    m_unsupportedKnown = true;
    update();
}

// Names each unsupported value by the label of its control; WheelLines counts for both the wheel
// slider and the page check. For example, {PointerSpeed, WheelLines} gives the unsupported text, a
// space, then the labels str1, str3 and str4 joined by commas.
QString CSysDlg::UnsupportedNote() const {
    if (m_unsupported.empty()) return {};
    const SkinContext& ctx = m_host.Skin();
    QStringList names;
    for (PointerValue v : m_unsupported) {
        switch (v) {
        case PointerValue::PointerSpeed: names << ctx.Text("tc_sys_str1"); break;
        case PointerValue::EnhancePrecision: names << ctx.Text("tc_sys_str2"); break;
        case PointerValue::WheelLines: names << ctx.Text("tc_sys_str3") << ctx.Text("tc_sys_str4"); break;
        case PointerValue::DblClickTime: names << ctx.Text("tc_sys_str5"); break;
        case PointerValue::Trails: break;
        }
    }
    return ctx.Text("tc_sys_unsup") + QLatin1Char(' ') + names.join(QStringLiteral(", "));
}

void CSysDlg::LoadFromProfile() {
    const ProfileData* profile = m_host.CurrentProfile();
    if (profile == nullptr) return;
    const MsProfile& ms = profile->Ms;
    if (m_pPrecision) m_pPrecision->SetChecked(ms.bEnhancePrecision != 0);
    // A wheel-lines value of -1 means one page per notch: the check goes on and the slider keeps
    // its position.
    if (m_pPage) m_pPage->SetChecked(ms.nWheelLines == -1);
    m_pSpeed->SetPos(ms.nPointerSpeed, false);
    // One page per notch keeps the slider where it is: unchecking brings its value back.
    if (ms.nWheelLines != -1) m_pWheel->SetPos(ms.nWheelLines, false);
    m_pDblClick->SetPos(ms.nDblClickTime, false);
    m_nSpeedText = ms.nPointerSpeed;
    // With one page per notch, the painted number follows the slider's kept value rather than -1.
    m_nWheelText = ms.nWheelLines == -1 ? m_pWheel->GetValue() : ms.nWheelLines;
    m_nDblClickText = ms.nDblClickTime;
    update();
}

// Writes all four fields each time; a missing precision check stores 0, and a missing page check
// stores the wheel slider's value.
void CSysDlg::SaveToProfile() {
    ProfileData* profile = m_host.CurrentProfile();
    if (profile == nullptr) return;
    MsProfile& ms = profile->Ms;
    ms.bEnhancePrecision = (m_pPrecision && m_pPrecision->IsChecked()) ? 1 : 0;
    ms.nPointerSpeed = m_pSpeed->GetValue();
    ms.nDblClickTime = m_pDblClick->GetValue();
    ms.nWheelLines = (m_pPage && m_pPage->IsChecked()) ? -1 : m_pWheel->GetValue();
}

// The profile is updated whatever the apply-now setting; only the request to apply depends on it,
// and it is limited to the pointer flags.
void CSysDlg::Changed() {
    if (m_host.CurrentProfile() == nullptr) return;
    SaveToProfile();
    if (m_host.Cfg().gVar.bApplyNow) m_host.RequestApply(DeviceKind::Mouse, kMsApplyPointer);
}

// Only the cached number for the matching id changes; an unknown id just repaints. The profile is
// untouched until the slider reports a final position.
void CSysDlg::OnSliderDrag(int value, int id) {
    if (id == kSpeedId) m_nSpeedText = value;
    if (id == kWheelId) m_nWheelText = value;
    if (id == kDblClickId) m_nDblClickText = value;
    update();
}

void CSysDlg::OnSliderPos(int value, int id) {
    // Closes any open skinned menu first, as a click on the page does.
    CSkinMenu::DestroyMenuEx();
    OnSliderDrag(value, id);
    Changed();
}

void CSysDlg::OnCheck(CPngBtn* check) {
    // The state is flipped here, before Changed, so SaveToProfile reads the new state.
    check->SetChecked(!check->IsChecked());
    Changed();
    update();
}

void CSysDlg::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    CPage::mousePressEvent(event);
}

void CSysDlg::paintEvent(QPaintEvent*) {
    const SkinContext& ctx = m_host.Skin();
    PagePainter page(*this, ctx, m_imgBkg);
    QPainter& p = page.p();
    const int single = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Labels span the page minus the left margin on both sides: 245 - 24 = 221 pixels.
    const int width = kWidth - 2 * kLeft;
    const auto label = [&](int y, const char* id) {
        (void)DrawCaption(p, QRect(kLeft, y, width, 20), single, ctx.Text(id));
    };
    const auto beside = [&](const CPngBtn* b, const char* id) {
        if (b == nullptr) return;
        // The caption starts 8 pixels right of the button, stops 8 short of the page's right edge,
        // and is 1 pixel taller above and below the button.
        const QRect r(b->geometry().right() + 8, b->y() - 1, kWidth - b->geometry().right() - 16, b->height() + 2);
        (void)DrawCaption(p, r, single, ctx.Text(id));
    };
    const auto value = [&](const CPngSliderBar* bar, int v) {
        // Each value is painted in a 30-pixel box starting 11 pixels right of its bar.
        p.drawText(QRect(bar->geometry().right() + 11, bar->y(), 30, bar->height()), single, QString::number(v));
    };
    label(kSpeedLabelY, "tc_sys_str1");
    value(m_pSpeed, m_nSpeedText);
    beside(m_pPrecision, "tc_sys_str2");
    label(kWheelLabelY, "tc_sys_str3");
    value(m_pWheel, m_nWheelText);
    beside(m_pPage, "tc_sys_str4");
    label(kDblLabelY, "tc_sys_str5");
    value(m_pDblClick, m_nDblClickText);
    if (const QString note = UnsupportedNote(); !note.isEmpty()) {
        QFont small = ctx.font;
        // The note's font is two pixels smaller but never below 9: a size of 12 gives 10, and 10
        // gives 9.
        small.setPixelSize(std::max(9, ctx.font.pixelSize() - 2));
        p.setFont(small);
        p.setPen(QColor(230, 170, 90));
        (void)DrawCaption(p, QRect(kLeft, kNoteY, width, height() - kNoteY - 6),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
    }
}

}  // namespace quobel
