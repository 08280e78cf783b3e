/*
 * Runs the mouse lighting page. The constructor builds the effect list, the speed and brightness
 * slider rows, the multicolour box, the up and down buttons and the swatch row, then wires each of
 * them to Changed. RefreshFromProfile picks the stored effect, lets ShowOptions show and hide rows
 * from the effect's entry in the mouse description, loads the stored values and starts the
 * preview. Every later change goes through Changed: StoreToProfile writes the controls into the
 * effect's LedEffect, StartPreview redraws the mouse picture and ApplyNow sends the lighting.
 * Previews stay off until the first refresh has set m_bFilled.
 */
#include "ui/pages/led_ms_dlg.h"

#include <algorithm>

#include "config/mouse_desc.h"
#include "lighting/ms_preview.h"
#include "profile/profile_data.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/key_mark_dlg.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"

namespace quobel {

namespace {

constexpr auto& kBrightValues = kMsBrightValues;

// A stored value the slider does not offer shows as its nearest end.
int Offered(std::span<const int> values, int v) {
    // Only the ends of the table are offered: a value below the first entry shows as the first,
    // and any other value that is not in the table shows as the last. With a table {1, 2, 3}, 0
    // shows as 1 and 5 shows as 3.
    return std::find(values.begin(), values.end(), v) != values.end() ? v : (v < values.front() ? values.front() : values.back());
}

}  // namespace

CLedMsDlg_5307Std::CLedMsDlg_5307Std(PageHost& host, QWidget* parent) : CLedDlg(host, parent) {
    AddCaption({10, 10, 220, 18}, "tc_ms14");
    MakeEffectList({10, 30}, QStringLiteral("combo2_dn.png"));
    m_speed = MakeSliderRow(kSpeedSlider, "tc_speed", 3, 64);
    m_bright = MakeSliderRow(kBrightSlider, "tc_brightness", static_cast<int>(std::size(kBrightValues)), 108);
    if (m_bright.bar && m_bright.bar->Slider()) m_bright.bar->Slider()->SetValueTable(kBrightValues);
    m_pMulti = MakeCheckBox({10, 154});
    m_capMulti = AddCaption({34, 153, 200, 20}, "tc_adv_str5");
    m_capDir = AddCaption({10, 178, 170, 18}, "tc_direct");
    m_pUp = MakeButton({10, 198}, QStringLiteral("up_nr.png"), QStringLiteral("up_ov.png"), QStringLiteral("up_dn.png"));
    m_pDown = MakeButton({49, 198}, QStringLiteral("down_nr.png"), QStringLiteral("down_ov.png"),
                         QStringLiteral("down_dn.png"));
    MakeSwatchRow(226);
    const SkinContext& ctx = host.Skin();
    NameControl(m_pMulti, ctx, "tc_adv_str5");
    NameControl(m_pUp, [&ctx] { return DirectionName(ctx, "tc_dir_up"); });
    NameControl(m_pDown, [&ctx] { return DirectionName(ctx, "tc_dir_down"); });
    AddBand(153, m_capMulti, {}, {m_pMulti});
    AddBand(178, m_capDir, {}, {m_pUp, m_pDown});
    for (CPngSliderBar* bar : {m_speed.bar, m_bright.bar}) {
        if (bar) connect(bar, &CPngSliderBar::SliderPos, this, &CLedMsDlg_5307Std::OnSlider);
    }
    if (m_pMulti) {
        connect(m_pMulti, &CPngBtn::clicked, this, [this] {
            // The box does not check itself, so the click flips its state here before Changed
            // stores the new state and sends it.
            m_pMulti->SetChecked(!m_pMulti->IsChecked());
            Changed();
        });
    }
    if (m_pUp) connect(m_pUp, &CPngBtn::clicked, this, [this] { OnDirection(true); });
    if (m_pDown) connect(m_pDown, &CPngBtn::clicked, this, [this] { OnDirection(false); });
    FillEffectList();
}

void CLedMsDlg_5307Std::FillEffectList() { ListEffects("tc_ms_led", kLastEffect + 1, m_host.Cfg().gVar.MsDev.dwLedMask); }

QString CLedMsDlg_5307Std::BrightnessText() const { return HexPercent(m_bright.bar ? m_bright.bar->GetValue() : 0); }

void CLedMsDlg_5307Std::ShowOptions(int a) {
    const ProfileData* pro = m_host.CurrentProfile();
    // Without a profile, or with an effect outside 0..kLastEffect, the rows keep their current
    // state.
    if (!pro || a < 0 || a > kLastEffect) return;
    const MsLedOpt& o = m_host.Cfg().gVar.MsDev.LedOpt[static_cast<std::size_t>(a)];
    // A colour count outside the description's bounds is clamped, so 9 shows all kSwatches
    // swatches and a negative count shows none.
    const int n = std::clamp(o.nColorNum, 0, kSwatches);
    const auto show = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
    };
    ShowSliderRow(m_speed, o.bSpeed != 0);
    ShowSliderRow(m_bright, o.bBright != 0);
    show(m_pMulti, o.bCheck != 0);
    ShowCaption(m_capMulti, o.bCheck != 0);
    // Hidden direction buttons keep their check, so nDir stays as stored.
    show(m_pUp, o.bDir != 0);
    show(m_pDown, o.bDir != 0);
    ShowCaption(m_capDir, o.bDir != 0);
    const LedEffect& e = pro->Ms.Effects[a];
    if (m_speed.bar) m_speed.bar->SetPos(std::clamp(e.nSpeed, 1, 3), false);
    if (m_bright.bar) m_bright.bar->SetPos(Offered(kBrightValues, e.nBright), false);
    // The caption reads the slider back, so it shows the clamped value; the stored speed is used
    // only when there is no slider.
    SetCaptionText(m_speed.value, QString::number(m_speed.bar ? m_speed.bar->GetValue() : e.nSpeed));
    SetCaptionText(m_bright.value, BrightnessText());
    ShowSwatchRow(n);
    // The shown swatches start checked; effect 7 without swatches runs on all seven.
    LedEffect shown = e;
    // This mask is written over the stored one. For n = 3 it is (1 << 3) - 1 = 0b111, the first
    // three swatches; for effect 7 with n = 0 it is 0x7F, all seven. RefreshFromProfile then calls
    // SetSwatches again with the stored mask, so only a newly chosen effect keeps this one.
    shown.dwColorMask = a == 7 && n == 0 ? 0x7Fu : (1u << n) - 1;
    SetSwatches(shown);
    StackBands();
}

void CLedMsDlg_5307Std::RefreshFromProfile() {
    const ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    // A negative result means no stored effect could be selected, and the page is left unchanged.
    const int shown = SelectStoredEffect(pro->Ms.nEffect, kLastEffect + 1);
    if (shown < 0) return;
    ShowOptions(shown);
    const LedEffect& e = pro->Ms.Effects[shown];
    CheckOneOf(m_pUp, m_pDown, e.nDir == kUp);
    if (m_pMulti) m_pMulti->SetChecked(e.bColorful != 0);
    SetSwatches(e);
    // Set only after the controls hold profile values, so StartPreview never draws from controls
    // that are still empty.
    m_bFilled = true;
    StartPreview();
}

void CLedMsDlg_5307Std::StoreToProfile() {
    ProfileData* pro = m_host.CurrentProfile();
    const int a = SelectedEffect();
    // Nothing is stored without a profile or with an effect outside 0..kLastEffect.
    if (!pro || a < 0 || a > kLastEffect) return;
    pro->Ms.nEffect = a;
    LedEffect& e = pro->Ms.Effects[a];
    if (m_speed.bar) e.nSpeed = m_speed.bar->GetValue();
    if (m_bright.bar) e.nBright = m_bright.bar->GetValue();
    e.bColorful = m_pMulti && m_pMulti->IsChecked() ? 1 : 0;
    // A missing or unchecked up button stores kDown.
    e.nDir = m_pUp && m_pUp->IsChecked() ? kUp : kDown;
    StoreSwatches(e);
}

void CLedMsDlg_5307Std::Changed() {
    StoreToProfile();
    StartPreview();
    ApplyNow(DeviceKind::Mouse, kApplyLighting);
}

void CLedMsDlg_5307Std::OnEffectCommand() {
    // ShowOptions loads the new effect's speed, brightness and swatches but leaves the multicolour
    // and direction checks alone. Changed then writes those carried-over checks, and the default
    // swatch mask, into the newly chosen effect.
    ShowOptions(SelectedEffect());
    Changed();
}

void CLedMsDlg_5307Std::OnSlider(int value, int id) {
    if (id == kSpeedSlider) SetCaptionText(m_speed.value, QString::number(value));
    else SetCaptionText(m_bright.value, BrightnessText());
    Changed();
}

void CLedMsDlg_5307Std::OnDirection(bool up) {
    CheckOneOf(m_pUp, m_pDown, up);
    Changed();
}

void CLedMsDlg_5307Std::StartPreview() {
    const MsDevCfg& ms = m_host.Cfg().gVar.MsDev;
    // No preview is drawn without a picture, before the first refresh, or when the mouse
    // description turns previews off.
    if (!m_pMark || !m_bFilled || ms.bShowEffect == 0) return;
    const int a = SelectedEffect();
    if (a < 0 || a > kLastEffect) return;
    lighting::MsPreviewParams p;
    p.effect = a;
    p.speed = m_speed.bar ? m_speed.bar->GetValue() : 1;
    // Without sliders the preview runs at speed 1 and brightness 0x100.
    p.bright = m_bright.bar ? m_bright.bar->GetValue() : 0x100;
    p.dirUp = m_pUp && m_pUp->IsChecked();
    // The preview gets every swatch colour, whether shown or not, besides the checked colours
    // below.
    for (int k = 0; k < kSwatches; ++k) p.swatches[static_cast<std::size_t>(k)] = Swatch(k)->Color();
    p.checked = CheckedSwatchColours(false);
    m_pMark->SetPreview(lighting::MakeMsPreview(p, ms));
}

}  // namespace quobel
