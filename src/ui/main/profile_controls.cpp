/*
 * Runs the profile combo, the add, delete and more buttons and their menus against the window's
 * profile list. Each click first destroys any open skin menu, then opens a menu or runs an
 * operation. Menu choices come back through OnMenuCmd, which tells the two menus apart by their
 * user value. Operations that show a modal pause the window's preview and resume it on each path
 * out. Add, delete and import end in TakeNewProfile, which selects a profile and saves the profile
 * files; rename saves the files and redraws the combo caption.
 */
#include "ui/main/profile_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <vector>

#include "base/log.h"
#include "base/utf16.h"
#include "macro/macro_folder.h"
#include "profile/profile_backup.h"
#include "profile/profile_defaults.h"
#include "profile/profile_store.h"
#include "ui/main/quobel_dlg.h"
#include "ui/modals.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

namespace {

constexpr const char* kBackupExt = ".bk";
// What a profile record keeps of a name.
constexpr std::size_t kNameUnits = std::size(ProfileData{}.szName) - 1;

QString NameOf(const ProfileData& p) { return QString::fromStdU16String(std::u16string(FieldView(p.szName))); }

// A menu the screen pushed up over its button opens above the button instead.
CSkinMenu* KeepClearOf(CSkinMenu* menu, const QWidget& button) {
    if (!menu) return nullptr;
    // The button's rectangle in global coordinates, compared with the menu's geometry below.
    const QRect b(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QScreen* screen = button.screen();
    const int top = screen ? screen->availableGeometry().top() : 0;
    // The menu moves only when it covers the button and fits above it within the screen's
    // available area. For example, a button at y=700 and a 300-high menu move the menu to y=400
    // when the area starts at 0. Without a screen, the top is taken as 0.
    if (menu->geometry().intersects(b) && b.top() - menu->height() >= top) {
        menu->move(b.left(), b.top() - menu->height());
    }
    return menu;
}

}  // namespace

CProfileControls::CProfileControls(CQuobelDlg& wnd, IdGenerator& ids) : QObject(&wnd), m_wnd(wnd), m_ids(ids) {}

QString CProfileControls::Text(const char* id) const { return m_wnd.Skin().Text(id); }

void CProfileControls::Info(const QString& text, MsgSign sign) {
    (void)m_wnd.Modal().Info(m_wnd.Skin(), &m_wnd, text, sign);
}

void CProfileControls::Connect(CComboBtn* combo, CPngBtn* add, CPngBtn* del, CPngBtn* more) {
    m_pCombo = combo;
    m_pMore = more;
    // Each click destroys any open menu first. The value fn returns, a menu or nothing, is
    // dropped.
    const auto on = [this](QAbstractButton* b, auto fn) {
        if (!b) return;
        connect(b, &QAbstractButton::clicked, this, [this, fn] {
            CSkinMenu::DestroyMenuEx();
            (void)(this->*fn)();
        });
    };
    on(combo, &CProfileControls::OpenProfileMenu);
    on(add, &CProfileControls::Add);
    on(del, &CProfileControls::Delete);
    on(more, &CProfileControls::OpenMoreMenu);
}

void CProfileControls::ShowCurrent() {
    const ProfileData* cur = m_wnd.Profiles().Current();
    // Set to 0 when there is no current profile; OnMenuCmd compares the chosen id with this one to
    // ignore choosing the profile already shown.
    m_shownId = cur ? cur->dwProfileID : 0;
    // The combo's own list stays empty: its menu is the window's profile menu.
    if (m_pCombo) m_pCombo->SetCaption(cur ? NameOf(*cur) : QString(), 10);
}

CSkinMenu* CProfileControls::OpenProfileMenu() {
    if (!m_pCombo) return nullptr;
    std::vector<MenuItemEx> items;
    for (const ProfileData& p : m_wnd.Profiles()) {
        // At most kMaxMenuProfiles (50) entries; profiles after that are not listed. Each item's
        // command is the profile id cast to int32, which OnMenuCmd casts back to uint32.
        if (static_cast<int>(items.size()) == kMaxMenuProfiles) break;
        items.push_back(MenuItemEx::Make(MenuItemEx::kTopLevel, static_cast<std::int32_t>(p.dwProfileID),
                                         FieldToUtf8(p.szName)));
    }
    // The menu opens at the combo's lower-left corner and is moved above it by KeepClearOf if it
    // would cover it.
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&m_wnd, MenuStyle::OfSkin(m_wnd.Skin(), kProfileMenuWidth),
                                              m_pCombo->mapToGlobal(QPoint(0, m_pCombo->height())), kProfileMenu,
                                              items);
    if (menu) connect(menu, &CSkinMenu::MenuCmd, this, &CProfileControls::OnMenuCmd);
    return KeepClearOf(menu, *m_pCombo);
}

CSkinMenu* CProfileControls::OpenMoreMenu() {
    if (!m_pMore) return nullptr;
    const std::vector<MenuItemEx> items = {
        MenuItemEx::Make(MenuItemEx::kTopLevel, kCmdExport, Text("tc_msg4").toStdString()),
        MenuItemEx::Make(MenuItemEx::kTopLevel, kCmdImport, Text("tc_msg5").toStdString()),
        MenuItemEx::Make(MenuItemEx::kTopLevel, kCmdRename, Text("tc_macro_msg20").toStdString()),
    };
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&m_wnd, MenuStyle::OfSkin(m_wnd.Skin(), kMoreMenuWidth),
                                              m_pMore->mapToGlobal(QPoint(0, m_pMore->height())), kMoreMenu, items);
    if (menu) connect(menu, &CSkinMenu::MenuCmd, this, &CProfileControls::OnMenuCmd);
    return KeepClearOf(menu, *m_pMore);
}

void CProfileControls::OnMenuCmd(int cmd, std::intptr_t menu) {
    // Destroyed on every command, whichever menu sent it.
    CSkinMenu::DestroyMenuEx();
    if (menu == kProfileMenu) {
        const auto id = static_cast<std::uint32_t>(cmd);
        // Only chosen: curid.dct keeps naming the profile the devices were given,
        // until an apply or a profile operation writes it.
        if (id != m_shownId && m_wnd.Profiles().Find(id)) m_wnd.SelectProfile(id);
        return;
    }
    if (menu != kMoreMenu) return;
    switch (cmd) {
        case kCmdExport: Export(); break;
        case kCmdImport: Import(); break;
        case kCmdRename: Rename(); break;
        default: break;
    }
}

std::optional<QString> CProfileControls::AskName() {
    QString text;
    // Only a result of 1 from AskText counts as confirmed; any other result cancels.
    if (m_wnd.Modal().AskText(m_wnd.Skin(), &m_wnd, Text("tc_msg3"), &text) != 1) return std::nullopt;
    // A blank name could not be told apart in the menu, nor give a backup file name.
    if (text.trimmed().isEmpty()) return std::nullopt;
    // Cut to kNameUnits UTF-16 units, the record's field size minus one. The blank check uses the
    // trimmed text, but the stored name keeps its spaces.
    return QString::fromStdString(CutToUtf16Units(text.toStdString(), kNameUnits));
}

void CProfileControls::TakeNewProfile(std::uint32_t id) {
    m_wnd.SelectProfile(id);
    m_wnd.SaveProfileFiles();
}

void CProfileControls::Add() {
    m_wnd.PausePreview(true);
    CProList& list = m_wnd.Profiles();
    // The store keeps 20 profiles; one more would be lost at the next start.
    if (list.Full()) {
        Info(QString::fromLatin1(kTooManyProfilesText), MsgSign::kWarning);
    } else if (const std::optional<QString> name = AskName()) {
        ProfileData p;
        const Config& cfg = m_wnd.Cfg();
        // The predicate lets CreateProfile tell which ids the list already holds.
        CreateProfile(p, PartsOf(cfg), name->toStdString(), cfg, m_ids,
                      [&list](std::uint32_t id) { return list.Find(id) != nullptr; });
        // The new profile is added, then selected and saved through TakeNewProfile.
        TakeNewProfile(list.AddProfile(p)->dwProfileID);
    }
    m_wnd.PausePreview(false);
}

void CProfileControls::Delete() {
    m_wnd.PausePreview(true);
    CProList& list = m_wnd.Profiles();
    // At least one profile must remain, so with one or none only a warning is shown.
    if (list.Count() <= 1) {
        Info(Text("tc_msg8"), MsgSign::kWarning);
    } else if (m_wnd.Modal().Info(m_wnd.Skin(), &m_wnd, Text("tc_msg6"), MsgSign::kQuestion) == 1) {
        if (const ProfileData* cur = list.Current()) list.RemoveProfile(cur->dwProfileID);
        // After the removal, the first profile in the list becomes current and is saved with the
        // list.
        if (const ProfileData* first = list.FirstProfile()) TakeNewProfile(first->dwProfileID);
    }
    m_wnd.PausePreview(false);
}

void CProfileControls::Rename() {
    ProfileData* cur = m_wnd.Profiles().Current();
    if (!cur) return;
    m_wnd.PausePreview(true);
    if (const std::optional<QString> name = AskName()) {
        // The name is written into the current record in place, then the combo is redrawn and the
        // files saved.
        SetField(cur->szName, name->toStdU16String());
        ShowCurrent();
        m_wnd.SaveProfileFiles();
    }
    m_wnd.PausePreview(false);
}

// Falls back to the home folder until a file dialog has returned a path.
QString CProfileControls::DialogFolder() const { return m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder; }

void CProfileControls::RememberFolder(const QString& file) { m_lastFolder = QFileInfo(file).absolutePath(); }

void CProfileControls::Export() {
    const ProfileData* cur = m_wnd.Profiles().Current();
    if (!cur) return;
    m_wnd.PausePreview(true);
    // A '/' in the name would make the proposal a path into another folder.
    const QString proposed = QString::fromStdString(ProposedBackupName(*cur)).replace(QLatin1Char('/'), QLatin1Char('_'));
    QString path = m_wnd.Modal().SaveFileName(&m_wnd, Text("tc_msg4"), QDir(DialogFolder()).filePath(proposed),
                                              QString::fromLatin1(kBackupFilter));
    if (!path.isEmpty()) {
        // A name without an extension gets .bk; a name with some other extension keeps it.
        if (QFileInfo(path).suffix().isEmpty()) path += QLatin1String(kBackupExt);
        RememberFolder(path);
        if (!ExportProfile(path.toStdString(), *cur, m_wnd.Macros())) Info(QString::fromLatin1(kCreateBackupFailedText), MsgSign::kError);
    }
    m_wnd.PausePreview(false);
}

void CProfileControls::Import() {
    // Without a current profile, nothing happens, and the preview is not paused.
    if (!m_wnd.Profiles().Current()) return;
    m_wnd.PausePreview(true);
    CProList& list = m_wnd.Profiles();
    // Checked before asking for a file. This early return resumes the preview itself.
    if (list.Full()) {
        Info(QString::fromLatin1(kTooManyProfilesText), MsgSign::kWarning);
        m_wnd.PausePreview(false);
        return;
    }
    const QString path = m_wnd.Modal().OpenFileName(&m_wnd, Text("tc_msg5"), DialogFolder(),
                                                    QString::fromLatin1(kBackupFilter));
    if (!path.isEmpty()) {
        RememberFolder(path);
        // The same id predicate as in Add is passed. Macros from the backup go to the macro folder
        // derived from the data path.
        const BackupImport r =
            ImportBackupFile(path.toStdString(), m_wnd.Macros(), MacroFolderOf(m_wnd.Cfg().szDataPath), m_ids,
                             [&list](std::uint32_t id) { return list.Find(id) != nullptr; });
        // With no profile, the error text from the import is shown as it is and nothing is added.
        if (!r.profile) {
            Info(QString::fromStdString(r.error), MsgSign::kError);
        } else {
            LogPrint("Import profile %s: %d macros saved", path.toStdString().c_str(), r.macros_saved);
            TakeNewProfile(list.AddProfile(*r.profile)->dwProfileID);
        }
    }
    m_wnd.PausePreview(false);
}

}  // namespace quobel
