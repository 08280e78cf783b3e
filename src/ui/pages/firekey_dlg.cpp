/*
 * A modal dialog that edits a key's fire settings: which key fires, the speed and the count. The
 * constructor copies the stored values only when the key is already assigned to the fire function,
 * and Init must then run before the dialog is shown: it builds the background, the buttons and two
 * line edits. The key is chosen from a popup menu or captured from the keyboard, and either way it
 * lands in m_byKey. OK checks all three values, stores them and ends with result 1; Exit ends with
 * result 2.
 */
#include "ui/pages/firekey_dlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

#include "config/key_info.h"
#include "config/key_names.h"
#include "ui/key_layout.h"
#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

namespace {

constexpr int kMenuStroke = 8;
constexpr int kRowKey = 62;
constexpr int kRowSpeed = 98;
constexpr int kRowCount = 134;
constexpr int kLabelX = 100;
constexpr int kFieldX = 206;  // room for the longest label ("Disparo rápido")

// A whole field of decimal digits in [lo, hi]; nothing before or after the digits.
std::optional<int> DecimalIn(const QString& text, int lo, int hi) {
    // The pattern allows one to three digits with no sign or spaces, so "007" gives 7, while "
    // 12", "+5" and "1000" fail before toInt runs; the range check then rejects, for example, "12"
    // against [0, 10].
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int v = text.toInt();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// The key of a lone modifier captured on its own.
std::uint8_t ModifierKey(std::uint8_t bits) {
    // Entries are tried in order, left modifiers before right ones, and the first set bit wins:
    // bits holding both left Ctrl and left Shift give the left Ctrl entry. No matching bit returns
    // 0, which OnKeyMenu treats as no key.
    constexpr std::pair<std::uint8_t, std::uint8_t> kKeys[] = {
        {kModLCtrl, 0xA2}, {kModLShift, 0xA0}, {kModLAlt, 0xA4}, {kModLWin, 0x5B},
        {kModRCtrl, 0xA3}, {kModRShift, 0xA1}, {kModRAlt, 0xA5}, {kModRWin, 0x5C},
    };
    for (const auto& [bit, vk] : kKeys) {
        if (bits & bit) return vk;
    }
    return 0;
}

}  // namespace

CFirekeyDlg::CFirekeyDlg(PageHost& host, QWidget* parent, const KeyInfo& key)
    : CSkinDlg(host.Skin(), parent), m_host(host), m_key(key) {
    setModal(true);
    // Any other assignment leaves the key, speed and count at their initial member values.
    if (FunType(key.FunID) == kFunSpecial && FunCode(key.FunID) == kCodeFire) {
        m_byKey = key.byFireVk;
        m_bySpeed = key.bySpeed;
        m_byCount = key.byCount;
    }
}

bool CFirekeyDlg::Init() {
    const QImage bkg = LoadPicture(m_ctx.CommonPath("msg_nr.png"));
    if (bkg.isNull()) {
        m_ctx.Box("", QStringLiteral("msg_nr.png missed"));
        // Closing is left to the event loop, so the caller first gets false and the dialog then
        // ends with result 2 once events run.
        QTimer::singleShot(0, this, [this] { done(2); });
        return false;
    }
    SetBackground(bkg, m_ctx.gvar->clrMaskMsg);
    CentreOverParent();
    m_imgLogo = LoadPicture(m_ctx.CommonPath("firekeylogo.png"));
    const int w = bkg.width();
    const int h = bkg.height();
    const QFont font = DialogFont(16, 600);
    setFont(font);

    m_pExit = MakeExitButton();
    // The OK button is placed from the background's size: 122 px in from the right edge and 42 px
    // up from the bottom.
    m_pOk = CPngBtn::Create(m_ctx, this, bkg, {w - 122, h - 42}, "button3_nr.png", "button3_ov.png",
                            "button3_dn.png", CPngBtn::kPush, false, m_ctx.Text("tc_ok"));
    m_pKey = CPngBtn::Create(m_ctx, this, bkg, {kFieldX, kRowKey}, "combo_nr.png", "combo_ov.png", "combo_ov.png",
                             CPngBtn::kPush, false, {});
    if (m_pExit) connect(m_pExit, &QAbstractButton::clicked, this, [this] { done(2); });
    if (m_pOk) connect(m_pOk, &QAbstractButton::clicked, this, &CFirekeyDlg::OnOk);
    setAccessibleName(m_ctx.Text("tc_fire"));
    if (m_pKey) {
        m_pKey->setAccessibleName(m_ctx.Text("tc_fire"));
        // The caption stays empty until ShowKey fills it at the end of Init.
        m_pKey->SetCaption({}, 10);
        connect(m_pKey, &QAbstractButton::clicked, this, [this] { OpenKeyMenu(); });
    }

    const QString style = QStringLiteral(
        "QLineEdit{background:#121418;color:%1;border:1px solid #3c4250;border-radius:3px;padding:0 6px;}"
        "QLineEdit:focus{border-color:%2;}")
                              .arg(ToQColor(m_ctx.gvar->clrTxt).name(), ToQColor(m_ctx.gvar->clrBtnTxtDn).name());
    // The lambda captures the font and the style by reference, so it is only valid inside Init.
    const auto edit = [&](int y, int value) {
        auto* e = new QLineEdit(this);
        e->setGeometry(kFieldX, y, 90, 25);
        e->setFont(font);
        // This allows up to 8 characters, but DecimalIn accepts at most 3 digits, so longer text
        // is only rejected when OK is pressed.
        e->setMaxLength(8);
        e->setStyleSheet(style);
        e->setText(QString::number(value));
        return e;
    };
    m_pSpeed = edit(kRowSpeed, m_bySpeed);
    m_pCount = edit(kRowCount, m_byCount);
    m_pSpeed->setAccessibleName(m_ctx.Text("tc_fire2"));
    m_pCount->setAccessibleName(m_ctx.Text("tc_fire1"));
    ShowKey();
    return true;
}

void CFirekeyDlg::ShowKey() {
    if (m_pKey == nullptr) return;
    // The name depends on the session's keyboard layout, so it is rebuilt on every key change.
    m_pKey->SetCaption(QString::fromStdString(FireKeyName(m_byKey, m_ctx.Texts(), SessionKeyLayout())), 10);
}

CSkinMenu* CFirekeyDlg::OpenKeyMenu() {
    // Any open popup is destroyed first, so repeated clicks never stack menus.
    CSkinMenu::DestroyMenuEx();
    if (m_pKey == nullptr) return nullptr;
    // Ids 1 to 5 pick a fixed entry at once. Id 8 opens keyboard capture instead.
    const std::pair<const char*, int> kItems[] = {{"tc_stroke", kMenuStroke}, {"tc_click", 1}, {"tc_menu", 2},
                                                  {"tc_middle", 3},          {"tc_forward", 4}, {"tc_back", 5}};
    std::vector<MenuItemEx> items;
    for (const auto& [text, id] : kItems) {
        items.push_back(MenuItemEx::Make(MenuItemEx::kTopLevel, id, m_ctx.Text(text).toStdString()));
    }
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(this, MenuStyle::OfSkin(m_ctx, kKeyMenuWidth), m_pKey->mapToGlobal(QPoint(0, m_pKey->height())), 0, items);
    if (menu != nullptr) connect(menu, &CSkinMenu::MenuCmd, this, [this](int cmd, std::intptr_t) { OnKeyMenu(cmd); });
    return menu;
}

void CFirekeyDlg::OnKeyMenu(int cmd) {
    // Ids map to consecutive codes from 0xF0: cmd 1 gives 0xF0 and cmd 5 gives 0xF4. Ids 6 and 7
    // also pass this test.
    if (cmd >= 1 && cmd <= 7) {
        m_byKey = static_cast<std::uint8_t>(0xF0 + cmd - 1);
        ShowKey();
        return;
    }
    if (cmd != kMenuStroke) return;
    CMsgDlg box(m_ctx, this, CMsgDlg::kCapture, m_ctx.Text("tc_msg10"));
    box.SetCaptureOptions(true, false);
    box.Init();
    // Any result other than 1 from the modal capture keeps the previous key.
    if (m_host.Modal().Exec(box) != 1) return;
    const KeyCombo combo = box.CaptureResult();
    if (combo == KeyCombo{}) return;
    // Without modifiers, key1 is narrowed to 8 bits. With any modifier held, the captured key is
    // dropped and the modifier's own key from the table is used instead.
    const std::uint8_t key = combo.modifiers == 0 ? static_cast<std::uint8_t>(combo.key1) : ModifierKey(combo.modifiers);
    if (key == 0) return;
    m_byKey = key;
    ShowKey();
}

void CFirekeyDlg::OnOk() {
    Modals& modal = m_host.Modal();
    // The checks run in order: speed, count, then key. The first failure shows a message and
    // returns, leaving the dialog open with nothing stored.
    const std::optional<int> speed = DecimalIn(m_pSpeed->text(), kMinSpeed, kMaxSpeed);
    if (!speed) {
        modal.Info(m_ctx, this, QStringLiteral("The value of speed is invalid"));
        return;
    }
    const std::optional<int> count = DecimalIn(m_pCount->text(), 0, kMaxCount);
    if (!count) {
        modal.Info(m_ctx, this, QStringLiteral("The value of count is invalid"));
        return;
    }
    if (m_byKey == 0) {
        modal.Info(m_ctx, this, QStringLiteral("The value of key is invalid"));
        return;
    }
    // Members are written only after all three checks pass, so a rejected OK keeps the earlier
    // speed and count.
    m_bySpeed = static_cast<std::uint8_t>(*speed);
    m_byCount = static_cast<std::uint8_t>(*count);
    done(1);
}

void CFirekeyDlg::paintEvent(QPaintEvent* event) {
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    const auto label = [&p](const QRect& r, const QString& text, int flags) { (void)DrawCaption(p, r, flags, text); };
    constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    label(QRect(12, 9, width() - 60, 20), m_ctx.Text("tc_fire"), kLeft);
    if (!m_imgLogo.isNull()) p.drawImage(30, kRowKey + 10, m_imgLogo);
    // Each label ends 6 px before kFieldX, so it never runs under the fields.
    label(QRect(kLabelX, kRowKey, kFieldX - kLabelX - 6, 25), m_ctx.Text("tc_fire"), kLeft);
    label(QRect(kLabelX, kRowSpeed, kFieldX - kLabelX - 6, 25), m_ctx.Text("tc_fire2"), kLeft);
    label(QRect(kLabelX, kRowCount, kFieldX - kLabelX - 6, 25), m_ctx.Text("tc_fire1"), kLeft);
    p.setFont(DialogFont(13, 500));
    // The wrapped hint sits right of the 90 px fields plus a 10 px gap. It spans 61 px, from the
    // speed row down past the count row (98 to 159).
    label(QRect(kFieldX + 100, kRowSpeed, width() - kFieldX - 100 - 20, 61), m_ctx.Text("tc_fire3"),
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
}

}  // namespace quobel
