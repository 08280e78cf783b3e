// The macro editor's context menus and the commands on macro files and groups.

#include <QCursor>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/log.h"
#include "base/utf16.h"
#include "macro/macro_file.h"
#include "macro/macro_folder.h"
#include "ui/macro/macro_dlg.h"
#include "ui/macro/macro_tree_view.h"
#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace fs = std::filesystem;

namespace {

// Width handed to ShowMenu for every context menu that OpenMenu builds.
constexpr int kTreeMenuWidth = 179;
// Typed names and imported file names are both cut to this many UTF-16 units before the duplicate
// check, so two names that differ only after the 39th unit count as the same.
constexpr std::size_t kMaxNameUnits = 39;
// Qt's form of the chooser filter "mck(*.mck)|*.mck|".
constexpr const char* kMckFilter = "mck (*.mck)";
// Used to name a macro's file from its caption, added to export targets that have no suffix, and
// added to the new name in Rename.
constexpr const char* kMckExt = ".mck";

// The order the entries appear in.
constexpr std::array<int, 10> kMenuOrder{CMacroDlg::kCmdNewMacro,    CMacroDlg::kCmdNewGroup,
                                         CMacroDlg::kCmdExportMacro, CMacroDlg::kCmdImportMacro,
                                         CMacroDlg::kCmdRename,      CMacroDlg::kCmdChangeEvent,
                                         CMacroDlg::kCmdDelete,      CMacroDlg::kCmdDeleteEvent,
                                         CMacroDlg::kCmdImportGroup, CMacroDlg::kCmdExportGroup};

// Maps a command to the text id of its menu caption. Both delete commands share one caption, and
// an unknown command gives an empty id.
const char* CaptionOf(int cmd) {
    switch (cmd) {
    case CMacroDlg::kCmdNewMacro: return "tc_macro_msg5";
    case CMacroDlg::kCmdNewGroup: return "tc_macro_msg6";
    case CMacroDlg::kCmdDelete: return "tc_macro_msg10";
    case CMacroDlg::kCmdExportMacro: return "tc_macro_msg4";
    case CMacroDlg::kCmdImportMacro: return "tc_macro_msg3";
    case CMacroDlg::kCmdRename: return "tc_macro_msg20";
    case CMacroDlg::kCmdChangeEvent: return "tc_macro_msg7";
    case CMacroDlg::kCmdImportGroup: return "tc_macro_msg21";
    case CMacroDlg::kCmdExportGroup: return "tc_macro_msg22";
    case CMacroDlg::kCmdDeleteEvent: return "tc_macro_msg10";
    default: return "";
    }
}

// Turns a Qt path into the UTF-8 std::string that the filesystem calls here take.
std::string ToPath(const QString& s) { return s.toStdString(); }

// Tells whether inner lies at or below outer. Both paths are made canonical as far as they exist,
// then inner is expressed relative to outer. Example: inner /m/a/b and outer /m/a give b, so true;
// inner /m gives .., so false; equal paths give ".", so true; paths with no common root give an
// empty path, so false.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    const fs::path b = fs::weakly_canonical(outer, ec);
    const auto rel = a.lexically_relative(b);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

// ---- context menus --------------------------------------------------------------------

void CMacroDlg::OnTreeRClick(int id, TreeItem* item) {
    // Every right-click is dropped while RefuseWhileRecording returns true.
    if (RefuseWhileRecording()) return;
    // On the event tree only a row can be acted on, so a click on empty space there opens no menu.
    if (id == kEventTreeId) {
        if (!item) return;
        m_pEventTree->SelectItem(item);
        OpenMenu({kCmdChangeEvent, kCmdDeleteEvent});
        return;
    }
    // A click on empty space leaves the shown macro and clears the selection, so every command
    // offered acts at top level. The group commands appear only when m_nMacroDir is nonzero.
    if (!item) {
        LeaveShownMacro();
        m_shownRow = nullptr;
        m_pMacroTree->SelectItem(nullptr);
        ClearEvents();
        if (m_nMacroDir) {
            OpenMenu({kCmdNewMacro, kCmdNewGroup, kCmdImportMacro, kCmdImportGroup, kCmdExportGroup});
        } else {
            OpenMenu({kCmdNewMacro, kCmdImportMacro});
        }
        return;
    }
    // The row is selected and handled as a left click first, so the commands act on it and the
    // events shown belong to it.
    m_pMacroTree->SelectItem(item);
    OnTreeClick(id, item);
    // A group row gets every command except Export Macro, which only a macro row offers.
    if (IsGroupRow(item)) {
        OpenMenu({kCmdNewMacro, kCmdNewGroup, kCmdDelete, kCmdImportMacro, kCmdRename, kCmdImportGroup,
                  kCmdExportGroup});
    } else {
        OpenMenu({kCmdNewMacro, kCmdNewGroup, kCmdDelete, kCmdExportMacro, kCmdImportMacro, kCmdRename,
                  kCmdImportGroup, kCmdExportGroup});
    }
}

// Walks kMenuOrder and keeps only the commands listed in cmds. The caller's order therefore does
// not matter, and a command missing from kMenuOrder never shows. The menu opens 2 to the right of
// the cursor, and each pick comes back through OnMenuCmd.
void CMacroDlg::OpenMenu(const std::vector<int>& cmds) {
    std::vector<MenuItemEx> items;
    for (const int cmd : kMenuOrder) {
        if (std::find(cmds.begin(), cmds.end(), cmd) == cmds.end()) continue;
        items.push_back(MenuItemEx::Make(MenuItemEx::kTopLevel, cmd, Text(CaptionOf(cmd)).toStdString()));
    }
    ShowMenu(items, QCursor::pos() + QPoint(2, 0), kTreeMenuWidth, [this](int cmd) { OnMenuCmd(cmd); });
}

void CMacroDlg::OnMenuCmd(int cmd) {
    // Checked again here because the pick arrives later through the menu's callback, not at the
    // time of the click.
    if (RefuseWhileRecording()) return;
    switch (cmd) {
    case kCmdNewMacro: NewMacro(); break;
    case kCmdNewGroup: NewGroup(); break;
    case kCmdDelete: DeleteSelected(); break;
    case kCmdExportMacro: ExportMacro(); break;
    case kCmdImportMacro: ImportMacro(); break;
    case kCmdRename: Rename(); break;
    case kCmdChangeEvent: ChangeEvent(); break;
    case kCmdDeleteEvent: DeleteEvent(false); break;
    case kCmdImportGroup: ImportGroup(); break;
    case kCmdExportGroup: ExportGroup(); break;
    default: break;
    }
}

// ---- helpers --------------------------------------------------------------------------

TreeItem* CMacroDlg::SelectedGroup() const {
    // Gives the selected row only when it is a group. A selected macro or no selection gives null,
    // which callers pass on as the parent of what they add.
    TreeItem* sel = m_pMacroTree->Selected();
    return IsGroupRow(sel) ? sel : nullptr;
}

// Resolves a row to its file or folder under m_szMacroFolder. A row that cannot be resolved gives
// an empty string, which callers treat as failure.
std::string CMacroDlg::PathOf(const TreeItem* row) const {
    return TreeItem_To_FilePath(*m_view, MacroTreeView::ItemOf(row), m_szMacroFolder).value_or(std::string());
}

// Returns nullopt when the prompt does not return 1, when CleanMacroName rejects the text, or when
// a sibling under parent already has the cut name; the last two cases tell the user first. The
// renamed row is excluded from the clash check, so renaming a row to its own name passes.
std::optional<QString> CMacroDlg::AskName(const char* prompt_id, const TreeItem* parent, const TreeItem* renamed) {
    QString text;
    if (m_host.Modal().AskText(m_ctx, this, Text(prompt_id), &text) != 1) return std::nullopt;
    const std::optional<std::string> clean = CleanMacroName(text.toStdString());
    if (!clean) {
        Info(QStringLiteral("Invalid name."));
        return std::nullopt;
    }
    // The record keeps 39 characters of a name; the file is named like the record.
    const QString name = QString::fromStdString(CutToUtf16Units(*clean, kMaxNameUnits));
    const TreeItem* same = FindChildNamed(*m_pMacroTree, parent, name);
    if (same && same != renamed) {
        Info(Text("tc_macro_msg8"));
        return std::nullopt;
    }
    return name;
}

void CMacroDlg::RemoveMacrosOf(TreeItem* row) {
    // Removes from m_macros the record of each row that MacroRowsIn yields for row, looked up by
    // rec.value. The result of each removal is discarded.
    for (const TreeItem* macro : MacroRowsIn(*m_pMacroTree, row)) (void)m_macros.Remove(macro->rec.value);
}

// ---- commands ---------------------------------------------------------------------------

void CMacroDlg::NewMacro() {
    // The limit is checked before prompting, so the user is never asked for a name that cannot be
    // used.
    if (m_macros.Count() >= kMaxMacros) {
        Info(QString::fromLatin1(kTooManyMacrosText));
        return;
    }
    TreeItem* parent = SelectedGroup();
    const std::optional<QString> name = AskName("tc_macro_msg11", parent);
    if (!name) return;
    // The shown macro is left and the events cleared only after a valid name, so a cancel keeps
    // both.
    LeaveShownMacro();
    ClearEvents();
    // The record is added first, so the row can carry its MacroID.
    const MacroRecord* record = m_macros.Add(NewMacroRecord(name->toStdString(), *m_ids));
    TreeItem* row = m_pMacroTree->AddItem(parent, false, true, QString(), *name, record->MacroID, 0, 0);
    // If the tree refuses the row, the record is taken back out, so the list and the tree stay in
    // step.
    if (!row) {
        (void)m_macros.Remove(record->MacroID);
        return;
    }
    ShowMacro(row);
    MarkChanged(kMacroFlagSettingsChanged | kMacroFlagEventsChanged);
}

void CMacroDlg::NewGroup() {
    TreeItem* parent = SelectedGroup();
    // A cancelled or refused name changes nothing: the macro shown stays shown with its
    // events, so the next edit writes what it shows.
    const std::optional<QString> name = AskName("tc_macro_msg13", parent);
    if (!name) return;
    LeaveShownMacro();
    m_shownRow = nullptr;
    ClearEvents();
    // No folder yet: saving a macro inside it makes one. The new group is selected, so
    // no macro is.
    if (!m_pMacroTree->AddItem(parent, true, true, QString(), *name, 0, 0, 0)) m_pMacroTree->SelectItem(nullptr);
}

void CMacroDlg::DeleteSelected() {
    TreeItem* row = m_pMacroTree->Selected();
    if (!row) return;
    // Only a return of 1 from Info counts as the user's confirmation; anything else cancels.
    if (Info(Text("tc_msg6")) != 1) return;
    // When an in-use test is installed, the delete stops without a message if any macro under the
    // row is in use.
    if (m_inUse) {
        for (const TreeItem* macro : MacroRowsIn(*m_pMacroTree, row)) {
            if (m_inUse(macro->rec.value)) return;
        }
    }
    const std::string path = PathOf(row);
    if (path.empty()) {
        Info(QStringLiteral("Get file path failed."));
        return;
    }
    // The files go first: a failure leaves the tree and the list as they were.
    std::error_code ec;
    if (IsGroupRow(row)) {
        // A group folder that does not exist (a group never saved) is only dropped from the tree.
        // When DeleteFolderTree fails, fs::remove is tried once more; its error code is the one
        // shown, or EIO if it gave none.
        if (fs::exists(path, ec) && !DeleteFolderTree(path)) {
            std::error_code why;
            fs::remove(path, why);
            Info(QStringLiteral("Remove Directory failed, err = %1.").arg(why ? why.value() : EIO));
            return;
        }
    } else if (!fs::remove(path, ec) && ec && ec != std::errc::no_such_file_or_directory) {
        LogPrint("DeleteFile %s, err=%d", path.c_str(), ec.value());
        Info(QStringLiteral("Delete File failed, err = %1.").arg(ec.value()));
        return;
    }
    // m_shownRow is cleared before the rows are deleted, so it never points at a freed row.
    for (const TreeItem* macro : MacroRowsIn(*m_pMacroTree, row)) {
        if (macro == m_shownRow) m_shownRow = nullptr;
    }
    // The records are removed while the rows still exist, because MacroRowsIn walks the tree.
    RemoveMacrosOf(row);
    m_pMacroTree->DeleteItem(row);
    ClearEvents();
    if (m_pSave) m_pSave->hide();
}

void CMacroDlg::ExportMacro() {
    const TreeItem* row = SelectedMacroRow();
    if (!row) return;
    // The save chooser starts at the macro's caption plus .mck.
    QString target = m_host.Modal().SaveFileName(this, Text("tc_macro_msg4"), row->caption + kMckExt, kMckFilter);
    if (target.isEmpty()) return;
    // A name typed without a suffix gets .mck; a name with any other suffix is kept as typed.
    if (QFileInfo(target).suffix().isEmpty()) target += kMckExt;
    std::error_code ec;
    // An existing target is overwritten. A failed copy is only logged, never shown to the user.
    fs::copy_file(PathOf(row), ToPath(target), fs::copy_options::overwrite_existing, ec);
    if (ec) LogPrint("ExportMacro: copy file err=0x%x", static_cast<unsigned>(ec.value()));
}

void CMacroDlg::ImportMacro() {
    TreeItem* parent = SelectedGroup();
    const QString file = m_host.Modal().OpenFileName(this, Text("tc_macro_msg3"), QStringLiteral("*.mck"), kMckFilter);
    if (file.isEmpty()) return;
    // The macro is named after the file's name without its last suffix, cut like a typed name. The
    // clash check runs before the file is read.
    const QString title = QString::fromStdString(CutToUtf16Units(QFileInfo(file).completeBaseName().toStdString(),
                                                                  kMaxNameUnits));
    if (FindChildNamed(*m_pMacroTree, parent, title)) {
        Info(Text("tc_macro_msg8"));
        return;
    }
    MacroImport imported = ReadMacroForImport(ToPath(file), m_bMacroHasMsKey, *m_ids);
    // On failure record is empty and error holds the text shown to the user.
    if (!imported.record) {
        Info(QString::fromStdString(imported.error));
        return;
    }
    // The name stored in the file is replaced by the title, so the record and the row agree, and
    // both flags mark the whole macro as changed.
    SetField(imported.record->szName, title.toStdString());
    imported.record->dwFlags |= kMacroFlagSettingsChanged | kMacroFlagEventsChanged;
    LeaveShownMacro();
    const MacroRecord* record = m_macros.Add(*imported.record);
    TreeItem* row = m_pMacroTree->AddItem(parent, false, true, QString(), title, record->MacroID, 0, 0);
    if (!row) {
        (void)m_macros.Remove(record->MacroID);
        return;
    }
    ClearEvents();
    ShowMacro(row);
    (void)Flush(row);
    if (m_pSave) m_pSave->hide();
}

void CMacroDlg::Rename() {
    TreeItem* row = m_pMacroTree->Selected();
    if (!row) return;
    const bool group = IsGroupRow(row);
    // Siblings are checked under the row's own parent.
    const std::optional<QString> name = AskName(group ? "tc_macro_msg13" : "tc_macro_msg11", row->parent, row);
    if (!name) return;
    const std::string old_path = PathOf(row);
    if (old_path.empty()) {
        Info(QStringLiteral("Rename failed."));
        return;
    }
    const fs::path old_fs(old_path);
    std::error_code ec;
    if (!group) {
        MacroRecord* record = m_macros.Find(row->rec.value);
        if (!record) return;
        // The new file stays in the same folder: .../G/a.mck renamed to b becomes .../G/b.mck.
        // Paths that name the same file pass the exists check below.
        const fs::path new_fs = old_fs.parent_path() / (name->toStdString() + kMckExt);
        // A move never replaces a file that is already there (one made behind the list's
        // back); the macro's file keeps its name then.
        if (fs::exists(new_fs, ec) && !fs::equivalent(new_fs, old_fs, ec)) {
            Info(QStringLiteral("Rename failed. err=0x%1").arg(EEXIST, 0, 16));
            return;
        }
        // The shown macro's edits are stored into its record first, so the flush below keeps them.
        if (row == m_shownRow) StoreShown(*record);
        const std::string old_name = FieldToUtf8(record->szName);
        SetField(record->szName, name->toStdString());
        record->dwFlags |= kMacroFlagSettingsChanged;
        (void)Flush(row);
        fs::rename(old_fs, new_fs, ec);
        if (ec) {
            SetField(record->szName, old_name);
            (void)Flush(row);
            Info(QStringLiteral("Rename failed. err=0x%1").arg(ec.value(), 0, 16));
            return;
        }
        m_pMacroTree->SetItem(row, *name, row->rec.value);
        return;
    }
    // A group that is not on disk yet (no macro saved in it) only gets its caption.
    if (row->children.empty() || !fs::is_directory(old_fs, ec)) {
        m_pMacroTree->SetItem(row, *name, row->rec.value);
        return;
    }
    const fs::path new_fs = old_fs.parent_path() / name->toStdString();
    if (fs::exists(new_fs, ec) && !fs::equivalent(new_fs, old_fs, ec)) {
        Info(QStringLiteral("Rename failed. err=0x%1").arg(EEXIST, 0, 16));
        return;
    }
    // The group's picture is named after its folder, so it is renamed inside the old folder first.
    // Example: folder G holding G/G.png, renamed to H, moves the picture to G/H.png and then the
    // folder to H, which leaves H/H.png. If the folder move fails, the picture gets its old name
    // back.
    const fs::path old_picture = old_fs / (old_fs.filename().string() + ".png");
    const fs::path moved_picture = old_fs / (name->toStdString() + ".png");
    const bool had_picture = fs::exists(old_picture, ec);
    if (had_picture) fs::rename(old_picture, moved_picture, ec);
    fs::rename(old_fs, new_fs, ec);
    if (ec) {
        if (had_picture) {
            std::error_code back;
            fs::rename(moved_picture, old_picture, back);
        }
        Info(QStringLiteral("Rename failed. err=0x%1").arg(ec.value(), 0, 16));
        return;
    }
    // The macros keep their records: their paths follow the group's new caption.
    m_pMacroTree->SetItem(row, *name, row->rec.value);
    // The picture is loaded again from the renamed folder.
    row->rec.picture = LoadPicture(QString::fromStdString((new_fs / (name->toStdString() + ".png")).string()));
    m_pMacroTree->update();
}

void CMacroDlg::ImportGroup() {
    TreeItem* parent = SelectedGroup();
    const QString chosen = m_host.Modal().ExistingFolder(this, Text("tc_macro_msg21"), QString());
    if (chosen.isEmpty()) return;
    // For a chosen path ending in a separator, lexically_normal leaves an empty filename.
    // parent_path then supplies the name, so .../g/ gives g.
    const fs::path source = fs::path(ToPath(chosen)).lexically_normal();
    const std::string name = (source.has_filename() ? source : source.parent_path()).filename().string();
    // A bare root has no folder name, so nothing is imported.
    if (name.empty()) return;
    if (FindChildNamed(*m_pMacroTree, parent, QString::fromStdString(name))) {
        Info(Text("tc_macro_msg8"));
        return;
    }
    // The copy goes into the selected group's folder, or into the macro folder when no group is
    // selected.
    const std::string target = parent ? PathOf(parent) : m_szMacroFolder;
    if (target.empty()) return;
    // A folder copied into itself would never end.
    if (IsInside(target, source)) {
        LogPrint("ImportGroup: %s lies inside %s", target.c_str(), source.string().c_str());
        return;
    }
    (void)CopyFolderInto(source.string(), target);
    const fs::path copied = fs::path(target) / name;
    LeaveShownMacro();
    m_shownRow = nullptr;
    ClearEvents();
    // The group's picture is looked for as name.png inside the copied folder.
    TreeItem* group = m_pMacroTree->AddItem(parent, true, true, QString::fromStdString((copied / (name + ".png")).string()),
                                            QString::fromStdString(name), 0, 0, 0);
    if (!group) return;
    // The scan is pointed at the new group's view item, the id source, the macro list, and the
    // dialog's folder and key settings.
    MacroScanOptions scan;
    scan.tree = m_view.get();
    scan.parent = MacroTreeView::ItemOf(group);
    scan.new_ids = m_ids;
    scan.add_to = &m_macros;
    scan.nMacroDir = m_nMacroDir;
    scan.mouse_key_mask = m_bMacroHasMsKey;
    (void)ScanMacroFolder(copied.string(), scan);
    // The copied files still carry the ids of where they came from.
    for (TreeItem* macro : MacroRowsIn(*m_pMacroTree, group)) (void)Flush(macro);
}

void CMacroDlg::ExportGroup() {
    const QString chosen = m_host.Modal().ExistingFolder(this, Text("tc_macro_msg22"), QString());
    if (chosen.isEmpty()) return;
    const TreeItem* sel = m_pMacroTree->Selected();
    // With a group selected, that group is exported; with a macro selected, its parent; with
    // nothing selected, the whole macro folder.
    const TreeItem* group = IsGroupRow(sel) ? sel : (sel ? sel->parent : nullptr);
    const std::string source = group ? PathOf(group) : m_szMacroFolder;
    if (source.empty()) return;
    // A target inside the source would copy itself without end, so it is refused with only a log
    // line.
    if (IsInside(ToPath(chosen), source)) {
        LogPrint("ExportGroup: %s lies inside %s", ToPath(chosen).c_str(), source.c_str());
        return;
    }
    (void)CopyFolderInto(source, ToPath(chosen));
}

}  // namespace quobel
