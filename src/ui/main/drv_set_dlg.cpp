/*
 * Builds and runs the settings dialog: a sound file with a play switch, a linked program that
 * shares the profile's field with the sound, language and skin combos, a verify switch and an SDK
 * server switch. Init lays the rows out on the background picture, fills them from the current
 * profile and config, and paints a ground that covers the picture's own panels. Language and skin
 * take effect at once through m_wnd. OK stores the profile field, writes changed options to
 * lang.ini and closes with 1; exit undoes any sound preview and closes with 2.
 */
#include "ui/main/drv_set_dlg.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <array>

#include "base/log.h"
#include "base/utf16.h"
#include "platform/ini.h"
#include "profile/profile_store.h"
#include "ui/main/quobel_dlg.h"
#include "ui/modals.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

namespace {

// Section of lang.ini that holds every option written here.
constexpr char kOpt[] = "OPT";
constexpr int kEditLeft = 40;
constexpr int kEditTop = 70;
constexpr int kEditWidth = 350;
constexpr int kEditHeight = 20;
constexpr int kRowGap = 50;
constexpr int kLabelWidth = 200;
// The program link sits beside the language and skin combos.
constexpr int kProgramLeft = 260;
constexpr int kProgramWidth = 200;
constexpr int kProgramLabelWidth = 280;

// The border is the text colour at half brightness; the focused border takes the pressed-button
// text colour.
QString EditStyle(const GVar& g) {
    return QStringLiteral("QLineEdit{background:black;color:rgb(200,200,200);border:1px solid %1;padding:0 3px;}"
                          "QLineEdit:focus{border-color:%2;}")
        .arg(ToQColor(g.clrTxt).darker(200).name(), ToQColor(g.clrBtnTxtDn).name());
}

// The program's own file name: a chosen executable's path loses its folder.
QString ProgramName(const QString& chosen) { return QFileInfo(chosen).fileName(); }

}  // namespace

// The sound playing when the dialog opens is kept, so OnExit can bring it back after a preview.
CDrvSetDlg::CDrvSetDlg(CQuobelDlg& wnd, QWidget* parent) : CSkinDlg(wnd.Skin(), parent), m_wnd(wnd) {
    setModal(true);
    setWindowTitle(m_ctx.Text("tc_ms16"));
    m_szSoundBefore = wnd.PlayingSound();
}

bool CDrvSetDlg::Init() {
    // Without the background picture Init fails and nothing else is built.
    if (!InitSkinned(QStringLiteral("pickfundlg.png"))) return false;
    const QImage bkg = Background();
    setFont(DialogFont(14, 400));
    const GVar& g = *m_ctx.gvar;
    const int w = bkg.width();
    const int h = bkg.height();

    m_pExit = MakeExitButton();
    if (m_pExit) connect(m_pExit, &QAbstractButton::clicked, this, &CDrvSetDlg::OnExit);

    m_pSound = new QLineEdit(this);
    m_pSound->setObjectName("sound");  // id 4384
    m_pSound->setGeometry(kEditLeft, kEditTop, kEditWidth, kEditHeight);
    m_pSound->setMaxLength(kMaxPathChars - 1);
    m_pSound->setStyleSheet(EditStyle(g));
    const QRect edit = m_pSound->geometry();

    // The browse button sits 10 to the right of the edit's last pixel, on the edit's top.
    m_pBrowse = CPngBtn::Create(m_ctx, this, bkg, {edit.right() + 1 + 10, edit.top()}, "dot_nr.png", "dot_ov.png",
                                "dot_nr.png", CPngBtn::kPush, false, {});
    if (m_pBrowse) connect(m_pBrowse, &QAbstractButton::clicked, this, &CDrvSetDlg::OnBrowse);

    m_pCheck = CPngBtn::Create(m_ctx, this, bkg, {edit.left(), edit.bottom() + 1 + 10}, "check_nr.png",
                               "check_ov.png", "check_dn.png", CPngBtn::kCheck, false, {});
    // Example: an edit at top 70, 20 high, ends at 89, so the check button sits at 100. Without it
    // the rows below start at 111, as if it were 11 high.
    int below_check = edit.bottom() + 1 + 10 + 11;
    if (m_pCheck) {
        m_pCheck->SetAutoToggle(true);
        below_check = m_pCheck->geometry().bottom() + 1;
        connect(m_pCheck, &QAbstractButton::clicked, this, &CDrvSetDlg::OnCheck);
    }

    // Beside the sound switch: read the devices back when they arrive or the machine resumes.
    if (m_pCheck) {
        // The verify switch is made only when the sound switch exists, on the same row in the
        // right column.
        m_pVerify = CPngBtn::Create(m_ctx, this, bkg, {kProgramLeft, m_pCheck->geometry().top()}, "check_nr.png",
                                    "check_ov.png", "check_dn.png", CPngBtn::kCheck, false, {});
    }
    if (m_pVerify) {
        m_pVerify->SetAutoToggle(true);
        m_pVerify->SetChecked(g.bVerifyOnArrival != 0);
    }

    const auto combo = [&](int top) {
        CComboBtn* c = CComboBtn::Create(m_ctx, this, bkg, {edit.left(), top}, "combo_nr.png", "combo_ov.png",
                                         "combo_nr.png");
        return c;
    };
    // Each combo row starts kRowGap below the row above: 111 + 50 gives 161. Without a language
    // combo, 25 is taken as its height.
    const int lang_top = below_check + kRowGap;
    m_pLang = combo(lang_top);
    const int skin_top = (m_pLang ? m_pLang->geometry().bottom() + 1 : lang_top + 25) + kRowGap;
    m_pSkin = combo(skin_top);
    // Adds at most count entries and never goes past the table's size; each entry carries its
    // index as its value. The current index is selected when it is non-negative, and a combo with
    // count 0 is hidden.
    const auto fill = [](CComboBtn* c, const auto& table, int count, int selected) {
        if (!c) return;
        for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) {
            c->AddItem(0, QString::fromStdString(table[static_cast<std::size_t>(i)].szName),
                       static_cast<std::uint32_t>(i));
        }
        if (selected >= 0) (void)c->SelectValue(static_cast<std::uint32_t>(selected));
        c->setVisible(count > 0);
    };
    fill(m_pLang, g.LangTable, g.nLangNum, g.nLangIndex);
    fill(m_pSkin, g.SkinsTable, g.nSkinsNum, g.nSkinsIndex);
    if (m_pLang) connect(m_pLang, &CComboBtn::Command, this, &CDrvSetDlg::OnLanguage);
    if (m_pSkin) connect(m_pSkin, &CComboBtn::Command, this, &CDrvSetDlg::OnSkin);

    m_pProgram = new QLineEdit(this);
    m_pProgram->setObjectName("program");
    // Centred on the 25-high language row: (25 - 20) / 2 puts it 2 below the row's top.
    m_pProgram->setGeometry(kProgramLeft, lang_top + (25 - kEditHeight) / 2, kProgramWidth, kEditHeight);
    m_pProgram->setMaxLength(kMaxPathChars - 1);
    m_pProgram->setStyleSheet(EditStyle(g));
    const QRect prog = m_pProgram->geometry();
    // The lighting SDK server, on the skin row of the right column.
    m_pSdk = CPngBtn::Create(m_ctx, this, bkg, {kProgramLeft, skin_top + 7}, "check_nr.png", "check_ov.png",
                             "check_dn.png", CPngBtn::kCheck, false, {});
    if (m_pSdk) {
        m_pSdk->SetAutoToggle(true);
        m_pSdk->setAccessibleName(QStringLiteral("OpenRGB SDK"));
    }
    m_pProgramBrowse = CPngBtn::Create(m_ctx, this, bkg, {prog.right() + 1 + 10, prog.top()}, "dot_nr.png",
                                       "dot_ov.png", "dot_nr.png", CPngBtn::kPush, false, {});
    if (m_pProgramBrowse) connect(m_pProgramBrowse, &QAbstractButton::clicked, this, &CDrvSetDlg::OnProgramBrowse);

    // The two share the profile's field: what the user puts into one empties the other.
    connect(m_pSound, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.isEmpty()) m_pProgram->clear();
    });
    connect(m_pProgram, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.isEmpty()) m_pSound->clear();
    });

    // Cancel is built hidden; it runs OnExit like the exit button, and OnLanguage still updates
    // its caption.
    m_pCancel = CPngBtn::Create(m_ctx, this, bkg, {w - 122, h - 42}, "button3_nr.png", "button3_ov.png",
                                "button3_nr.png", CPngBtn::kPush, false, m_ctx.Text("tc_cancel"));
    if (m_pCancel) {
        m_pCancel->hide();
        connect(m_pCancel, &QAbstractButton::clicked, this, &CDrvSetDlg::OnExit);
    }
    const int cancel_left = w - 122;
    // OK sits 10 to the left of Cancel's spot: left w - 122 - 10 - 92, top h - 42, the same top as
    // Cancel.
    m_pOk = CPngBtn::Create(m_ctx, this, bkg, {cancel_left - 10 - 92, h - 15 - 27}, "button3_nr.png",
                            "button3_ov.png", "button3_nr.png", CPngBtn::kPush, false, m_ctx.Text("tc_ok"));
    if (m_pOk) connect(m_pOk, &QAbstractButton::clicked, this, &CDrvSetDlg::OnOk);

    // Named again when the language chosen here is taken at once.
    const auto browse = [this](const char* what) {
        // Each call gives a function that builds "what: browse" from the texts of the moment, so
        // the name follows a language change.
        return [this, what] { return QStringLiteral("%1: %2").arg(m_ctx.Text(what), m_ctx.Text("tc_browse")); };
    };
    NameControl(m_pSound, m_ctx, "tc_msg29");
    NameControl(m_pBrowse, browse("tc_msg29"));
    NameControl(m_pCheck, m_ctx, "tc_msg30");
    NameControl(m_pLang, m_ctx, "tc_msg27");
    NameControl(m_pSkin, m_ctx, "tc_msg28");
    NameControl(m_pProgram, m_ctx, "tc_link");
    NameControl(m_pProgramBrowse, browse("tc_link"));
    NameControl(m_pVerify, m_ctx, "tc_verify");

    // The ground of this dialog under its controls too.
    QImage ground = bkg;
    {
        // The ground is painted onto a copy of the picture, which becomes the dialog's background
        // and is handed to each button that exists.
        QPainter p(&ground);
        PaintGround(p);
    }
    SetBackground(ground, g.clrMaskMsg);
    for (CPngBtn* b : Buttons()) {
        if (b) b->SetBackground(ground);
    }

    if (const ProfileData* p = m_wnd.CurrentProfile()) {
        const std::string field = FieldToUtf8(p->szSound);
        // The profile field holds either a sound path or a program link; only a sound path goes
        // into the sound edit.
        if (IsSoundPath(field)) m_pSound->setText(QString::fromStdString(field));
        m_pProgram->setText(QString::fromStdString(LinkedProgram(*p)));
        if (m_pCheck) m_pCheck->SetChecked(g.bPlaySound != 0);
    }
    // The SDK switch shows whether a server port is set.
    if (m_pSdk) m_pSdk->SetChecked(m_wnd.SdkServerPort() != 0);
    return true;
}

void CDrvSetDlg::Label(QPainter& p, const QWidget* above, const char* text_id) const {
    // A missing or hidden control gets no caption, so a hidden combo loses its label too. The
    // caption is drawn 21 above the control, 19 high.
    if (!above || above->isHidden()) return;
    const QRect r = above->geometry();
    const int width = above == m_pProgram ? kProgramLabelWidth : kLabelWidth;
    // The program field is less high than the combo beside it: its label lines up with the combo's.
    const int top = above == m_pProgram && m_pLang ? m_pLang->geometry().top() - 21 : r.top() - 21;
    (void)DrawCaption(p, QRect(r.left(), top, width, 19), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      m_ctx.Text(text_id));
}

// The shared dialog picture carries the panels of the function picker; they are painted
// over with the ground of each row, and panels around this dialog's own groups drawn in
// the picture's own panel colours.
void CDrvSetDlg::PaintGround(QPainter& p) const {
    const QImage& bkg = m_imgBkg;
    // Colours are sampled from the picture: the fill at (80,200) and the border at (20,200).
    // Pictures narrower than 200 are left unpainted.
    if (!m_pSound || !m_pOk || bkg.width() < 200) return;
    constexpr int kSide = 10;
    const QColor fill = bkg.pixelColor(80, 200);
    const QColor border = bkg.pixelColor(20, 200);
    const int top = m_pSound->geometry().top() - 25;
    const int bottom = m_pOk->geometry().top() - 8;
    // Each pixel row from top to bottom, inside a margin of 10 on each side, is overwritten with
    // the picture's own pixel at x = 10, which wipes out what the picture drew there.
    for (int y = std::max(top, 0); y < std::min(bottom, bkg.height()); ++y) {
        p.fillRect(QRect(kSide, y, bkg.width() - 2 * kSide, 1), bkg.pixelColor(kSide, y));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    const auto panel = [&](int y0, int y1) {
        // The half-unit offset puts the 1-wide antialiased border on pixel centres.
        p.drawRoundedRect(QRectF(24.5, y0 + 0.5, bkg.width() - 49, y1 - y0), 8, 8);
    };
    const int sound_bottom = m_pCheck ? m_pCheck->geometry().bottom() + 1 : m_pSound->geometry().bottom() + 1;
    panel(top + 2, sound_bottom + 9);
    // The second panel runs from the first visible combo (or the program edit) down past whichever
    // is lower, the last combo or the program edit.
    const QWidget* last = m_pSkin && !m_pSkin->isHidden() ? static_cast<const QWidget*>(m_pSkin) : m_pLang;
    const QWidget* first = m_pLang && !m_pLang->isHidden() ? static_cast<const QWidget*>(m_pLang) : m_pProgram;
    if (first && last) {
        const int y0 = first->geometry().top() - 25;
        const int y1 = std::max(last->geometry().bottom(), m_pProgram->geometry().bottom()) + 11;
        panel(y0, y1);
    }
    p.restore();
}

void CDrvSetDlg::paintEvent(QPaintEvent* event) {
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(font());
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    if (m_pExit) {
        // The dialog's name in the title band, beside the exit button.
        p.save();
        p.setFont(DialogFont(15, 600));
        // The band is twice the exit button's centre height, so the title is centred on that
        // button.
        const QRect band(20, 0, m_pExit->geometry().left() - 30, m_pExit->geometry().center().y() * 2);
        (void)DrawCaption(p, band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_ctx.Text("tc_ms16"));
        p.restore();
    }
    Label(p, m_pSound, "tc_msg29");
    Label(p, m_pLang, "tc_msg27");
    Label(p, m_pSkin, "tc_msg28");
    Label(p, m_pProgram, "tc_link");
    if (m_pCheck) {
        const QRect c = m_pCheck->geometry();
        (void)DrawCaption(p, QRect(c.right() + 1 + 8, c.top() - 4, kLabelWidth, c.height() + 8),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_ctx.Text("tc_msg30"));
    }
    if (m_pSdk) {
        // The protocol's name and the address it is served on read the same in every language.
        const QRect c = m_pSdk->geometry();
        // Drawn with drawText rather than from the text table, and cut with an ellipsis at the
        // label width.
        p.drawText(QRect(c.right() + 1 + 8, c.top() - 4, kProgramLabelWidth, c.height() + 8),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(QStringLiteral("OpenRGB SDK  127.0.0.1"), Qt::ElideRight,
                                              kProgramLabelWidth));
    }
    if (m_pVerify) {
        const QRect c = m_pVerify->geometry();
        // The width runs to 30 short of the picture's right edge. The full text becomes a tooltip
        // only when DrawCaption returns false.
        const int width = m_imgBkg.width() - (c.right() + 1 + 8) - 30;
        const QString text = m_ctx.Text("tc_verify");
        const bool whole = DrawCaption(p, QRect(c.right() + 1 + 8, c.top() - 4, width, c.height() + 8),
                                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        m_pVerify->setToolTip(whole ? QString() : text);
    }
}

void CDrvSetDlg::OnBrowse() {
    CSkinMenu::DestroyMenuEx();
    // The chooser opens in the folder of the current sound, or with no folder when the edit is
    // empty.
    const QString dir = m_pSound->text().isEmpty() ? QString() : QFileInfo(m_pSound->text()).absolutePath();
    const QString path =
        m_wnd.Modal().OpenFileName(this, m_ctx.Text("tc_msg29"), dir, QStringLiteral("wav (*.wav)"));
    if (path.isEmpty()) return;
    m_pSound->setText(path);
    m_pProgram->clear();
    // A picked sound turns playing on through OnCheck, which also starts the preview.
    if (m_pCheck && !m_pCheck->IsChecked()) {
        m_pCheck->SetChecked(true);
        OnCheck();
    }
}

void CDrvSetDlg::OnProgramBrowse() {
    CSkinMenu::DestroyMenuEx();
    const QString path = m_wnd.Modal().OpenFileName(this, m_ctx.Text("tc_link"), QString(), QString());
    if (path.isEmpty()) return;
    // Only the file name is kept: C:/Apps/tool.exe becomes tool.exe.
    m_pProgram->setText(ProgramName(path));
    m_pSound->clear();
}

void CDrvSetDlg::OnCheck() {
    // Any toggle counts as a preview, so OnExit will bring back the earlier sound. When checked,
    // the sound plays in a loop only if the edit names an existing file; when unchecked, it stops.
    m_bPreviewed = true;
    if (!m_pCheck || !m_pCheck->IsChecked()) {
        m_wnd.StopSound();
        return;
    }
    const QFileInfo file(m_pSound->text());
    if (!m_pSound->text().isEmpty() && file.isFile()) m_wnd.PlayLoopingSound(file.absoluteFilePath());
}

void CDrvSetDlg::OnLanguage() {
    // A negative value means nothing is selected, so nothing changes.
    if (!m_pLang || m_pLang->SelectedValue() < 0) return;
    const auto index = static_cast<std::int32_t>(m_pLang->SelectedValue());
    // The config changes at once; only the OK and Cancel captions and the title are set again
    // here, and update redraws the painted labels.
    m_wnd.ChangeConfig([index](Config& c) { c.gVar.nLangIndex = index; });
    m_wnd.ReloadLanguage();
    if (m_pOk) m_pOk->SetCaption(m_ctx.Text("tc_ok"));
    if (m_pCancel) m_pCancel->SetCaption(m_ctx.Text("tc_cancel"));
    setWindowTitle(m_ctx.Text("tc_ms16"));
    update();
}

void CDrvSetDlg::OnSkin() {
    if (!m_pSkin || m_pSkin->SelectedValue() < 0) return;
    const auto index = static_cast<std::int32_t>(m_pSkin->SelectedValue());
    const std::int32_t before = m_wnd.Cfg().gVar.nSkinsIndex;
    m_wnd.ChangeConfig([index](Config& c) { c.gVar.nSkinsIndex = index; });
    if (!m_wnd.ReloadSkin()) {
        // A skin without the window's background would blank it: the old one stays.
        m_wnd.ChangeConfig([before](Config& c) { c.gVar.nSkinsIndex = before; });
        (void)m_pSkin->SelectValue(static_cast<std::uint32_t>(before));
        (void)m_wnd.Modal().Info(m_wnd.Skin(), this, QStringLiteral("Load skins failed."));
        return;
    }
    SkinControls();
    update();
}

// The controls' pictures come from the selected skin folder.
void CDrvSetDlg::SkinControls() {
    // Each button that exists reloads its pictures from the skin now selected.
    for (CPngBtn* b : Buttons()) {
        if (b) b->ReloadPictures();
    }
}

std::array<CPngBtn*, 10> CDrvSetDlg::Buttons() const {
    // Entries are null for controls that could not be created.
    return {m_pExit, m_pBrowse, m_pProgramBrowse, m_pCheck, m_pVerify, m_pSdk, m_pLang, m_pSkin, m_pOk, m_pCancel};
}

bool CDrvSetDlg::StoreProfileField() {
    ProfileData* p = m_wnd.CurrentProfile();
    // A sound is stored only if it is an existing file and SetSoundPath accepts it; a program is
    // stored only if LinkProgram accepts its trimmed name. Either failure shows a message and
    // keeps the dialog open.
    const QString sound = m_pSound->text().left(kMaxPathChars);
    const QString program = m_pProgram->text().trimmed();
    if (!sound.isEmpty()) {
        const QFileInfo file(sound);
        // Stored absolute: a field without a folder would name a program.
        if (!file.isFile() || !SetSoundPath(*p, file.absoluteFilePath().toStdString())) {
            (void)m_wnd.Modal().Info(m_ctx, this, QStringLiteral("Invalid File Path."));
            return false;
        }
        return true;
    }
    if (!program.isEmpty()) {
        if (!LinkProgram(*p, program.toStdString())) {
            (void)m_wnd.Modal().Info(m_ctx, this, QStringLiteral("Invalid Program Name."));
            return false;
        }
        LogPrint("profile 0x%x linked to %s", p->dwProfileID, qPrintable(program));
        return true;
    }
    // Both empty: a sound stays (an empty edit keeps it), a program link is undone.
    if (!LinkedProgram(*p).empty()) (void)LinkProgram(*p, {});
    return true;
}

void CDrvSetDlg::WriteLangIni() {
    const Config& cfg = m_wnd.Cfg();
    const GVar& g = cfg.gVar;
    const std::string path = cfg.szDataPath + "lang.ini";
    // Each option is written only when it differs. Language and skin are compared with the file's
    // values, defaulting to 0, and are written together. Play and verify are compared with the
    // config and updated there too. SDK is compared with whether a port is set and switched
    // through m_wnd. The file is saved only after a change, and a failed save is only logged.
    IniFile ini = IniFile::Load(path);
    bool changed = false;
    if (ini.GetInt(kOpt, "LangIndex", 0) != g.nLangIndex || ini.GetInt(kOpt, "SkinsIndex", 0) != g.nSkinsIndex) {
        ini.Set(kOpt, "LangIndex", std::to_string(g.nLangIndex));
        ini.Set(kOpt, "SkinsIndex", std::to_string(g.nSkinsIndex));
        changed = true;
    }
    const std::int32_t play = m_pCheck && m_pCheck->IsChecked() ? 1 : 0;
    if (play != g.bPlaySound) {
        m_wnd.ChangeConfig([play](Config& c) { c.gVar.bPlaySound = play; });
        ini.Set(kOpt, "PlaySound", std::to_string(play));
        changed = true;
    }
    const bool sdk = m_pSdk && m_pSdk->IsChecked();
    if (m_pSdk && sdk != (m_wnd.SdkServerPort() != 0)) {
        m_wnd.SetSdkServer(sdk);
        ini.Set(kOpt, "SdkServer", sdk ? "1" : "0");
        changed = true;
    }
    const std::int32_t verify = m_pVerify && m_pVerify->IsChecked() ? 1 : 0;
    if (m_pVerify && verify != g.bVerifyOnArrival) {
        m_wnd.ChangeConfig([verify](Config& c) { c.gVar.bVerifyOnArrival = verify; });
        ini.Set(kOpt, "VerifyOnArrival", std::to_string(verify));
        changed = true;
    }
    if (changed && !ini.Save(path)) LogPrint("WritePrivateProfileString %s failed", path.c_str());
}

void CDrvSetDlg::OnOk() {
    CSkinMenu::DestroyMenuEx();
    // With no current profile, OK does nothing and the dialog stays open.
    if (!m_wnd.CurrentProfile()) return;
    // A rejected profile field stops before lang.ini is touched.
    if (!StoreProfileField()) return;
    WriteLangIni();
    done(1);
}

void CDrvSetDlg::OnExit() {
    CSkinMenu::DestroyMenuEx();
    // A preview started or stopped here does not outlive the dialog.
    if (m_bPreviewed) {
        // A language or skin chosen here stays applied, but lang.ini is left unwritten.
        m_wnd.StopSound();
        if (!m_szSoundBefore.isEmpty()) m_wnd.PlayLoopingSound(m_szSoundBefore);
    }
    done(2);
}

}  // namespace quobel
