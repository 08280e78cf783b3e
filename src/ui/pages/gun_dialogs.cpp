/*
 * Two modal dialogs bind a gun setting to a key. ChijiDlg picks one gun, sight and value, with a
 * colour and an on/off pair. ChijiModeDlg holds two slots and fills each by running a nested
 * ChijiDlg. In both, Init must succeed before Exec: OK gathers the controls and ends with code 1,
 * while the close button ends with code 2. RunGunDialog and RunGunModeDialog accept only result 1,
 * then write the gun function id and packed parameter into the key and store the switch as
 * kProfileFlagGun in the current profile.
 */
#include "ui/pages/gun_dialogs.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "ui/modals.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {
namespace {

// Sight radios stand in one column at x 240, one row per sight at the listed y values; paintEvent
// places the title caption 35 pixels above the first row.
constexpr int kSightX = 240;
constexpr std::array<int, kGunSights> kSightY = {190, 215, 240};
// A QRect built from two points includes both corners, so the value edit is 60 by 20 pixels and
// the colour button 25 by 25.
const QRect kValueRect(QPoint(245, 300), QPoint(304, 319));
const QRect kColourRect(QPoint(245, 370), QPoint(269, 394));
constexpr int kSwitchX = 245;
constexpr int kSwitchY = 440;
// Row heights in pixels: the gun list in ChijiDlg and the two-slot list in ChijiModeDlg.
constexpr int kGunRowHeight = 62;
constexpr int kSlotRowHeight = 70;
// Value stored by OnOk when the edit text does not parse as an integer, for example an empty
// field.
constexpr int kEmptyValue = 10;

// The length is passed explicitly, so the view needs no terminating null.
QString Latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Path of a gun's picture under the chiji skin folder, with over choosing the "-ov.png" variant;
// gun indexes kGunPictures directly, and callers pass 0..kGunCount-1.
QString GunPicture(int gun, bool over) {
    return QStringLiteral("chiji/") + Latin(kGunPictures[static_cast<std::size_t>(gun)]) +
           (over ? QStringLiteral("-ov.png") : QStringLiteral(".png"));
}

// A check-style button switched to radio behaviour; Create may return null, so every caller tests
// the result before use.
CPngBtn* Radio(const SkinContext& ctx, QWidget* parent, const QImage& bkg, QPoint at) {
    CPngBtn* b = CPngBtn::Create(ctx, parent, bkg, at, QStringLiteral("radio_nr.png"), QStringLiteral("radio_ov.png"),
                                 QStringLiteral("radio_dn.png"), CPngBtn::kCheck, false, {});
    if (b) b->SetRadio(true);
    return b;
}

// Close button at a fixed spot, registered as the dialog's escape button; both dialogs connect it
// to done(2).
CPngBtn* MakeCloseButton(const SkinContext& ctx, CSkinDlg* parent, const QImage& bkg) {
    CPngBtn* b = CPngBtn::Create(ctx, parent, bkg, QPoint(484, 95), QStringLiteral("exit_nr.png"),
                                 QStringLiteral("exit_ov.png"), QStringLiteral("exit_ov.png"), CPngBtn::kPush, false,
                                 {});
    if (b) b->setAccessibleName(ctx.Text("tc_close"));
    parent->SetEscapeButton(b);
    return b;
}

// "Recoil compensation: Off" and "...: On", the two switch radios.
QString SwitchName(const SkinContext& ctx, int i) {
    return QStringLiteral("%1: %2").arg(ctx.Text("tc_chiji4"), ctx.Text(i == 0 ? "tc_chiji10" : "tc_chiji11"));
}

// A list of picture rows as both gun dialogs show it: no frame, no selection or hover
// colour, the row under the pointer highlighted.
CTreeCtrlImageEx* MakePictureList(const SkinContext& ctx, QWidget* parent, const QImage& bkg, int id, const QRect& rect,
                                  int row_height) {
    auto* list = new CTreeCtrlImageEx(ctx, parent);
    list->Create(id, bkg, rect, {}, {}, ctx.font);
    list->SetRowHeight(row_height);
    list->SetSelColour(0);
    list->SetHoverHighlight(true);
    list->SetHoverColour(0);
    list->SetFrameColour(0);
    return list;
}

// OK button shared by both dialogs, at the same position and with the same caption.
CPngBtn* MakeOkButton(const SkinContext& ctx, QWidget* parent, const QImage& bkg) {
    return CPngBtn::Create(ctx, parent, bkg, QPoint(364, 569), QStringLiteral("button3_nr.png"),
                           QStringLiteral("button3_ov.png"), QStringLiteral("button3_ov.png"), CPngBtn::kPush, false,
                           ctx.Text("tc_ok"));
}

// The window ground: the description's colour under the picture, where it has one.
void PaintGround(QPainter& p, const QRect& r, const QImage& picture, Colour ground) {
    // A zero colour means the description has none, so only the picture is drawn.
    if (ground != 0) p.fillRect(r, ToQColor(ground));
    p.drawImage(r, picture);
}

// Keeps the pair exclusive: index 0 is the off radio and index 1 the on radio; null buttons are
// skipped.
void SetSwitch(std::array<CPngBtn*, 2>& radios, bool on) {
    if (radios[0]) radios[0]->SetChecked(!on);
    if (radios[1]) radios[1]->SetChecked(on);
}

// With no current profile, nothing changes; otherwise only the kProfileFlagGun bit is set or
// cleared.
void SetGunFlag(PageHost& host, bool on) {
    if (ProfileData* p = host.CurrentProfile()) {
        p->dwFlags = on ? (p->dwFlags | kProfileFlagGun) : (p->dwFlags & ~kProfileFlagGun);
    }
}

}  // namespace

// ---- gun dialog -------------------------------------------------------------------

ChijiDlg::ChijiDlg(PageHost& host, QWidget* parent, const KeyInfo& key, const MsDevCfg& ms)
    : CSkinDlg(host.Skin(), parent), m_host(host), m_ms(ms), m_nKeyFunID(key.FunID), m_nKeyParam(KeyParam(key)) {
    setWindowTitle(QStringLiteral("QuobelMsgTopWindow"));
}

// If the background fails to load, a message box is shown and false is returned before any child
// control exists; callers then skip Exec.
bool ChijiDlg::Init() {
    if (!SetBackground(LoadPicture(m_ctx.SkinPath(QStringLiteral("chiji/chiji_nr.png"))), m_ctx.gvar->clrMaskMsg)) {
        m_ctx.Box("", QStringLiteral("chiji_nr.png missed"));
        return false;
    }
    m_pClose = MakeCloseButton(m_ctx, this, m_imgBkg);
    // Close ends with 2, which every caller treats as cancel because they accept only 1.
    if (m_pClose) connect(m_pClose, &CPngBtn::clicked, this, [this] { done(2); });
    m_pOk = MakeOkButton(m_ctx, this, m_imgBkg);
    if (m_pOk) connect(m_pOk, &CPngBtn::clicked, this, &ChijiDlg::OnOk);

    m_pList = MakePictureList(m_ctx, this, m_imgBkg, kListId, QRect(QPoint(37, 145), QPoint(193, 584)), kGunRowHeight);
    m_pList->SetAlign(CTreeCtrlImageEx::kCentre);
    m_pList->setAccessibleName(m_ctx.Text("tc_chiji12"));
    setAccessibleName(m_ctx.Text("tc_chiji1"));
    // Each row's record value is its gun index, which both the click handler and OnOk read back.
    for (int g = 0; g < kGunCount; ++g) {
        m_items[static_cast<std::size_t>(g)] =
            m_pList->AddImageItem(nullptr, LoadPicture(m_ctx.SkinPath(GunPicture(g, false))),
                                  LoadPicture(m_ctx.SkinPath(GunPicture(g, true))), {}, static_cast<std::uint32_t>(g));
    }
    // A click that reports no item is ignored.
    connect(m_pList, &CTreeCtrlEx::TreeItemClick, this, [this](int, TreeItem* item) {
        if (item != nullptr) SelectGun(static_cast<int>(item->rec.value));
    });

    for (int s = 0; s < kGunSights; ++s) {
        CPngBtn* r = Radio(m_ctx, this, m_imgBkg, QPoint(kSightX, kSightY[static_cast<std::size_t>(s)]));
        if (r) {
            static constexpr std::array<const char*, kGunSights> kSightTexts = {"tc_chiji5", "tc_chiji8", "tc_chiji15"};
            r->setAccessibleName(m_ctx.Text(kSightTexts[static_cast<std::size_t>(s)]));
            connect(r, &CPngBtn::clicked, this, [this, s] { OnSight(s); });
        }
        // A null radio is stored too, so later loops over m_sights skip it.
        m_sights[static_cast<std::size_t>(s)] = r;
    }
    m_pValue = new QLineEdit(this);
    m_pValue->setGeometry(kValueRect);
    // Three characters of digits only, so 0..999 can be typed; OnValueEdited then caps the number
    // at kGunMaxValue.
    m_pValue->setMaxLength(3);
    m_pValue->setAccessibleName(m_ctx.Text("tc_chiji16"));
    m_pValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pValue));
    m_pValue->setStyleSheet(QStringLiteral("QLineEdit { background: #1b1e24; color: #e6e6e6; border: 1px solid #3a3f4b; }"));
    connect(m_pValue, &QLineEdit::textChanged, this, &ChijiDlg::OnValueEdited);

    // Starts with colour 0; SelectGun loads the current profile's colour for each gun.
    m_pColour = new CColorBtnDlg(m_host, this, 0);
    m_pColour->setGeometry(kColourRect);
    m_pColour->setAccessibleName(m_ctx.Text("tc_chiji18"));
    for (int i = 0; i < 2; ++i) {
        CPngBtn* r = Radio(m_ctx, this, m_imgBkg, QPoint(kSwitchX, kSwitchY + 25 * i));
        if (r) {
            connect(r, &CPngBtn::clicked, this, [this, i] { OnSwitch(i == 1); });
            r->setAccessibleName(SwitchName(m_ctx, i));
            // m_bHideSwitch must be set through HideSwitch before Init, as OnSlotClick does; once
            // hidden, the radios get no captions either.
            r->setVisible(!m_bHideSwitch);
        }
        m_switch[static_cast<std::size_t>(i)] = r;
    }

    // Every gun starts at sight 0 with its default value; only the gun already bound to the key
    // receives its stored setting below.
    for (int g = 0; g < kGunCount; ++g) m_entries[static_cast<std::size_t>(g)] = {g, 0, DefaultGunValue(m_ms, g, 0)};
    int start = 0;
    int value = DefaultGunValue(m_ms, 0, 0);
    // Only a key already bound to function type 8 with kGunCode is decoded. A gun or sight out of
    // range is ignored, leaving the dialog on gun 0 with its default value.
    if (FunType(m_nKeyFunID) == 8 && FunCode(m_nKeyFunID) == kGunCode) {
        const GunSetting g = GunOfParam(m_nKeyParam, 0);
        if (g.gun < kGunCount && g.sight < kGunSights) {
            m_entries[static_cast<std::size_t>(g.gun)] = g;
            start = g.gun;
            value = g.value;
        }
    }
    const ProfileData* profile = m_host.CurrentProfile();
    // Read before SelectGun, which applies m_bSwitch to the radios.
    m_bSwitch = profile != nullptr && (profile->dwFlags & kProfileFlagGun) != 0;
    // SelectGun overwrites the edit with the default value for the sight, so the key's stored
    // value has to be set after it.
    SelectGun(start);
    m_pValue->setText(QString::number(value));
    CentreOverParent();
    return true;
}

// A gun out of range is ignored. Otherwise every control is synced to the gun: list selection, the
// profile's colour, sight radios from m_entries, the default value for that sight, scope
// visibility, the switch and the title.
void ChijiDlg::SelectGun(int gun) {
    if (gun < 0 || gun >= kGunCount) return;
    m_nGun = gun;
    m_pList->SelectItem(m_items[static_cast<std::size_t>(gun)]);
    const ProfileData* profile = m_host.CurrentProfile();
    if (profile != nullptr) m_pColour->SetColor(profile->clrGun[gun]);
    const int sight = m_entries[static_cast<std::size_t>(gun)].sight;
    for (int s = 0; s < kGunSights; ++s) {
        if (CPngBtn* r = m_sights[static_cast<std::size_t>(s)]) r->SetChecked(s == sight);
    }
    m_pValue->setText(QString::number(DefaultGunValue(m_ms, gun, sight)));
    // Radio 1 is hidden for guns without GunHasScope, and paintEvent then skips its caption.
    if (CPngBtn* scope = m_sights[1]) scope->setVisible(GunHasScope(gun));
    SetSwitch(m_switch, m_bSwitch);
    m_szTitle = QStringLiteral("%1 - %2").arg(m_ctx.Text("tc_chiji12"), Latin(kGunNames[static_cast<std::size_t>(gun)]));
    update();
}

// A typed value is lost on every sight change, because the edit is reset to the default for this
// gun and sight.
void ChijiDlg::OnSight(int sight) {
    for (int s = 0; s < kGunSights; ++s) {
        if (CPngBtn* r = m_sights[static_cast<std::size_t>(s)]) r->SetChecked(s == sight);
    }
    m_pValue->setText(QString::number(DefaultGunValue(m_ms, m_nGun, sight)));
}

void ChijiDlg::OnSwitch(bool on) {
    m_bSwitch = on;
    SetSwitch(m_switch, on);
}

// Typing "999" becomes kGunMaxValue. The QSignalBlocker keeps setText from re-entering this slot,
// and the cursor moves to the end so typing continues after the digits.
void ChijiDlg::OnValueEdited() {
    bool ok = false;
    const int v = m_pValue->text().toInt(&ok);
    if (ok && v > kGunMaxValue) {
        const QSignalBlocker quiet(m_pValue);
        m_pValue->setText(QString::number(kGunMaxValue));
        m_pValue->setCursorPosition(static_cast<int>(m_pValue->text().size()));
    }
}

// Returns the first checked radio, or 0 when none is checked.
int ChijiDlg::CheckedSight() const {
    for (int s = 0; s < kGunSights; ++s) {
        const CPngBtn* r = m_sights[static_cast<std::size_t>(s)];
        if (r && r->IsChecked()) return s;
    }
    return 0;
}

// Reads the controls rather than m_nGun: the gun comes from the list selection, falling back to 0
// when nothing is selected. The colour is written into the profile here, before any caller stores
// the key.
void ChijiDlg::OnOk() {
    const TreeItem* sel = m_pList->Selected();
    m_result.gun = sel != nullptr ? static_cast<int>(sel->rec.value) : 0;
    m_result.sight = CheckedSight();
    bool ok = false;
    const int v = m_pValue->text().toInt(&ok);
    // Keeps the low 8 bits; an empty field gives 10.
    m_result.value = (ok ? v : kEmptyValue) & 0xFF;
    // Only the on radio decides the switch; if that button was never created, the switch reads as
    // off.
    m_bSwitch = m_switch[1] != nullptr && m_switch[1]->IsChecked();
    if (ProfileData* profile = m_host.CurrentProfile()) profile->clrGun[m_result.gun] = m_pColour->Color();
    done(1);
}

// Child widgets draw the radios, edit and buttons; this draws only the ground and the captions
// beside them.
void ChijiDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintGround(p, rect(), m_imgBkg, m_ms.clrChijiBkg);
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    p.setFont(m_ctx.font);
    const int single = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    QFont title = m_ctx.font;
    title.setBold(true);
    p.setFont(title);
    (void)DrawCaption(p, QRect(kSightX - 20, kSightY[0] - 35, 240, 20), single, m_szTitle);
    p.setFont(m_ctx.font);
    // Sight 2 reads as everywhere else it is named (slots, button captions).
    const std::array<const char*, kGunSights> sight_texts = {"tc_chiji5", "tc_chiji8", "tc_chiji15"};
    for (int s = 0; s < kGunSights; ++s) {
        const CPngBtn* r = m_sights[static_cast<std::size_t>(s)];
        // A hidden scope radio gets no caption.
        if (r == nullptr || !r->isVisible()) continue;
        (void)DrawCaption(p, QRect(r->geometry().right() + 8, r->y() - 2, 220, r->height() + 4), single,
                          m_ctx.Text(sight_texts[static_cast<std::size_t>(s)]));
    }
    (void)DrawCaption(p, QRect(kValueRect.left(), kValueRect.top() - 24, 240, 20), single, m_ctx.Text("tc_chiji16"));
    // Fixed range text to the right of the value edit.
    p.drawText(QRect(kValueRect.right() + 10, kValueRect.top(), 100, kValueRect.height()), single,
               QStringLiteral("(0 ~ 63)"));
    (void)DrawCaption(p, QRect(kColourRect.left(), kColourRect.top() - 24, 240, 20), single, m_ctx.Text("tc_chiji18"));
    // Switch captions are drawn only when the switch is shown.
    if (!m_bHideSwitch) {
        (void)DrawCaption(p, QRect(kSwitchX, kSwitchY - 24, 240, 20), single, m_ctx.Text("tc_chiji4"));
        for (int i = 0; i < 2; ++i) {
            const CPngBtn* r = m_switch[static_cast<std::size_t>(i)];
            if (r == nullptr) continue;
            (void)DrawCaption(p, QRect(r->geometry().right() + 8, r->y() - 2, 200, r->height() + 4), single,
                              m_ctx.Text(i == 0 ? "tc_chiji10" : "tc_chiji11"));
        }
    }
}

// ---- gun-mode dialog -------------------------------------------------------------

ChijiModeDlg::ChijiModeDlg(PageHost& host, QWidget* parent, const KeyInfo& key, const MsDevCfg& ms)
    : CSkinDlg(host.Skin(), parent), m_host(host), m_ms(ms), m_key(key) {
    setWindowTitle(QStringLiteral("QuobelMsgTopWindow"));
}

// Same load-failure rule as ChijiDlg::Init. The add pictures and every gun picture are loaded once
// here, so ShowSlot can reuse them.
bool ChijiModeDlg::Init() {
    if (!SetBackground(LoadPicture(m_ctx.SkinPath(QStringLiteral("chiji/chijimd_nr.png"))), m_ctx.gvar->clrMaskMsg)) {
        m_ctx.Box("", QStringLiteral("chijimd_nr.png missed"));
        return false;
    }
    m_imgAdd = LoadPicture(m_ctx.SkinPath(QStringLiteral("gunadd_nr.png")));
    m_imgAddOv = LoadPicture(m_ctx.SkinPath(QStringLiteral("gunadd_ov.png")));
    for (int g = 0; g < kGunCount; ++g) {
        m_imgGun[static_cast<std::size_t>(g)] = LoadPicture(m_ctx.SkinPath(GunPicture(g, false)));
        m_imgGunOv[static_cast<std::size_t>(g)] = LoadPicture(m_ctx.SkinPath(GunPicture(g, true)));
    }
    m_pClose = MakeCloseButton(m_ctx, this, m_imgBkg);
    if (m_pClose) connect(m_pClose, &CPngBtn::clicked, this, [this] { done(2); });
    m_pOk = MakeOkButton(m_ctx, this, m_imgBkg);
    if (m_pOk) connect(m_pOk, &CPngBtn::clicked, this, &ChijiModeDlg::OnOk);

    m_pList = MakePictureList(m_ctx, this, m_imgBkg, kListId, QRect(QPoint(160, 190), QPoint(419, 329)),
                              kSlotRowHeight);
    m_pList->SetIgnoreSelectedClick(false);
    m_pList->SetAlign(CTreeCtrlImageEx::kLeft10);
    m_pList->SetCaptionRect(QRect(172, 0, 84, 0));
    m_pList->SetTextColours(m_ctx.gvar->clrTxt, m_ctx.gvar->clrTxt);
    m_pList->setAccessibleName(m_ctx.Text("tc_chiji13"));
    setAccessibleName(m_ctx.Text("tc_chiji19"));
    // Two rows with record values 0 and 1, each showing the add pictures until a slot is filled.
    for (int i = 0; i < 2; ++i) {
        m_items[static_cast<std::size_t>(i)] = m_pList->AddImageItem(nullptr, m_imgAdd, m_imgAddOv, {},
                                                                    static_cast<std::uint32_t>(i));
    }
    // A left click edits a slot and a right click clears it.
    connect(m_pList, &CTreeCtrlEx::TreeItemClick, this, [this](int, TreeItem* item) { OnSlotClick(item); });
    connect(m_pList, &CTreeCtrlEx::TreeItemRClick, this, [this](int, TreeItem* item) { OnSlotRClick(item); });

    for (int i = 0; i < 2; ++i) {
        CPngBtn* r = Radio(m_ctx, this, m_imgBkg, QPoint(160, 450 + 30 * i));
        if (r) {
            r->setAccessibleName(SwitchName(m_ctx, i));
            connect(r, &CPngBtn::clicked, this, [this, i] { OnSwitch(i == 1); });
        }
        m_switch[static_cast<std::size_t>(i)] = r;
    }
    // For a key already bound to a gun, both slots are decoded from parameter indices 0 and 1;
    // otherwise both stay default-constructed.
    if (IsGunFunction(m_key)) {
        const std::uint32_t param = KeyParam(m_key);
        m_slots[0] = GunOfParam(param, 0);
        m_slots[1] = GunOfParam(param, 1);
    }
    const ProfileData* profile = m_host.CurrentProfile();
    // Sets m_bSwitch and checks the matching radio from the profile flag.
    OnSwitch(profile != nullptr && (profile->dwFlags & kProfileFlagGun) != 0);
    ShowSlot(0);
    ShowSlot(1);
    CentreOverParent();
    return true;
}

// A slot that is empty or holds a gun out of range shows the add pictures without a caption.
// Otherwise it shows the gun picture with a sight caption, which stays empty for a sight outside
// 0..2.
void ChijiModeDlg::ShowSlot(int i) {
    const GunSetting& s = m_slots[static_cast<std::size_t>(i)];
    TreeItem* item = m_items[static_cast<std::size_t>(i)];
    if (!Filled(s) || s.gun >= kGunCount) {
        m_pList->SetItemPictures(item, m_imgAdd, m_imgAddOv, {});
        return;
    }
    QString sight;
    if (s.sight == 0) sight = m_ctx.Text("tc_chiji6");
    if (s.sight == 1) sight = QStringLiteral("4X");
    if (s.sight == 2) sight = m_ctx.Text("tc_chiji15");
    m_pList->SetItemPictures(item, m_imgGun[static_cast<std::size_t>(s.gun)],
                             m_imgGunOv[static_cast<std::size_t>(s.gun)], sight);
}

// Maps a row to its slot index, or -1 for null or any other item.
int ChijiModeDlg::SlotOf(const TreeItem* item) const {
    for (int i = 0; i < 2; ++i) {
        if (item != nullptr && m_items[static_cast<std::size_t>(i)] == item) return i;
    }
    return -1;
}

// The nested dialog is built from this dialog's key, so it always opens on the key's first gun
// whichever slot was clicked. Its switch is hidden and its SwitchOn is ignored; the slot changes
// only when it ends with 1.
void ChijiModeDlg::OnSlotClick(TreeItem* item) {
    const int i = SlotOf(item);
    if (i < 0) return;
    ChijiDlg gun(m_host, this, m_key, m_ms);
    gun.HideSwitch(true);
    if (!gun.Init() || m_host.Modal().Exec(gun) != 1) return;
    m_slots[static_cast<std::size_t>(i)] = gun.Result();
    ShowSlot(i);
}

// A right click empties the slot, so ShowSlot shows the add pictures again.
void ChijiModeDlg::OnSlotRClick(TreeItem* item) {
    const int i = SlotOf(item);
    if (i < 0) return;
    m_slots[static_cast<std::size_t>(i)] = {};
    ShowSlot(i);
}

void ChijiModeDlg::OnSwitch(bool on) {
    m_bSwitch = on;
    SetSwitch(m_switch, on);
}

// With slot 0 filled, the count is 2 whatever slot 1 holds. With only slot 1 filled, it moves to
// slot 0 and the count is 1. With neither filled, the dialog ends with 2, so the caller leaves the
// key unchanged.
void ChijiModeDlg::OnOk() {
    m_bSwitch = m_switch[1] != nullptr && m_switch[1]->IsChecked();
    if (Filled(m_slots[0])) {
        m_nCount = 2;
    } else if (Filled(m_slots[1])) {
        m_slots[0] = m_slots[1];
        m_slots[1] = {};
        m_nCount = 1;
    } else {
        done(2);
        return;
    }
    done(1);
}

// Only captions are drawn here; the slot list and radios are child widgets.
void ChijiModeDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintGround(p, rect(), m_imgBkg, m_ms.clrChijiBkg);
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    p.setFont(m_ctx.font);
    const int single = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    (void)DrawCaption(p, QRect(160, 162, 260, 22), single, m_ctx.Text("tc_chiji13"));
    (void)DrawCaption(p, QRect(160, 422, 260, 22), single, m_ctx.Text("tc_chiji4"));
    for (int i = 0; i < 2; ++i) {
        const CPngBtn* r = m_switch[static_cast<std::size_t>(i)];
        if (r == nullptr) continue;
        (void)DrawCaption(p, QRect(r->geometry().right() + 8, r->y() - 2, 200, r->height() + 4), single,
                          m_ctx.Text(i == 0 ? "tc_chiji10" : "tc_chiji11"));
    }
}

// ---- entry points ------------------------------------------------------------------

bool RunGunDialog(PageHost& host, QWidget* parent, KeyInfo& key) {
    ChijiDlg dlg(host, parent, key, host.Cfg().gVar.MsDev);
    if (!dlg.Init() || host.Modal().Exec(dlg) != 1) return false;
    key.FunID = kGunFunID;
    SetKeyParam(key, OneGunParam(dlg.Result()));
    SetGunFlag(host, dlg.SwitchOn());
    return true;
}

// Count 1 packs one gun and count 2 packs both slots, even when slot 1 is empty.
bool RunGunModeDialog(PageHost& host, QWidget* parent, KeyInfo& key) {
    ChijiModeDlg dlg(host, parent, key, host.Cfg().gVar.MsDev);
    if (!dlg.Init() || host.Modal().Exec(dlg) != 1) return false;
    key.FunID = kGunFunID;
    if (dlg.Count() == 1) SetKeyParam(key, OneGunParam(dlg.Slot(0)));
    if (dlg.Count() == 2) SetKeyParam(key, TwoGunParam(dlg.Slot(0), dlg.Slot(1)));
    SetGunFlag(host, dlg.SwitchOn());
    return true;
}

}  // namespace quobel
