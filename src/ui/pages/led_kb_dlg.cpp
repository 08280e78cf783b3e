/*
 * Implements the keyboard lighting page. It offers a mode pair, an effect list with a trailing
 * per-key colour entry, speed and brightness sliders, a direction pair, a multicolour box and one
 * effect colour, plus a group list with paint and fill colours for per-key editing. ShowEffect
 * reads the current profile's effect into the controls, shows only the rows the effect's options
 * allow and stacks the bands. It then either starts a preview on the keyboard picture or loads the
 * group's key colours into it. User actions write the controls back through StoreToProfile and
 * then request an apply, whose code depends on whether the selected group is editable.
 */
#include "ui/pages/led_kb_dlg.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "config/keyboard_desc.h"
#include "lighting/kb_preview.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/kb_color_dlg.h"
#include "ui/skin/accessible.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"

namespace quobel {

namespace {

// The seven effect swatches' initial colours, the visible one first; the other six are
// never shown and keep these.
constexpr Colour kSwatchColours[7] = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr int kLastGroup = kColourGroups - 1;
// Effect i is named by this prefix followed by i+1.
constexpr const char* kEffectNames = "tc_kb_led";

// A group past the last one is logged and read as the first.
int KnownGroup(int g) {
    if (g <= kLastGroup) return g;
    LogPrint("Get wrong nCurGameGroup value");
    return 0;
}

// Returns 0 with no bar, no slider, or a value outside the slider's Min..Max, so stored speeds and
// brightnesses are either in range or 0.
int SliderValue(const CPngSliderBar* bar) {
    if (!bar || !bar->Slider()) return 0;
    const CPngSlider* s = bar->Slider();
    const int v = s->GetValue();
    return v >= s->Min() && v <= s->Max() ? v : 0;
}

}  // namespace

// The speed, brightness, direction, multicolour and colour rows each become a band. The group list
// and the paint and fill swatches reuse the area from y 102, where the speed row sits, because
// ShowEffect shows them only for the per-key entry, when the effect rows are hidden.
CLedKbDlg_642Std::CLedKbDlg_642Std(PageHost& host, QWidget* parent) : CLedDlg(host, parent) {
    const KbDevCfg& kb = host.Cfg().gVar.KbDev;
    m_pKeyMode = MakeCheckBox({10, 15});
    m_pLightMode = MakeCheckBox({10, 41});
    AddCaption({34, 14, 200, 20}, "tc_kb1");
    AddCaption({34, 40, 200, 20}, "tc_kb2");

    MakeEffectList({10, 72}, QStringLiteral("combo2_ov.png"));
    m_capSpeed = AddCaption({10, 102, 170, 18}, "tc_speed");
    // The step counts of both sliders come from the keyboard configuration.
    m_pSpeed = MakeSlider(kSpeedSlider, kb.nSpeedNum, {10, 122});
    m_capSpeedValue = AddValueCaption({190, 116, 40, 20});
    m_capBright = AddCaption({10, 146, 170, 18}, "tc_brightness");
    m_pBright = MakeSlider(kBrightSlider, kb.nBriNum, {10, 166});
    m_capBrightValue = AddValueCaption({190, 160, 40, 20});
    m_capDir = AddCaption({10, 190, 170, 18}, "tc_direct");
    m_pLeft = MakeButton({10, 210}, QStringLiteral("lbtn_nr.png"), QStringLiteral("lbtn_ov.png"),
                         QStringLiteral("lbtn_ov.png"));
    m_pRight = MakeButton({59, 210}, QStringLiteral("rbtn_nr.png"), QStringLiteral("rbtn_ov.png"),
                          QStringLiteral("rbtn_ov.png"));
    m_pMulti = MakeCheckBox({10, 236});
    m_capMulti = AddCaption({34, 235, 200, 20}, "tc_adv_str5");
    m_capColour = AddCaption({10, 260, 120, 20}, "tc_ms8");
    // The single effect colour uses id 0, opens its picker on one click, and starts with the first
    // swatch colour.
    m_pColour = new CColorBtnDlg(host, this, 0);
    m_pColour->setGeometry(140, 261, 18, 18);
    m_pColour->SetOpenMode(CColorBtnDlg::kSingleClick);
    m_pColour->SetColor(kSwatchColours[0]);
    const SkinContext& ctx = host.Skin();
    NameControl(m_pKeyMode, ctx, "tc_kb1");
    NameControl(m_pLightMode, ctx, "tc_kb2");
    NameControl(m_pSpeed, ctx, "tc_speed");
    NameControl(m_pBright, ctx, "tc_brightness");
    NameControl(m_pLeft, [&ctx] { return DirectionName(ctx, "tc_dir_left"); });
    NameControl(m_pRight, [&ctx] { return DirectionName(ctx, "tc_dir_right"); });
    NameControl(m_pMulti, ctx, "tc_adv_str5");
    NameControl(m_pColour, ctx, "tc_ms8");
    AddBand(102, m_capSpeed, {m_capSpeedValue}, {m_pSpeed});
    AddBand(146, m_capBright, {m_capBrightValue}, {m_pBright});
    AddBand(190, m_capDir, {}, {m_pLeft, m_pRight});
    AddBand(235, m_capMulti, {}, {m_pMulti});
    AddBand(260, m_capColour, {}, {m_pColour});

    m_capGroup = AddCaption({10, 102, 170, 18}, "tc_adv_str6");
    m_pGroup = CComboBtn::Create(host.Skin(), this, Background(), {10, 122}, QStringLiteral("combo2_nr.png"),
                                 QStringLiteral("combo2_ov.png"), QStringLiteral("combo2_ov.png"));
    m_capPaint = AddCaption({10, 156, 120, 20}, "tc_adv_str7");
    m_pPaint = new CColorBtnDlg(host, this, kPaintSwatch);
    m_pPaint->setGeometry(140, 157, 18, 18);
    m_pPaint->SetOpenMode(CColorBtnDlg::kSingleClick);
    // A stored paint colour of 0 falls back to white, and the fill swatch starts with the same
    // colour as the paint swatch.
    m_pPaint->SetColor(kb.clrGaoshou != 0 ? kb.clrGaoshou : Rgb(255, 255, 255));
    m_capFill = AddCaption({10, 184, 120, 20}, "tc_adv_str8");
    m_pFill = new CColorBtnDlg(host, this, kFillSwatch);
    m_pFill->setGeometry(140, 185, 18, 18);
    m_pFill->SetOpenMode(CColorBtnDlg::kSingleClick);
    m_pFill->SetColor(m_pPaint->Color());
    NameControl(m_pGroup, ctx, "tc_adv_str6");
    NameControl(m_pPaint, ctx, "tc_adv_str7");
    NameControl(m_pFill, ctx, "tc_adv_str8");

    // Both mode boxes go through OnModeBox: the key-mode box passes false and the lighting box
    // passes true.
    if (m_pKeyMode) connect(m_pKeyMode, &CPngBtn::clicked, this, [this] { OnModeBox(false); });
    if (m_pLightMode) connect(m_pLightMode, &CPngBtn::clicked, this, [this] { OnModeBox(true); });
    if (m_pGroup) connect(m_pGroup, &CComboBtn::Command, this, &CLedKbDlg_642Std::OnGroupCommand);
    if (m_pMulti) connect(m_pMulti, &CPngBtn::clicked, this, &CLedKbDlg_642Std::OnMultiClicked);
    if (m_pLeft) connect(m_pLeft, &CPngBtn::clicked, this, [this] { OnDirection(true); });
    if (m_pRight) connect(m_pRight, &CPngBtn::clicked, this, [this] { OnDirection(false); });
    // SliderDrag only updates the value caption; SliderPos also stores, previews and applies.
    for (CPngSliderBar* bar : {m_pSpeed, m_pBright}) {
        if (!bar) continue;
        connect(bar, &CPngSliderBar::SliderPos, this, [this](int v, int id) { OnSlider(v, id, true); });
        connect(bar, &CPngSliderBar::SliderDrag, this, [this](int v, int id) { OnSlider(v, id, false); });
    }
    // All three colour buttons share OnColorClick, which tells them apart by the id given at
    // construction.
    for (CColorBtnDlg* sw : {m_pColour, m_pPaint, m_pFill})
        connect(sw, &CColorBtnDlg::ColorClick, this, &CLedKbDlg_642Std::OnColorClick);
    // The lists are filled last, once every control exists.
    FillEffectList();
    FillGroupList();
}

void CLedKbDlg_642Std::SetPicture(CKBColorDlg* picture) { m_pPicture = picture; }

int CLedKbDlg_642Std::PerKeyEntry() const { return UsableEffectNum(m_host.Cfg().gVar.KbDev); }

// The range byCustomGp[0]..byCustomGp[1] is inclusive. Example: with 3..5, groups 3, 4 and 5 are
// editable.
bool CLedKbDlg_642Std::GroupEditable(int group) const {
    const KbDevCfg& kb = m_host.Cfg().gVar.KbDev;
    return group >= kb.byCustomGp[0] && group <= kb.byCustomGp[1];
}

// ListEffects covers values 0..n-1 under dwLedMask, and the per-key entry gets value n. Example:
// with n 5, the unmasked effects 0..4 are named tc_kb_led1..5, and tc_kb_led6 has value 5.
void CLedKbDlg_642Std::FillEffectList() {
    const int n = PerKeyEntry();
    ListEffects(kEffectNames, n, m_host.Cfg().gVar.KbDev.dwLedMask);
    // The per-key colour entry is always offered, after the effects.
    if (EffectList())
        EffectList()->AddItem(0, m_host.Skin().Text(kEffectNames + std::to_string(n + 1)), static_cast<std::uint32_t>(n));
}

// The group count is capped at kMaxColorGroups. Values are the group indexes, named tc_game_mode
// followed by g+1.
void CLedKbDlg_642Std::FillGroupList() {
    if (!m_pGroup) return;
    m_pGroup->ClearList(0);
    const int groups = std::min<int>(m_host.Cfg().gVar.KbDev.byGaoshouGroupNum, kMaxColorGroups);
    for (int g = 0; g < groups; ++g)
        m_pGroup->AddItem(0, m_host.Skin().Text("tc_game_mode" + std::to_string(g + 1)), static_cast<std::uint32_t>(g));
}

// The group selection is saved before FillGroupList rebuilds the list and is selected again
// afterwards. The base class then does the same for the effect list and refreshes the captions.
void CLedKbDlg_642Std::ReloadTexts() {
    const std::int64_t group = m_pGroup ? m_pGroup->SelectedValue() : -1;
    FillGroupList();
    if (m_pGroup && group >= 0) m_pGroup->SelectValue(static_cast<std::uint32_t>(group));
    CLedDlg::ReloadTexts();
}

// Prefers the list selection, passed through KnownGroup; with no list or no selection it falls
// back to the profile's group.
int CLedKbDlg_642Std::SelectedGroup() const {
    if (m_pGroup && m_pGroup->SelectedValue() >= 0) return KnownGroup(static_cast<int>(m_pGroup->SelectedValue()));
    return SelectedGroupFromProfile();
}

void CLedKbDlg_642Std::RefreshFromProfile() {
    const ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    ShowEffect(pro->Kb.nEffect);
}

// Shows or hides every effect and group control and caption together. Bands are not restacked
// here.
void CLedKbDlg_642Std::ShowEffectControls(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{EffectList(), m_pSpeed, m_pBright, m_pLeft, m_pRight, m_pMulti,
                                                      m_pColour, m_pGroup, m_pPaint, m_pFill})
        if (w) w->setVisible(shown);
    for (int c : {m_capSpeed, m_capSpeedValue, m_capBright, m_capBrightValue, m_capDir, m_capMulti, m_capColour,
                  m_capGroup, m_capPaint, m_capFill})
        ShowCaption(c, shown);
}

// Values outside 0..n fall back to effect 0, and the mode pair is always set to lighting. Options
// exist only below kKbLedEffects and effect data only below kKbEffects; beyond them, and for the
// per-key entry, default-constructed values are used.
void CLedKbDlg_642Std::ShowEffect(int a) {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    const KbDevCfg& kb = m_host.Cfg().gVar.KbDev;
    const int n = PerKeyEntry();
    if (a < 0 || a > n) a = 0;
    const bool per_key = a == n;
    if (EffectList()) EffectList()->SelectValue(static_cast<std::uint32_t>(a));
    if (m_pPicture) {
        m_pPicture->SetMode(CKBColorDlg::kModeLighting);
        m_pPicture->ClearCellColours();
    }
    CheckOneOf(m_pLightMode, m_pKeyMode, true);

    const KbLedOpt opt = per_key || a >= kKbLedEffects ? KbLedOpt{} : kb.LedOpt[a];
    const LedEffect eff = per_key || a >= kKbEffects ? LedEffect{} : pro->Kb.Effects[a];
    SetCaptionText(m_capBrightValue, QString::number(eff.nBright));
    SetCaptionText(m_capSpeedValue, QString::number(eff.nSpeed));
    const auto show = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
    };
    show(EffectList(), true);
    // Each effect row shows only for a non-per-key effect whose option flag is set, and the group
    // list shows only for the per-key entry.
    show(m_pSpeed, !per_key && opt.bSpeed);
    ShowCaption(m_capSpeed, !per_key && opt.bSpeed);
    ShowCaption(m_capSpeedValue, !per_key && opt.bSpeed);
    show(m_pBright, !per_key && opt.bBright);
    ShowCaption(m_capBright, !per_key && opt.bBright);
    ShowCaption(m_capBrightValue, !per_key && opt.bBright);
    show(m_pLeft, !per_key && opt.bDir);
    show(m_pRight, !per_key && opt.bDir);
    ShowCaption(m_capDir, !per_key && opt.bDir);
    show(m_pMulti, !per_key && opt.bCheck);
    ShowCaption(m_capMulti, !per_key && opt.bCheck);
    show(m_pColour, !per_key && opt.bColor);
    ShowCaption(m_capColour, !per_key && opt.bColor);
    show(m_pGroup, per_key);
    ShowCaption(m_capGroup, per_key);
    // Stacking comes after every visibility decision, so hidden rows leave no gap.
    StackBands();

    if (!per_key) {
        // byColorfulEffect holds 1-based effect numbers, hence a + 1. Listed effects label the box
        // tc_adv_str1, and the others tc_adv_str5.
        const bool rainbow_label =
            std::find(kb.byColorfulEffect.begin(), kb.byColorfulEffect.end(), a + 1) != kb.byColorfulEffect.end();
        SetCaptionText(m_capMulti, m_host.Skin().Text(rainbow_label ? "tc_adv_str1" : "tc_adv_str5"));
        // nColorIndex is clamped to 0..6, so any index reads one of the seven colours.
        m_pColour->SetColor(eff.clr[std::clamp(eff.nColorIndex, 0, 6)]);
        if (m_pMulti) m_pMulti->SetChecked(eff.bColorful != 0);
        // An nDir of 1 checks left; any other value checks right.
        CheckOneOf(m_pLeft, m_pRight, eff.nDir == 1);
        if (m_pSpeed) m_pSpeed->SetPos(eff.nSpeed, false);
        // With draw type 1 and no brightness option, the slider goes to its top step nBriNum;
        // otherwise it takes the stored brightness.
        if (m_pBright) m_pBright->SetPos(kb.nKbDrawType == 1 && !opt.bBright ? kb.nBriNum : eff.nBright, false);
    }

    // For the per-key entry the preview stops, the profile's group is selected and its key colours
    // are loaded. Otherwise the paint and fill rows are hidden, the picture is reset and a preview
    // starts.
    if (per_key) {
        if (m_pPicture) m_pPicture->StopPreview();
        const int g = SelectedGroupFromProfile();
        if (m_pGroup) m_pGroup->SelectValue(static_cast<std::uint32_t>(g));
        ShowGroupKeys();
    } else {
        show(m_pPaint, false);
        show(m_pFill, false);
        ShowCaption(m_capPaint, false);
        ShowCaption(m_capFill, false);
        if (m_pPicture) {
            m_pPicture->ClearCellColours();
            m_pPicture->SetSelectedKey(-1);
            m_pPicture->SetPaintMode(false);
        }
        StartPreview();
    }
}

// Without a profile the group reads as 0.
int CLedKbDlg_642Std::SelectedGroupFromProfile() const {
    const ProfileData* pro = m_host.CurrentProfile();
    return KnownGroup(pro ? pro->Kb.nCurGameGroup : 0);
}

// Paint and fill show only for an editable group. Picture key j maps to its matrix index in
// g_defKEY, and an index outside 0..kKbKeySlots-1 sets the cell to 0.
void CLedKbDlg_642Std::ShowGroupKeys() {
    const ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    const int g = SelectedGroup();
    const bool editable = GroupEditable(g);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pPaint, m_pFill})
        if (w) w->setVisible(editable);
    ShowCaption(m_capPaint, editable);
    ShowCaption(m_capFill, editable);
    if (!m_pPicture) return;
    const auto& keys = m_host.Cfg().g_defKEY;
    for (int j = 0; j < m_pPicture->KeyCount(); ++j) {
        const int m = keys[j].nMatrixInx;
        m_pPicture->SetCellColour(j, m >= 0 && m < kKbKeySlots ? pro->Kb.clrKey[g][m] : 0);
    }
    m_pPicture->SetSelectedKey(-1);
    m_pPicture->SetPaintMode(editable);
}

// Neither no selection nor the per-key entry touches the picture. The direction is 2 when right is
// checked and 1 otherwise, the same codes StoreToProfile writes to nDir. A kNoPreview type clears
// the picture and stops any running preview.
void CLedKbDlg_642Std::StartPreview() {
    if (!m_pPicture) return;
    const int a = SelectedEffect();
    if (a < 0 || a >= PerKeyEntry()) return;
    const KbDevCfg& kb = m_host.Cfg().gVar.KbDev;
    lighting::KbPreviewParams p;
    p.effect = a;
    p.speed = SliderValue(m_pSpeed);
    p.bright = SliderValue(m_pBright);
    p.dir = m_pRight && m_pRight->IsChecked() ? 2 : 1;
    p.colour = m_pColour->Color();
    p.multi = m_pMulti && m_pMulti->IsChecked();
    p.dirShown = a < kKbLedEffects && kb.LedOpt[a].bDir != 0;
    const int type = lighting::KbPreviewType(kb, a, p.bright);
    m_pPicture->ClearCellColours();
    m_pPicture->SetSelectedKey(-1);
    if (type == lighting::kNoPreview) {
        m_pPicture->StopPreview();
        return;
    }
    m_pPicture->StartPreview(type, p);
}

void CLedKbDlg_642Std::StoreToProfile() {
    ProfileData* pro = m_host.CurrentProfile();
    const int a = SelectedEffect();
    if (!pro || a < 0) return;
    const int n = PerKeyEntry();
    pro->Kb.nEffect = a;
    if (a < kKbEffects) {
        LedEffect& e = pro->Kb.Effects[a];
        e.nSpeed = SliderValue(m_pSpeed);
        e.nBright = SliderValue(m_pBright);
        for (int k = 1; k < 7; ++k) e.clr[k] = kSwatchColours[k];
        if (a != n) e.clr[std::clamp(e.nColorIndex, 0, 6)] = m_pColour->Color();
        e.bColorful = m_pMulti && m_pMulti->IsChecked() ? 1 : 0;
        e.nDir = m_pLeft && m_pLeft->IsChecked() ? 1 : 2;
    }
    pro->Kb.bGameColor = m_pLightMode && m_pLightMode->IsChecked() ? 0 : 1;
    const int g = SelectedGroup();
    pro->Kb.nCurGameGroup = static_cast<std::uint16_t>(g);
    if (a == n && m_pPicture) {
        const auto& keys = m_host.Cfg().g_defKEY;
        const int count = std::min(m_pPicture->KeyCount(), kKbConfigKeys);
        for (int j = 0; j < count; ++j) {
            const int m = keys[j].nMatrixInx;
            if (m >= 0 && m < kKbKeySlots) pro->Kb.clrKey[g][m] = m_pPicture->CellColour(j);
        }
    }
}

void CLedKbDlg_642Std::StoreAndApply(std::uint32_t code) {
    StoreToProfile();
    ApplyNow(DeviceKind::Keyboard, code);
}

// ShowEffect runs first, so the controls hold the new effect's stored values before StoreToProfile
// writes them back; otherwise the previous effect's slider values would be copied into the new
// one. The current group is then marked on in byGroupOn, and focus returns to the main window.
void CLedKbDlg_642Std::OnEffectCommand() {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    ShowEffect(SelectedEffect());
    const int g = SelectedGroup();
    pro->Kb.byGroupOn[g] = 1;
    if (QWidget* w = m_host.Window()) w->setFocus();
    StoreAndApply(GroupEditable(g) ? kApplyAllGroups : kApplyHeader);
}

// Only listed entries are scanned, skipping the per-key entry and effects without an option slot.
// The first entry whose nEffectCode equals code is chosen as a click would choose it; otherwise
// the result is false.
bool CLedKbDlg_642Std::ChooseEffectOfCode(int code) {
    const KbDevCfg& kb = m_host.Cfg().gVar.KbDev;
    if (!EffectList()) return false;
    for (const auto& item : EffectList()->Items(0)) {
        const int a = static_cast<int>(item.value);
        if (a < PerKeyEntry() && a < kKbLedEffects && kb.LedOpt[a].nEffectCode == code) return ChooseEffect(a);
    }
    return false;
}

// The group goes into the profile at once, then its keys are shown. kApplyGroupPair is used for an
// editable group and kApplyHeader otherwise.
void CLedKbDlg_642Std::OnGroupCommand() {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    const int g = SelectedGroup();
    pro->Kb.nCurGameGroup = static_cast<std::uint16_t>(g);
    ShowGroupKeys();
    StoreAndApply(GroupEditable(g) ? kApplyGroupPair : kApplyHeader);
}

// The box's state is flipped here before storing, so bColorful is saved with the new state, and
// the preview restarts with it.
void CLedKbDlg_642Std::OnMultiClicked() {
    if (!m_host.CurrentProfile() || !m_pMulti) return;
    m_pMulti->SetChecked(!m_pMulti->IsChecked());
    StoreAndApply(kApplyAllGroups);
    StartPreview();
}

// Both direction buttons are needed. The chosen one is checked and the other cleared before
// storing, so nDir follows the click.
void CLedKbDlg_642Std::OnDirection(bool left) {
    if (!m_host.CurrentProfile() || !m_pLeft || !m_pRight) return;
    CheckOneOf(m_pLeft, m_pRight, left);
    StoreAndApply(kApplyAllGroups);
    StartPreview();
}

// Emits 1 for lighting and 0 for key mode. Lighting shows the listed effect, or else the profile's
// effect, or 0 without a profile; key mode hides every effect control.
void CLedKbDlg_642Std::OnModeBox(bool lighting) {
    CheckOneOf(m_pLightMode, m_pKeyMode, lighting);
    emit ledModeChanged(lighting ? 1 : 0);
    if (lighting) {
        const ProfileData* pro = m_host.CurrentProfile();
        ShowEffect(SelectedEffect() >= 0 ? SelectedEffect() : (pro ? pro->Kb.nEffect : 0));
    } else {
        ShowEffectControls(false);
    }
}

// Example: dragging the speed bar to 3 shows "3" at once, and only the release stores, previews
// and applies with kApplyHeader. Any id other than kSpeedSlider updates the brightness value.
void CLedKbDlg_642Std::OnSlider(int value, int id, bool released) {
    SetCaptionText(id == kSpeedSlider ? m_capSpeedValue : m_capBrightValue, QString::number(value));
    if (!released || !m_host.CurrentProfile()) return;
    StoreToProfile();
    StartPreview();
    ApplyNow(DeviceKind::Keyboard, kApplyHeader);
}

// For a real effect, the colour goes to the effect swatch and multicolour is turned off. The
// picture previews when nShowEffect is set and is cleared otherwise, and all groups are applied.
// For the per-key entry, a paint colour only changes the paint swatch, while a fill colour paints
// every picture key up to kKbConfigKeys and applies the group pair.
void CLedKbDlg_642Std::OnColorClick(Colour c, int id) {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro) return;
    const bool per_key = SelectedEffect() == PerKeyEntry();
    if (!per_key) {
        m_pColour->SetColor(c);
        m_pColour->SetChecked(true);
        if (m_pMulti) m_pMulti->SetChecked(false);
        if (m_host.Cfg().gVar.KbDev.nShowEffect != 0) {
            StartPreview();
        } else if (m_pPicture) {
            m_pPicture->ClearCellColours();
        }
        StoreAndApply(kApplyAllGroups);
    } else if (id == kPaintSwatch) {
        m_pPaint->SetColor(c);
    } else if (id == kFillSwatch) {
        m_pFill->SetColor(c);
        if (m_pPicture)
            for (int j = 0; j < std::min(m_pPicture->KeyCount(), kKbConfigKeys); ++j) m_pPicture->SetCellColour(j, c);
        StoreAndApply(kApplyGroupPair);
    }
    if (QWidget* w = m_host.Window()) w->setFocus();
}

// Acts only when the profile's stored effect is the per-key entry and the group is editable. A
// click toggles the key: a coloured key becomes 0, and an uncoloured key takes the paint colour.
void CLedKbDlg_642Std::OnKeyClick(int slot) {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro || !m_pPicture || pro->Kb.nEffect != PerKeyEntry() || !GroupEditable(SelectedGroup())) return;
    if (slot < 0 || slot >= m_pPicture->KeyCount()) return;
    m_pPicture->SetCellColour(slot, m_pPicture->CellColour(slot) != 0 ? 0 : m_pPaint->Color());
    StoreAndApply(kApplyGroupPair);
}

// Each selected key takes the paint colour, and a negative selection entry stands for the clicked
// slot. Keys out of range or already in the paint colour are skipped, and nothing is applied when
// no key changed.
void CLedKbDlg_642Std::OnKeyRClick(int slot) {
    ProfileData* pro = m_host.CurrentProfile();
    if (!pro || !m_pPicture || pro->Kb.nEffect != PerKeyEntry() || !GroupEditable(SelectedGroup())) return;
    bool changed = false;
    for (int s : m_pPicture->Selection()) {
        const int k = s < 0 ? slot : s;
        if (k < 0 || k >= m_pPicture->KeyCount() || m_pPicture->CellColour(k) == m_pPaint->Color()) continue;
        m_pPicture->SetCellColour(k, m_pPaint->Color());
        changed = true;
    }
    if (changed) StoreAndApply(kApplyGroupPair);
}

// While the picture captures keys, presses are forwarded and releases dropped. Both are reported
// as consumed, so the page's own key handling is skipped.
bool CLedKbDlg_642Std::OnPreviewKey(int vk, bool release) {
    if (!m_pPicture || !m_pPicture->IsCapturing()) return false;
    if (!release) m_pPicture->OnCaptureKey(vk, false);
    return true;
}

}  // namespace quobel
