/*
 * Runs the pad lighting page. It works like the mouse page, but which rows an effect shows comes
 * from PadEffectOptionsOf rather than the device description, and choosing an effect resets its
 * colours and speed. RefreshFromProfile shows the stored effect's options and values and sets
 * m_bFilled. Changed stores the controls, redraws the pad picture and queues the lighting with
 * ApplyNowJoining. The owned random source feeds the preview, which is sized to the pad picture's
 * ring of cells.
 */
#include "ui/pages/led_pad_dlg.h"

#include <algorithm>

#include "config/pad_desc.h"
#include "lighting/pad_preview.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/pad_mark_dlg.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"

namespace quobel {

namespace {

constexpr auto& kBrightValues = kPadBrightValues;

// A stored brightness the slider does not offer shows as the brightest.
int OfferedBright(int value) {
    // Unlike the mouse page, there is no nearest end: any brightness missing from the table shows
    // as 0x100.
    return std::find(std::begin(kBrightValues), std::end(kBrightValues), value) != std::end(kBrightValues) ? value
                                                                                                          : 0x100;
}

}  // namespace

CLedPadDlg_Std::CLedPadDlg_Std(PageHost& host, QWidget* parent)
    : CLedDlg(host, parent), m_random(std::make_unique<lighting::DefaultRandom>()) {
    AddCaption({10, 10, 220, 18}, "tc_ms14");
    MakeEffectList({10, 30}, QStringLiteral("combo2_dn.png"));
    m_speed = MakeSliderRow(kSpeedSlider, "tc_speed", 3, 64);
    m_bright = MakeSliderRow(kBrightSlider, "tc_brightness", 4, 108);
    if (m_bright.bar && m_bright.bar->Slider()) m_bright.bar->Slider()->SetValueTable(kBrightValues);
    m_capDir = AddCaption({10, 152, 170, 18}, "tc_direct");
    m_pCw = MakeButton({10, 172}, QStringLiteral("cow_nr.png"), QStringLiteral("cow_ov.png"), QStringLiteral("cow_dn.png"));
    m_pAcw = MakeButton({49, 172}, QStringLiteral("acow_nr.png"), QStringLiteral("acow_ov.png"),
                        QStringLiteral("acow_dn.png"));
    MakeSwatchRow(200);
    const SkinContext& ctx = host.Skin();
    NameControl(m_pCw, [&ctx] { return DirectionName(ctx, "tc_dir_cw"); });
    NameControl(m_pAcw, [&ctx] { return DirectionName(ctx, "tc_dir_acw"); });
    AddBand(152, m_capDir, {}, {m_pCw, m_pAcw});
    // The swatches hold the default colours until a profile is loaded.
    for (int k = 0; k < kSwatches; ++k) Swatch(k)->SetColor(kDefaultColours[k]);
    for (CPngSliderBar* bar : {m_speed.bar, m_bright.bar}) {
        if (bar) connect(bar, &CPngSliderBar::SliderPos, this, &CLedPadDlg_Std::OnSlider);
    }
    if (m_pCw) connect(m_pCw, &CPngBtn::clicked, this, [this] { OnDirection(true); });
    if (m_pAcw) connect(m_pAcw, &CPngBtn::clicked, this, [this] { OnDirection(false); });
    FillEffectList();
}

CLedPadDlg_Std::~CLedPadDlg_Std() = default;

void CLedPadDlg_Std::FillEffectList() { ListEffects("tc_pad_led", kEffects, m_host.Cfg().gVar.PadDev.dwLedMask); }

void CLedPadDlg_Std::ShowOptions(int effect) {
    const PadEffectOptions o = PadEffectOptionsOf(effect);
    const auto show = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
    };
    ShowSliderRow(m_speed, o.speed);
    ShowSliderRow(m_bright, o.bright);
    show(m_pCw, o.dir);
    show(m_pAcw, o.dir);
    ShowCaption(m_capDir, o.dir);
    ShowSwatchRow(o.swatches);
    StackBands();
}

void CLedPadDlg_Std::SetSliders(const LedEffect& e) {
    // Speed is clamped to 1..3, so a stored 0 shows as 1; the captions read the bars back so they
    // match what is shown.
    if (m_speed.bar) m_speed.bar->SetPos(std::clamp(e.nSpeed, 1, 3), false);
    if (m_bright.bar) m_bright.bar->SetPos(OfferedBright(e.nBright), false);
    SetCaptionText(m_speed.value, QString::number(m_speed.bar ? m_speed.bar->GetValue() : e.nSpeed));
    SetCaptionText(m_bright.value, HexPercent(m_bright.bar ? m_bright.bar->GetValue() : e.nBright));
}

void CLedPadDlg_Std::RefreshFromProfile() {
    const ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    const int shown = SelectStoredEffect(pro->Pad.nEffect, kEffects);
    if (shown < 0) return;
    ShowOptions(shown);
    const LedEffect& e = pro->Pad.Effects[shown];
    SetSliders(e);
    // Only kClockwise checks the clockwise button; any other stored value checks anticlockwise.
    CheckOneOf(m_pCw, m_pAcw, e.nDir == kClockwise);
    SetSwatches(e);
    // Set only after the controls hold profile values, so StartPreview stays quiet until the first
    // refresh.
    m_bFilled = true;
    StartPreview();
}

void CLedPadDlg_Std::StoreToProfile() {
    ProfileData* pro = m_host.CurrentProfile();
    const int a = SelectedEffect();
    // Nothing is stored without a profile or with an effect outside 0..kEffects-1.
    if (!pro || a < 0 || a >= kEffects) return;
    pro->Pad.nEffect = a;
    LedEffect& e = pro->Pad.Effects[a];
    if (m_speed.bar) e.nSpeed = m_speed.bar->GetValue();
    if (m_bright.bar) e.nBright = m_bright.bar->GetValue();
    // A missing or unchecked clockwise button stores kAnticlockwise.
    e.nDir = m_pCw && m_pCw->IsChecked() ? kClockwise : kAnticlockwise;
    StoreSwatches(e);
}

void CLedPadDlg_Std::Changed() {
    StoreToProfile();
    StartPreview();
    // While the pad is being written, changes join the one request waiting behind it.
    ApplyNowJoining(DeviceKind::Pad, kApplyLighting);
}

void CLedPadDlg_Std::OnEffectCommand() {
    const int a = SelectedEffect();
    // An out-of-range choice neither resets the colours nor stores anything.
    if (a < 0 || a >= kEffects) return;
    // Choosing an effect restores its colours and speed to the defaults.
    const PadEffectOptions o = PadEffectOptionsOf(a);
    LedEffect defaults;
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), defaults.clr);
    // The first o.swatches swatches start checked: for 4 swatches the mask is (1 << 4) - 1 =
    // 0b1111.
    defaults.dwColorMask = (1u << o.swatches) - 1;
    SetSwatches(defaults);
    // The defaults are set before the rows are shown, and Changed then stores them into the chosen
    // effect.
    ShowOptions(a);
    // Only a shown speed row is reset to 2; brightness and direction keep their current state and
    // are stored with the new effect.
    if (o.speed && m_speed.bar) {
        m_speed.bar->SetPos(2, false);
        SetCaptionText(m_speed.value, QString::number(m_speed.bar->GetValue()));
    }
    Changed();
}

void CLedPadDlg_Std::OnSlider(int value, int id) {
    if (id == kSpeedSlider) SetCaptionText(m_speed.value, QString::number(value));
    else SetCaptionText(m_bright.value, HexPercent(value));
    Changed();
}

void CLedPadDlg_Std::OnDirection(bool clockwise) {
    CheckOneOf(m_pCw, m_pAcw, clockwise);
    Changed();
}

void CLedPadDlg_Std::StartPreview() {
    if (!m_pMark || !m_bFilled || m_host.Cfg().gVar.PadDev.bShowEffect == 0) return;
    const ProfileData* pro = m_host.CurrentProfile();
    const int a = SelectedEffect();
    // A preview also needs a profile and an effect in 0..kEffects-1.
    if (!pro || a < 0 || a >= kEffects) return;
    lighting::PadPreviewParams p;
    p.effect = a;
    // Without sliders the preview runs at speed 2 and brightness 0x100.
    p.speed = m_speed.bar ? m_speed.bar->GetValue() : 2;
    p.bright = m_bright.bar ? m_bright.bar->GetValue() : 0x100;
    p.clockwise = m_pCw && m_pCw->IsChecked();
    p.checked = CheckedSwatchColours(true);
    // The preview is built for as many cells as the pad picture's ring holds.
    m_pMark->SetPreview(lighting::MakePadPreview(p, static_cast<int>(m_pMark->Ring().cells.size()), *m_random));
}

}  // namespace quobel
