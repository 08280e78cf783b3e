/*
 * Builds the DPI page: one row per possible level, each with a colour swatch and an on/off check,
 * beside a right column holding one or two DPI sliders and an X/Y-separate check. LayoutForSensor
 * sizes it all from the current sensor's level count and DPI table. LoadFromProfile copies the
 * profile into the controls, and edits go back through Changed, which saves to the profile and
 * requests a mouse apply when apply-now is set. The focused row is the one the sliders show and
 * write; the level the driver reports in use is marked current. Rows only report clicks, and the
 * page decides focus and refuses to switch off the last enabled level.
 */
#include "ui/pages/dpi_dlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "config/mouse_desc.h"
#include "device/apply_flags.h"
#include "device/hid_drv.h"
#include "ui/modals.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/mouse_page_ground.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/accessible.h"

namespace quobel {
namespace {

constexpr int kRowX = 40;
constexpr int kRowTop = 45;
constexpr int kRightX = 146;
constexpr int kRightW = 92;
constexpr int kXBarY = 72;
constexpr int kYBarY = 132;
constexpr int kXYButtonY = 178;

const QRect kXLabel(kRightX, 50, kRightW, 18);
const QRect kYLabel(kRightX, 110, kRightW, 18);
const QRect kRangeLabels(kRightX, 92, kRightW, 16);
const QRect kXYText(kRightX + 24, kXYButtonY - 6, kRightW - 22, 30);
const QRect kCurrentText(kRightX, 218, kRightW, 36);

// Windows-style rectangles of the row layout (left, top, right, bottom).
QRect R(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

QFont RowFont(const QFont& base, int px) {
    QFont f = base;
    f.setPixelSize(px);
    return f;
}

}  // namespace

// ---- row ----------------------------------------------------------------------------

CDpiGridDlg::CDpiGridDlg(const SkinContext& ctx, int index, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_nIndex(index) {
    resize(kSize, kSize);
    setFocusPolicy(Qt::TabFocus);
}

AccessibleInfo CDpiGridDlg::AccessibleSelf() const {
    AccessibleInfo info;
    info.role = QAccessible::RadioButton;
    // 1-based level number. The value is "X / Y" in the separate layout, e.g. "800 / 1600", and X
    // alone otherwise.
    info.name = QStringLiteral("DPI %1").arg(m_nIndex + 1);
    info.value = m_bXY ? QStringLiteral("%1 / %2").arg(m_nX).arg(m_nY) : QString::number(m_nX);
    info.checkable = true;
    // The reader's checked state is the focus flag, not the current mark or the on/off check.
    info.checked = m_bFocus;
    return info;
}

void CDpiGridDlg::keyPressEvent(QKeyEvent* event) {
    if (!PressOnKey(*this, event)) QWidget::keyPressEvent(event);
}

void CDpiGridDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!PressOnKey(*this, event)) QWidget::keyReleaseEvent(event);
}

void CDpiGridDlg::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CDpiGridDlg::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CDpiGridDlg::SetPictures(const QImage& normal, const QImage& focused) {
    m_imgNormal = normal;
    // Without a focus picture the normal one is used for both states.
    m_imgFocus = focused.isNull() ? normal : focused;
    update();
}

void CDpiGridDlg::SetGround(const QImage& page_ground) {
    // The row keeps the page ground together with its geometry, and moveEvent passes every new
    // geometry on, because LayoutForSensor moves rows when the sensor changes.
    m_ground.Set(page_ground, geometry());
    update();
}

void CDpiGridDlg::moveEvent(QMoveEvent* event) {
    m_ground.Moved(geometry());
    QWidget::moveEvent(event);
}

void CDpiGridDlg::SetValues(int x, int y) {
    // Unchanged values return early, with no repaint and no value notice.
    if (x == m_nX && y == m_nY) return;
    m_nX = x;
    m_nY = y;
    update();
    NotifyValueChanged(this);
}

void CDpiGridDlg::SetFocusRow(bool focus) {
    if (focus == m_bFocus) return;
    m_bFocus = focus;
    update();
    NotifyStateChanged(this);
}

void CDpiGridDlg::SetCurrent(bool current) {
    if (current == m_bCurrent) return;
    m_bCurrent = current;
    update();
}

void CDpiGridDlg::SetXYLayout(bool xy) {
    if (xy == m_bXY) return;
    m_bXY = xy;
    update();
}

void CDpiGridDlg::SetOff(bool off) {
    if (off == m_bOff) return;
    m_bOff = off;
    update();
}

void CDpiGridDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_ground.Draw(p);
    const QImage& picture = m_bFocus ? m_imgFocus : m_imgNormal;
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    // Off levels draw their text at alpha 90 of 255; on the focus picture text is always white,
    // whether the level is off or not.
    const QColor text = m_bFocus ? QColor(Qt::white) : ToQColor(m_ctx.gvar->clrTxt, m_bOff ? 90 : 255);
    // The level the mouse uses now: the accent colour in bold, white on the focus picture.
    const QColor value = m_bCurrent && !m_bFocus ? ToQColor(m_ctx.gvar->clrBtnTxtDn, m_bOff ? 90 : 255) : text;
    const QFont label_font = RowFont(m_ctx.font, m_bXY ? 11 : 12);
    QFont value_font = RowFont(m_ctx.font, m_bXY ? 12 : 13);
    value_font.setBold(m_bCurrent);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    p.setFont(label_font);
    p.setPen(text);
    if (m_bXY) {
        // The XY layout stacks index, X and Y in bands from y 0 to 41; the single layout shows
        // "DPI n" above X.
        p.drawText(R(2, 0, 40, 13), flags, QString::number(m_nIndex + 1));
        p.setFont(value_font);
        p.setPen(value);
        p.drawText(R(2, 13, 41, 27), flags, QString::number(m_nX));
        p.drawText(R(2, 27, 41, 41), flags, QString::number(m_nY));
    } else {
        p.drawText(R(2, 2, 40, 20), flags, QStringLiteral("DPI %1").arg(m_nIndex + 1));
        p.setFont(value_font);
        p.setPen(value);
        p.drawText(R(2, 21, 41, 39), flags, QString::number(m_nX));
    }
    DrawFocusMark(p, *this, m_ctx);
}

void CDpiGridDlg::mousePressEvent(QMouseEvent* event) {
    // A press on a row first closes any open skin menu.
    CSkinMenu::DestroyMenuEx();
    // Sends the inverted focus flag, so a click on the focused row sends false, which OnRowClicked
    // ignores.
    if (event->button() == Qt::LeftButton) emit RowClicked(!m_bFocus, m_nIndex);
}

// ---- page ---------------------------------------------------------------------------

CDpiDlg::CDpiDlg(PageHost& host, QWidget* parent) : CPage(host, parent) {
    // The order matters: LayoutForSensor uses every row, swatch and slider without null checks, so
    // they must all exist first.
    CreateControls();
    LayoutForSensor();
}

void CDpiDlg::CreateControls() {
    const SkinContext& ctx = m_host.Skin();
    resize(kWidth, 300);
    // A provisional ground for the buttons created below; LayoutForSensor rebuilds it at the final
    // size.
    m_imgBkg = MousePageGround(ctx, size());
    const QImage nr = LoadPicture(ctx.SkinPath(QStringLiteral("mouse/dpigrid_nr.png")));
    const QImage dn = LoadPicture(ctx.SkinPath(QStringLiteral("mouse/dpigrid_dn.png")));
    // All kLevels rows exist whatever the sensor; LayoutForSensor only hides those at or beyond
    // m_nLevels.
    for (int i = 0; i < kLevels; ++i) {
        const auto at = static_cast<std::size_t>(i);
        auto* row = new CDpiGridDlg(ctx, i, this);
        row->SetPictures(nr, dn);
        connect(row, &CDpiGridDlg::RowClicked, this, &CDpiDlg::OnRowClicked);
        m_rows[at] = row;

        auto* swatch = new CColorBtnDlg(m_host, this, i);
        NameControl(swatch, [&ctx, i] { return QStringLiteral("DPI %1 %2").arg(i + 1).arg(ctx.Text("tc_ms8")); });
        swatch->resize(12, 12);
        // The device knows a DPI level's colour by its palette code.
        swatch->SetPickerKind(CColorBtnDlg::kPalette);
        // The chosen colour is already in the swatch, so the argument is unused and Changed saves
        // it from there.
        connect(swatch, &CColorBtnDlg::ColorClick, this, [this](Colour, int) { Changed(); });
        m_swatches[at] = swatch;

        CPngBtn* check = CPngBtn::Create(ctx, this, m_imgBkg, QPoint(0, 0), QStringLiteral("check_nr.png"),
                                         QStringLiteral("check_ov.png"), QStringLiteral("check_dn.png"),
                                         CPngBtn::kCheck, false, {});
        // Create may return null. A level without a check counts as on in LevelOn, and
        // SaveToProfile leaves its bOff alone.
        if (check) {
            NameControl(check, [&ctx, i] { return QStringLiteral("DPI %1 %2").arg(i + 1).arg(ctx.Text("tc_ms1")); });
            connect(check, &CPngBtn::clicked, this, [this, i] { OnCheck(i); });
        }
        m_checks[at] = check;
    }
    m_pX = new CPngSliderBar(ctx, this);
    m_pY = new CPngSliderBar(ctx, this);
    // m_pX gets its name in PlaceRightColumn, since it depends on whether the axes are separate.
    NameControl(m_pY, ctx, "tc_ms11");
    for (CPngSliderBar* bar : {m_pX, m_pY}) {
        connect(bar, &CPngSliderBar::SliderPos, this, &CDpiDlg::OnSliderPos);
        connect(bar, &CPngSliderBar::SliderDrag, this, &CDpiDlg::OnSliderDrag);
    }
    m_pXY = CPngBtn::Create(ctx, this, m_imgBkg, QPoint(kRightX, kXYButtonY), QStringLiteral("check_nr.png"),
                            QStringLiteral("check_ov.png"), QStringLiteral("check_dn.png"), CPngBtn::kCheck,
                            false, {});
    if (m_pXY) {
        NameControl(m_pXY, ctx, "tc_ms9");
        connect(m_pXY, &CPngBtn::clicked, this, &CDpiDlg::OnXY);
    }
}

void CDpiDlg::ReloadSkin() {
    const SkinContext& ctx = m_host.Skin();
    const QImage nr = LoadPicture(ctx.SkinPath(QStringLiteral("mouse/dpigrid_nr.png")));
    const QImage dn = LoadPicture(ctx.SkinPath(QStringLiteral("mouse/dpigrid_dn.png")));
    // New pictures first, then a full layout, which rebuilds the ground and sliders, then a reload
    // so the rebuilt controls show the profile again.
    for (CDpiGridDlg* row : m_rows) row->SetPictures(nr, dn);
    LayoutForSensor();
    LoadFromProfile();
}

// Without the XY check the axes are always joined.
bool CDpiDlg::Separate() const { return m_pXY != nullptr && m_pXY->IsChecked(); }

void CDpiDlg::LayoutForSensor() {
    Config& cfg = m_host.Cfg();
    const MsDevCfg& ms = cfg.gVar.MsDev;
    const SensorCfg* sensor = cfg.pSensorCfg();
    const SensorDpi* dpi = FindSensorDpi(cfg.SensorDpiList, ms.nCurSensor);
    // The sensor's level count clamped to 0..kLevels; with no sensor configuration no row is
    // shown.
    m_nLevels = sensor ? std::clamp(sensor->nDpiNum, 0, kLevels) : 0;
    // Pitch is the sensor's gap, never below 0 and 10 without a sensor, plus the row size. A gap
    // of 8 puts row 2 at 45 + 2·(kSize + 8).
    const int step = (sensor ? std::max(0, sensor->nDpiH) : 10) + CDpiGridDlg::kSize;

    // The XY button is offered only for these two sensor codes and only when the configuration
    // enables it.
    m_bShowXYButton = (ms.nCurSensor == 0x9800 || ms.nCurSensor == 0x3360) && ms.bShowXY != 0;
    const int rows_bottom = kRowTop + m_nLevels * step;
    // Never shorter than the current-DPI text needs: kCurrentText ends at 253, so the page is at
    // least 263 px high.
    resize(kWidth, std::max(rows_bottom + 6, kCurrentText.bottom() + 10));
    m_imgBkg = MousePageGround(m_host.Skin(), size());

    for (int i = 0; i < kLevels; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int top = kRowTop + i * step;
        const bool shown = i < m_nLevels;
        m_rows[at]->move(kRowX, top);
        m_rows[at]->SetGround(m_imgBkg);
        m_rows[at]->setVisible(shown);
        m_swatches[at]->move(kRowX - 18, top + (CDpiGridDlg::kSize - 12) / 2);
        // Swatches and checks show only on shown rows and only when the configuration enables
        // them. A hidden check still answers LevelOn.
        m_swatches[at]->setVisible(shown && ms.bShowDpiColor != 0);
        if (CPngBtn* c = m_checks[at]) {
            // The 12 px swatch and the check are centred on their row's height.
            c->move(kRowX + CDpiGridDlg::kSize + 6, top + (CDpiGridDlg::kSize - c->height()) / 2);
            c->SetBackground(m_imgBkg);
            c->setVisible(shown && ms.bShowDpiCheck != 0);
        }
    }
    if (m_pXY) {
        m_pXY->SetBackground(m_imgBkg);
        m_pXY->setVisible(m_bShowXYButton);
    }
    // Sliders are rebuilt before PlaceRightColumn, which reads m_pY->Slider() to decide whether Y
    // can show.
    SetupSliders(dpi, sensor);
    PlaceRightColumn();
    // A focused level the new sensor does not have leaves the focus to one it has: the
    // sliders never write a hidden level.
    bool hidden_focus = false;
    for (int i = m_nLevels; i < kLevels; ++i) {
        CDpiGridDlg* row = m_rows[static_cast<std::size_t>(i)];
        hidden_focus = hidden_focus || row->IsFocusRow();
        row->SetFocusRow(false);
        if (row->IsCurrent()) row->SetCurrent(false);
    }
    // The search starts at the last shown level. When it finds no enabled level it returns -1,
    // FocusRow ignores that, and no row keeps the focus.
    if (hidden_focus) FocusRow(EnabledLevelNear(m_nLevels - 1));
    update();
}

bool CDpiDlg::LevelOn(int i) const {
    const CPngBtn* c = m_checks[static_cast<std::size_t>(i)];
    return c == nullptr || c->IsChecked();
}

// Tries i, then i+1 and i-1, then i+2 and i-2, and so on. For i = 2 with level 2 off and levels 1
// and 3 on it returns 3, the higher level at equal distance. The result is -1 when none is on or
// m_nLevels is 0.
int CDpiDlg::EnabledLevelNear(int i) const {
    for (int d = 0; d < m_nLevels; ++d) {
        for (int k : {i + d, i - d}) {
            if (k >= 0 && k < m_nLevels && LevelOn(k)) return k;
        }
    }
    return -1;
}

void CDpiDlg::SetupSliders(const SensorDpi* dpi, const SensorCfg* sensor) {
    // 1..kMaxDpiSteps steps; without a DPI table the sliders get one step and an empty table, and
    // min and max are 0.
    const int n = dpi ? std::clamp(dpi->nNum, 1, kMaxDpiSteps) : 1;
    std::vector<int> table;
    if (dpi) table.assign(dpi->nDpi.begin(), dpi->nDpi.begin() + n);
    m_nMinDpi = table.empty() ? 0 : table.front();
    m_nMaxDpi = table.empty() ? 0 : table.back();
    // Both bars start at the sensor's first default DPI, or at the table's first entry without a
    // sensor; FocusRow later moves them to the focused row.
    const int start = sensor ? sensor->nDefDpi[0] : m_nMinDpi;
    for (CPngSliderBar* bar : {m_pX, m_pY}) {
        const int id = bar == m_pX ? kXSliderId : kYSliderId;
        const int y = bar == m_pX ? kXBarY : kYBarY;
        if (!bar->Create(QStringLiteral("mouse/dpibar.png"), QStringLiteral("mouse/dpibar_ov.png"),
                         QStringLiteral("slider2.png"), {}, n, id, QPoint(kRightX, y))) {
            // A bar whose Create fails gets no background, table or position here.
            continue;
        }
        bar->SetBackground(m_imgBkg);
        if (CPngSlider* s = bar->Slider()) {
            s->SetValueTable(table);
            bar->SetPos(start, false);
        }
    }
}

void CDpiDlg::PlaceRightColumn() {
    // Y shows only with separate axes and a created slider.
    m_pY->setVisible(Separate() && m_pY->Slider() != nullptr);
    // One slider sets both axes unless they are separate.
    NameControl(m_pX, m_host.Skin(), Separate() ? "tc_ms10" : "tc_dpi");
    for (CDpiGridDlg* row : m_rows) row->SetXYLayout(Separate());
    update();
}

int CDpiDlg::FocusedRow() const {
    // Only shown levels count; LayoutForSensor clears focus on hidden rows.
    for (int i = 0; i < m_nLevels; ++i) {
        if (m_rows[static_cast<std::size_t>(i)]->IsFocusRow()) return i;
    }
    return -1;
}

void CDpiDlg::LoadFromProfile() {
    const ProfileData* profile = m_host.CurrentProfile();
    if (profile == nullptr) return;
    const MsProfile& ms = profile->Ms;
    // Only shown levels are read, and SaveToProfile writes only those too, so profile entries
    // beyond m_nLevels stay untouched.
    for (int i = 0; i < m_nLevels; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const DpiLevel& lv = ms.Dpi[i];
        m_rows[at]->SetValues(lv.nDpiX, lv.nDpiY);
        m_swatches[at]->SetColor(lv.clrDpi);
        // The check is on for bOff 0, and any nonzero bOff dims the row.
        if (m_checks[at]) m_checks[at]->SetChecked(lv.bOff == 0);
        m_rows[at]->SetOff(lv.bOff != 0);
    }
    if (m_pXY) m_pXY->SetChecked(ms.bXYSeparate != 0);
    // Runs after the XY check is set, so the slider name, Y's visibility and the row layouts
    // follow the loaded flag.
    PlaceRightColumn();
    // Only a CDrv5307 transport reports the level in use; any other or none gives -1, and no
    // current mark is set.
    const auto* drv = dynamic_cast<const CDrv5307*>(m_host.Transport(DeviceKind::Mouse));
    const int current = drv ? drv->CurrentDpiLevel() : -1;
    if (current >= 0 && current < m_nLevels) {
        MarkCurrent(current);
        FocusRow(current);
    } else if (const int f = FocusedRow(); f >= 0) {
        // No level reported: the already focused row is focused again only so the sliders pick up
        // its reloaded values.
        FocusRow(f);  // the sliders follow the reloaded values
    }
}

void CDpiDlg::SaveToProfile() {
    ProfileData* profile = m_host.CurrentProfile();
    if (profile == nullptr) return;
    MsProfile& ms = profile->Ms;
    for (int i = 0; i < m_nLevels; ++i) {
        const auto at = static_cast<std::size_t>(i);
        DpiLevel& lv = ms.Dpi[i];
        lv.nDpiX = m_rows[at]->X();
        lv.nDpiY = m_rows[at]->Y();
        lv.clrDpi = m_swatches[at]->Color();
        // bOff is written only for levels that have a check.
        if (m_checks[at]) lv.bOff = m_checks[at]->IsChecked() ? 0 : 1;
    }
    ms.bXYSeparate = Separate() ? 1 : 0;
}

void CDpiDlg::FocusRow(int i) {
    // Negative input, such as -1 from EnabledLevelNear, leaves focus as it was.
    if (i < 0 || i >= kLevels) return;
    for (CDpiGridDlg* row : m_rows) row->SetFocusRow(row->Index() == i);
    const CDpiGridDlg* row = m_rows[static_cast<std::size_t>(i)];
    m_pX->SetPos(row->X(), false);
    // Y follows the row even while hidden, so switching to separate axes starts on the right
    // value.
    m_pY->SetPos(row->Y(), false);
    update(kCurrentText);
}

void CDpiDlg::MarkCurrent(int i) {
    for (CDpiGridDlg* row : m_rows) row->SetCurrent(row->Index() == i);
    // m_nCurrent feeds the current-DPI text drawn by paintEvent.
    m_nCurrent = i;
    update(kCurrentText);
}

void CDpiDlg::SelectDpiLevel(int level) {
    if (level < 0 || level >= m_nLevels) return;
    MarkCurrent(level);
    FocusRow(level);
}

void CDpiDlg::Changed() {
    SaveToProfile();
    // Saving always happens; the device apply is requested only with apply-now set.
    if (m_host.Cfg().gVar.bApplyNow) m_host.RequestApply(DeviceKind::Mouse, kMsApplyGeneral);
    update();
}

void CDpiDlg::OnSliderPos(int value, int id) {
    CSkinMenu::DestroyMenuEx();
    const int f = FocusedRow();
    ProfileData* profile = m_host.CurrentProfile();
    // With no focused row or no profile the slider position is dropped.
    if (f < 0 || profile == nullptr) return;
    CDpiGridDlg* row = m_rows[static_cast<std::size_t>(f)];
    DpiLevel& lv = profile->Ms.Dpi[f];
    // Joined axes: either slider writes the same value to X and Y and pulls the other bar along. X
    // to 1600 sets the row to 1600/1600.
    const bool joined = !Separate();
    int x = row->X();
    int y = row->Y();
    if (id == kXSliderId) {
        x = value;
        lv.nDpiX = value;
        if (joined) {
            y = value;
            lv.nDpiY = value;
            m_pY->SetPos(value, false);
        }
    } else if (id == kYSliderId) {
        y = value;
        lv.nDpiY = value;
        if (joined) {
            x = value;
            lv.nDpiX = value;
            m_pX->SetPos(value, false);
        }
    } else {
        // Other ids are ignored.
        return;
    }
    row->SetValues(x, y);
    Changed();
}

void CDpiDlg::OnSliderDrag(int value, int id) {
    const int f = FocusedRow();
    if (f < 0) return;
    CDpiGridDlg* row = m_rows[static_cast<std::size_t>(f)];
    // During a drag only the row's numbers follow; the profile changes on SliderPos. A joined X
    // drag sets both axes, but a Y drag changes only Y.
    if (id == kXSliderId) row->SetValues(value, Separate() ? row->Y() : value);
    if (id == kYSliderId) row->SetValues(row->X(), value);
}

void CDpiDlg::OnRowClicked(bool notFocused, int index) {
    // Only a click on an unfocused shown row can move the focus.
    if (!notFocused || index < 0 || index >= m_nLevels) return;
    const CPngBtn* check = m_checks[static_cast<std::size_t>(index)];
    if (check != nullptr && !check->IsChecked()) return;  // a disabled level takes no focus
    FocusRow(index);
}

void CDpiDlg::OnCheck(int index) {
    CPngBtn* check = m_checks[static_cast<std::size_t>(index)];
    if (check == nullptr || m_host.CurrentProfile() == nullptr) return;
    if (check->IsChecked()) {
        int off = 0;
        for (int i = 0; i < m_nLevels; ++i) {
            const CPngBtn* c = m_checks[static_cast<std::size_t>(i)];
            if (c != nullptr && !c->IsChecked()) ++off;
        }
        // If every other shown level with a check is already off, e.g. 3 of 4, switching this one
        // off would leave none, so the message shows and the check stays on.
        if (off >= m_nLevels - 1) {
            m_host.Modal().Info(m_host.Skin(), m_host.Window(), m_host.Skin().Text("tc_ms13"));
            return;
        }
    }
    // The flip happens here, after the guard, and the row's dimming follows it.
    check->SetChecked(!check->IsChecked());
    m_rows[static_cast<std::size_t>(index)]->SetOff(!check->IsChecked());
    // The sliders leave a level just switched off: they would edit a level the user
    // cannot focus.
    if (!check->IsChecked() && FocusedRow() == index) {
        // If no enabled level is left, EnabledLevelNear gives -1 and the focus stays.
        if (const int k = EnabledLevelNear(index); k >= 0) FocusRow(k);
    }
    Changed();
}

void CDpiDlg::OnXY() {
    if (m_pXY == nullptr || m_host.CurrentProfile() == nullptr) return;
    m_pXY->SetChecked(!m_pXY->IsChecked());
    // Joining copies each shown level's X into Y and puts the Y bar on X's value, so joined levels
    // never keep two values.
    if (!Separate()) {
        m_pY->SetPos(m_pX->GetValue(), false);
        for (int i = 0; i < m_nLevels; ++i) {
            CDpiGridDlg* row = m_rows[static_cast<std::size_t>(i)];
            row->SetValues(row->X(), row->X());
        }
    }
    PlaceRightColumn();
    Changed();
}

void CDpiDlg::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    CPage::mousePressEvent(event);
}

void CDpiDlg::paintEvent(QPaintEvent*) {
    const SkinContext& ctx = m_host.Skin();
    const MsDevCfg& ms = m_host.Cfg().gVar.MsDev;
    // The whole page is composed in one transparent image and drawn in a single call at the end.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.drawImage(0, 0, m_imgBkg);
    PaintPageFrame(p, ctx, size());

    QPen dash(FromArgb(0xFF646464), 1);
    dash.setDashPattern({7, 5});
    p.setPen(dash);
    // A 7-on 5-off dashed divider from y 42 to 6 px above the bottom.
    p.drawLine(kLineX, 42, kLineX, height() - 6);

    const QColor text = ToQColor(ctx.gvar->clrTxt);
    p.setPen(text);
    QFont title = ctx.font;
    title.setBold(true);
    p.setFont(title);
    (void)DrawCaption(p, QRect(12, 8, kLineX - 20, 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ctx.Text("tc_dpi"));
    QFont small = ctx.font;
    small.setPixelSize(10);
    p.setFont(small);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // Column headings appear only when their swatches or checks are enabled.
    if (ms.bShowDpiColor) (void)DrawCaption(p, QRect(kRowX - 34, 28, 44, 15), flags, ctx.Text("tc_ms8"));
    if (ms.bShowDpiCheck)
        (void)DrawCaption(p, QRect(kRowX + CDpiGridDlg::kSize - 4, 28, 44, 15), flags, ctx.Text("tc_ms1"));

    p.setFont(ctx.font);
    // Separate axes label the two bars; joined axes show the table's first and last DPI at either
    // end of one strip.
    if (Separate()) {
        (void)DrawCaption(p, kXLabel, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ctx.Text("tc_ms10"));
        (void)DrawCaption(p, kYLabel, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ctx.Text("tc_ms11"));
    } else {
        p.setFont(small);
        p.drawText(kRangeLabels, Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_nMinDpi));
        p.drawText(kRangeLabels, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_nMaxDpi));
        p.setFont(ctx.font);
    }
    if (m_bShowXYButton)
        (void)DrawCaption(p, kXYText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ctx.Text("tc_ms9"));
    // The text shows the current level's X; nothing is drawn when no shown level is current, e.g.
    // after a sensor change hid it.
    const int shown = m_nCurrent >= 0 && m_nCurrent < m_nLevels ? m_rows[static_cast<std::size_t>(m_nCurrent)]->X() : 0;
    if (m_nCurrent >= 0 && m_nCurrent < m_nLevels) {
        (void)DrawCaption(p, kCurrentText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          QStringLiteral("%1%2").arg(ctx.Text("tc_ms15")).arg(shown));
    }
    p.end();
    QPainter(this).drawImage(0, 0, frame);
}

}  // namespace quobel
