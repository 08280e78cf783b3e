/*
 * The report-rate page: a combo listing the current sensor's rate codes, set to the rate stored
 * for the profile's current key mode. A choice writes the selected code into that mode's slot and,
 * when ApplyNow is set, asks the mouse's apply thread to write the general block.
 */
#include "ui/pages/rate_dlg.h"

#include <QPainter>
#include <algorithm>

#include "config/mouse_desc.h"
#include "device/apply_flags.h"
#include "ui/pages/mouse_page_ground.h"
#include "ui/skin/caption.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/accessible.h"

namespace quobel {
namespace {


// Null when nMode is out of range; callers then select nothing and store nothing.
std::uint32_t* ModeRate(ProfileData& p) {
    const int mode = p.Ms.nMode;
    if (mode < 0 || mode >= kMsModes) return nullptr;
    return &p.Ms.dwRate[mode];
}

}  // namespace

CRateDlg::CRateDlg(PageHost& host, QWidget* parent) : CPage(host, parent) {
    resize(kWidth, kHeight);
    m_imgBkg = MousePageGround(host.Skin(), size());
    m_pCombo = CComboBtn::Create(host.Skin(), this, m_imgBkg, QPoint((kWidth - 189) / 2, 36),
                                 QStringLiteral("combo_nr.png"), QStringLiteral("combo_ov.png"),
                                 QStringLiteral("combo_dn.png"));
    if (m_pCombo) {
        NameControl(m_pCombo, host.Skin(), "tc_ms5");
        connect(m_pCombo, &CComboBtn::Command, this, &CRateDlg::OnCommand);
    }
    FillForSensor();
}

void CRateDlg::FillForSensor() {
    if (m_pCombo == nullptr) return;
    m_pCombo->ClearList(0);
    const SensorCfg* sensor = m_host.Cfg().pSensorCfg();
    // Without a sensor configuration the combo stays empty.
    if (sensor == nullptr) return;
    const QString unit = m_host.Skin().Text("tc_hz");
    for (std::uint32_t code : sensor->dwRate) {
        // The rate codes read as decimal when written in hexadecimal: 0x125 is 125 Hz.
        if (code != 0) m_pCombo->AddItem(0, QString::number(code, 16) + unit, code);
    }
    // The sensor's default rate is preselected; if it is not in the list, nothing is selected.
    if (!m_pCombo->SelectValue(sensor->dwDefRate[0])) m_pCombo->SelectIndex(-1);
}

void CRateDlg::ShowCurrentMode() {
    ProfileData* profile = m_host.CurrentProfile();
    if (m_pCombo == nullptr || profile == nullptr) return;
    const std::uint32_t* rate = ModeRate(*profile);
    // Nothing is selected when the mode is out of range or its stored rate is not one the sensor
    // offers.
    if (rate == nullptr || !m_pCombo->SelectValue(*rate)) m_pCombo->SelectIndex(-1);
}

void CRateDlg::StoreToProfile() {
    ProfileData* profile = m_host.CurrentProfile();
    // A negative value means nothing is selected, so the profile keeps its rate.
    if (m_pCombo == nullptr || profile == nullptr || m_pCombo->SelectedValue() < 0) return;
    if (std::uint32_t* rate = ModeRate(*profile)) *rate = static_cast<std::uint32_t>(m_pCombo->SelectedValue());
}

void CRateDlg::OnCommand() {
    CSkinMenu::DestroyMenuEx();
    if (m_host.CurrentProfile() == nullptr) return;
    // The store must come first, since the apply writes what the profile holds.
    StoreToProfile();
    if (m_host.Cfg().gVar.bApplyNow) m_host.RequestApply(DeviceKind::Mouse, kMsApplyGeneral);
}

void CRateDlg::ReloadTexts() {
    // FillForSensor resets to the sensor's default, so the user's choice is saved here and
    // selected again afterwards.
    const std::int64_t selected = m_pCombo ? m_pCombo->SelectedValue() : -1;
    FillForSensor();
    if (m_pCombo && selected >= 0) m_pCombo->SelectValue(static_cast<std::uint32_t>(selected));
    update();
}

void CRateDlg::ReloadSkin() {
    m_imgBkg = MousePageGround(m_host.Skin(), size());
    if (m_pCombo) m_pCombo->SetBackground(m_imgBkg);
    update();
}

void CRateDlg::mousePressEvent(QMouseEvent* event) {
    // Any open skin menu closes before the base class handles the press.
    CSkinMenu::DestroyMenuEx();
    CPage::mousePressEvent(event);
}

void CRateDlg::paintEvent(QPaintEvent*) {
    const SkinContext& ctx = m_host.Skin();
    PagePainter page(*this, ctx, m_imgBkg);
    QFont title = ctx.font;
    title.setBold(true);
    page.p().setFont(title);
    (void)DrawCaption(page.p(), QRect(12, 8, width() - 24, 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ctx.Text("tc_ms6"));
}

}  // namespace quobel
