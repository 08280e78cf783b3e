/*
 * A modal dialog for editing macros, with a tree of macros read from the macro folder, a tree of
 * the shown macro's events, and options for auto delay and loop mode. Clicking a macro row first
 * stores the widgets of the macro being left into its record, then shows the new one. MarkChanged
 * flags the selected record and either saves it at once or shows the Save button. While recording,
 * keys reach the recorder through the key handling and most actions are refused. Closing flushes
 * every macro row once.
 */
#include "ui/macro/macro_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <chrono>

#include "base/log.h"
#include "base/utf16.h"
#include "macro/macro_folder.h"
#include "ui/key_capture.h"
#include "ui/macro/macro_tree_view.h"
#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace {

// Either flag makes LeaveShownMacro store the shown macro; stopping a recording sets both.
constexpr std::uint32_t kBothChanged = kMacroFlagSettingsChanged | kMacroFlagEventsChanged;
constexpr int kListAlpha = 200;
constexpr int kCaptionAbove = 20;
constexpr int kCaptionWidth = 138;
constexpr int kRecordCaptionIndent = 32;  // right of the button's dot

// Monotonic milliseconds, used as m_clock, so the delays between recorded keys are not affected by
// changes to the wall clock.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Packs alpha into the top byte above red, green and blue: alpha 200 with red 10, green 20 and
// blue 30 gives 0xC80A141E.
std::uint32_t Argb(Colour c, int alpha) {
    return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(Red(c)) << 16 |
           static_cast<std::uint32_t>(Green(c)) << 8 | Blue(c);
}

// The minus one treats right and bottom as just past the rectangle: left 10 and right 110 give a
// QRect 100 pixels wide.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The rows of a tree in the order they are shown.
void ShownRows(const std::vector<std::unique_ptr<TreeItem>>& items, std::vector<TreeItem*>& out) {
    // Depth first, each parent before its children, skipping the children of collapsed rows; this
    // is the order in which Up and Down move.
    for (const auto& c : items) {
        out.push_back(c.get());
        if (c->rec.expanded) ShownRows(c->children, out);
    }
}

}  // namespace

// BuildLayout must run before LoadTree, because it makes the tree view that the scan fills.
CMacroDlg::CMacroDlg(PageHost& host, QWidget* parent, InUseCheck inUse, int thirdLoopMode)
    : CSkinDlg(host.Skin(), parent), m_host(host), m_inUse(std::move(inUse)), m_nThirdLoopMode(thirdLoopMode),
      m_macros(host.Macros()), m_limits(host.Cfg().limits), m_nMacroDir(host.Cfg().gVar.nMacroDir),
      m_bMacroHasMsKey(static_cast<std::uint32_t>(host.Cfg().gVar.bMacroHasMsKey)),
      m_bAutoSaveMacro(host.Cfg().gVar.bAutoSaveMacro != 0), m_bDebug(host.Cfg().nDebugLevel != 0),
      m_szMacroFolder(MacroFolderOf(host.Cfg().szDataPath)), m_clock(SteadyMs), m_ids(&SystemIdGenerator()) {
    setWindowTitle(kWindowTitle);
    setModal(true);
    BuildLayout();
    LoadTree();
}

CMacroDlg::~CMacroDlg() {
    // A dialog closed through done has already flushed; this covers destruction without done, so
    // edits are still written.
    if (!m_bFlushed) FlushAll();
}

QString CMacroDlg::Text(const char* id) const { return m_ctx.Text(id); }

int CMacroDlg::Info(const QString& text) { return m_host.Modal().Info(m_ctx, this, text); }

void CMacroDlg::ShowMenu(const std::vector<MenuItemEx>& items, QPoint at, int width, std::function<void(int)> on_cmd) {
    // The menu's own face; a caption that would be cut widens the menu.
    QFont face = DialogFont(13, 500);
    face.setFamilies(font().families());
    const QFontMetrics fm(face);
    for (const MenuItemEx& item : items) {
        // Each caption's width plus 44 pixels of margin; the widest one sets the menu width when
        // it exceeds the requested width.
        width = std::max(width, fm.horizontalAdvance(QString::fromStdU16String(std::u16string(FieldView(item.szText)))) + 44);
    }
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(this, MenuStyle::OfSkin(m_ctx, width), at, 0, items);
    // When the menu cannot be made, on_cmd is never called; the menu's second signal argument is
    // ignored.
    if (menu) {
        connect(menu, &CSkinMenu::MenuCmd, this, [on_cmd = std::move(on_cmd)](int cmd, std::intptr_t) { on_cmd(cmd); });
    }
}

CPngBtn* CMacroDlg::MakeButton(QPoint at, const char* normal, const char* over, const char* pressed,
                               const QString& caption, bool check) {
    // Check buttons get no caption of their own; paintEvent draws their text beside them.
    CPngBtn* b = CPngBtn::Create(m_ctx, this, m_imgBkg, at, normal, over, pressed,
                                 check ? CPngBtn::kCheck : CPngBtn::kPush, !check, check ? QString() : caption);
    return b;
}

void CMacroDlg::BuildLayout() {
    const GVar& g = *m_ctx.gvar;
    QImage bkg = LoadPicture(m_ctx.CommonPath("macro_nr.png"));
    // Without the background picture, a plain dark 700 by 400 image is used so the dialog still
    // gets a size.
    if (bkg.isNull()) {
        bkg = QImage(700, 400, QImage::Format_ARGB32_Premultiplied);
        bkg.fill(QColor(20, 20, 20));
    }
    SetBackground(bkg, g.clrMaskMsg);
    CentreOverParent();
    m_imgUp = LoadPicture(m_ctx.CommonPath("UP_N.png"));
    m_imgDown = LoadPicture(m_ctx.CommonPath("DN_N.png"));
    m_imgDelay = LoadPicture(m_ctx.CommonPath("TM_N.png"));

    m_pExit = MakeButton({width() - 36, 10}, "exit_nr.png", "exit_ov.png", "exit_ov.png", {}, false);
    SetEscapeButton(m_pExit);
    if (m_pExit) {
        m_pExit->setAccessibleName(Text("tc_close"));
        // Closing through this button is refused while a recording runs.
        connect(m_pExit, &QAbstractButton::clicked, this, [this] {
            if (!RefuseWhileRecording()) done(1);
        });
    }

    const auto make_tree = [&](int id, const Rect& r) {
        auto* tree = new CTreeCtrlEx(m_ctx, this);
        // With list transparency on, the tree gets the dialog background to draw behind its rows;
        // otherwise it gets a null image.
        tree->Create(id, g.nListTrans ? bkg : QImage(), ToQRect(r), m_ctx.CommonPath("open.png"),
                     m_ctx.CommonPath("close.png"), m_ctx.font);
        tree->SetBkgColour(Argb(g.clrLstBoxBkg, kListAlpha));
        tree->SetSelColour(Argb(g.clrLstBoxItem, kListAlpha));
        tree->SetTextColours(g.clrLstBoxTxtNr, g.clrLstBoxTxtDn);
        tree->SetIgnoreSelectedClick(false);
        connect(tree, &CTreeCtrlEx::TreeItemClick, this, &CMacroDlg::OnTreeClick);
        connect(tree, &CTreeCtrlEx::TreeItemDblClk, this, &CMacroDlg::OnTreeDblClk);
        connect(tree, &CTreeCtrlEx::TreeItemRClick, this, &CMacroDlg::OnTreeRClick);
        connect(tree, &CTreeCtrlEx::TreeDeleteKey, this, &CMacroDlg::OnTreeDeleteKey);
        return tree;
    };
    m_pMacroTree = make_tree(kMacroTreeId, g.rcMacroList);
    m_pEventTree = make_tree(kEventTreeId, g.rcKeyList);
    m_pMacroTree->setAccessibleName(Text("tc_macro_list"));
    m_pEventTree->setAccessibleName(Text("tc_macro_key_list"));
    // LoadTree and Flush both reach the macro tree through this view.
    m_view = std::make_unique<MacroTreeView>(*m_pMacroTree);

    const int x = g.nMacroOptX;
    const int t = g.rcKeyList.top;
    // The normal and hover images are the same, so only the pressed image differs.
    m_pRecord = MakeButton({x, t}, "recbtn_nr.png", "recbtn_nr.png", "recbtn_dn.png", Text("tc_macro_start"), false);
    if (m_pRecord) {
        m_pRecord->SetCheckStyle(CPngBtn::kCheck);  // shown pressed while recording
        m_pRecord->SetCaption(Text("tc_macro_start"), kRecordCaptionIndent);
        connect(m_pRecord, &QAbstractButton::clicked, this, &CMacroDlg::OnRecordButton);
    }
    m_pAutoDelay = MakeButton({x, t + 55}, "check_nr.png", "check_ov.png", "check_dn.png", {}, true);
    if (m_pAutoDelay) connect(m_pAutoDelay, &QAbstractButton::clicked, this, &CMacroDlg::OnAutoDelay);
    m_pLoop2 = MakeButton({x, t + 82}, "radio_nr.png", "radio_ov.png", "radio_dn.png", {}, true);
    // The third loop radio exists only when m_nThirdLoopMode is 0. Without it the count radio
    // moves up a row: with t at 100 it sits at 210 instead of 238.
    if (m_nThirdLoopMode == 0) {
        m_pLoop3 = MakeButton({x, t + 110}, "radio_nr.png", "radio_ov.png", "radio_dn.png", {}, true);
    }
    const int a = m_pLoop3 ? t + 110 : t + 82;
    m_pCountRadio = MakeButton({x, a + 28}, "radio_nr.png", "radio_ov.png", "radio_dn.png", {}, true);
    // Missing buttons are skipped; each radio passes itself to OnLoopRadio.
    for (CPngBtn* radio : {m_pLoop2, m_pLoop3, m_pCountRadio}) {
        if (!radio) continue;
        radio->SetRadioRole(true);
        connect(radio, &QAbstractButton::clicked, this, [this, radio] { OnLoopRadio(radio); });
    }
    const auto name = [this](QWidget* w, const char* id) {
        if (w) w->setAccessibleName(Text(id));
    };
    name(m_pAutoDelay, "tc_macro_auto");
    name(m_pLoop2, "tc_macro_loop2");
    name(m_pLoop3, "tc_macro_loop3");
    name(m_pCountRadio, "tc_macro_loop1");

    m_pCountEdit = new QLineEdit(this);
    m_pCountEdit->setObjectName(QString::number(kCountEditId));
    // The edit sits 24 pixels right of the count radio's x. (16 - 22) / 2 is -3, which centres the
    // 22-pixel edit on a 16-pixel radio row.
    m_pCountEdit->setGeometry(x + 16 + 8, a + 28 + (16 - 22) / 2, 80, 22);
    m_pCountEdit->setFont(m_ctx.font);
    // StoreShown clamps the value to 1 to 65535 whatever is typed.
    m_pCountEdit->setMaxLength(9);
    m_pCountEdit->setStyleSheet(QStringLiteral(
        "QLineEdit{background:rgb(20,20,20);color:rgb(200,200,200);border:1px solid rgb(90,90,90);padding:0 4px;}"));
    // Shown only while a macro with counted loops is shown and no recording runs.
    m_pCountEdit->hide();
    connect(m_pCountEdit, &QLineEdit::textEdited, this, [this] { OnCountEdited(); });
    name(m_pCountEdit, "tc_macro_loop1");
    // Must follow the edit's geometry, because the hint rectangle is measured from the edit's
    // right edge.
    PlaceCountHint();

    m_pInsert = MakeButton({x, a + 113}, "combo2_nr.png", "combo2_ov.png", "combo2_dn.png", {}, false);
    if (m_pInsert) {
        name(m_pInsert, "tc_macro_loop");
        connect(m_pInsert, &QAbstractButton::clicked, this, &CMacroDlg::OnInsertButton);
    }

    // Hidden until a change waits with auto-save off: MarkChanged shows it, and SaveSelected and
    // ShowMacro hide it.
    m_pSave = MakeButton({x, 328}, "btn_nr.png", "btn_ov.png", "btn_ov.png", Text("tc_macro_msg19"), false);
    if (m_pSave) {
        m_pSave->hide();
        connect(m_pSave, &QAbstractButton::clicked, this, [this] {
            if (!RefuseWhileRecording()) SaveSelected();
        });
    }

    if (g.bMacOperBtn) {
        const auto under = [&](const Rect& r, int index, const char* caption) {
            // Buttons sit 10 pixels under their list and 97 pixels apart: index 1 under a list at
            // left 40 is placed at x 137.
            return MakeButton({r.left + index * (92 + 5), r.bottom + 10}, "button3_nr.png", "button3_ov.png",
                              "button3_dn.png", Text(caption), false);
        };
        m_pNew = under(g.rcMacroList, 0, "tc_macro_msg5");
        m_pDelete = under(g.rcMacroList, 1, "tc_macro_msg10");
        m_pChange = under(g.rcKeyList, 0, "tc_macro_msg7");
        m_pDeleteEvent = under(g.rcKeyList, 1, "tc_macro_msg10");
        // Two buttons read "Delete": each is named with its list.
        const auto delete_in = [this](CPngBtn* b, const char* list) {
            if (b) b->setAccessibleName(QStringLiteral("%1 (%2)").arg(Text("tc_macro_msg10"), Text(list)));
        };
        delete_in(m_pDelete, "tc_macro_list");
        delete_in(m_pDeleteEvent, "tc_macro_key_list");
        // Each wrapped action is refused while recording, like the close and save buttons.
        const auto on = [this](CPngBtn* b, void (CMacroDlg::*fn)()) {
            if (b) {
                connect(b, &QAbstractButton::clicked, this, [this, fn] {
                    if (!RefuseWhileRecording()) (this->*fn)();
                });
            }
        };
        on(m_pNew, &CMacroDlg::NewMacro);
        on(m_pDelete, &CMacroDlg::DeleteSelected);
        on(m_pChange, &CMacroDlg::ChangeEvent);
        if (m_pDeleteEvent) {
            connect(m_pDeleteEvent, &QAbstractButton::clicked, this, [this] {
                if (!RefuseWhileRecording()) DeleteEvent(true);
            });
        }
    }
}

void CMacroDlg::LoadTree() {
    MacroScanOptions scan;
    scan.tree = m_view.get();
    // The scan fills the macro tree through the view, filtered by the configured macro direction
    // and mouse key mask.
    scan.nMacroDir = m_nMacroDir;
    scan.mouse_key_mask = m_bMacroHasMsKey;
    (void)ScanMacroFolder(m_szMacroFolder, scan);
}

void CMacroDlg::paintEvent(QPaintEvent* event) {
    CSkinDlg::paintEvent(event);
    const GVar& g = *m_ctx.gvar;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_ctx.font);
    p.setPen(ToQColor(g.clrTxt));
    const auto text = [&](const QRect& r, const QString& s) {
        (void)DrawCaption(p, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    const auto above = [&](const QRect& r, const char* id) {
        // Captions sit in a 138 by 18 box ending 2 pixels above the widget: for a list at top 60,
        // the caption runs from y 40 to 57.
        text(QRect(r.left(), r.top() - kCaptionAbove, kCaptionWidth, kCaptionAbove - 2), Text(id));
    };
    above(ToQRect(g.rcMacroList), "tc_macro_list");
    above(ToQRect(g.rcKeyList), "tc_macro_key_list");
    const int right_limit = width() - 22;  // inside the option panel
    const auto beside = [&](const CPngBtn* b, const char* id) {
        if (!b) return;
        // Two lines where one does not hold the option: the rows stand 28 pixels apart.
        const QRect r = b->geometry();
        (void)DrawCaption(p, QRect(r.right() + 8, r.center().y() - 14, right_limit - r.right() - 8, 28),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Text(id));
    };
    beside(m_pAutoDelay, "tc_macro_auto");
    beside(m_pLoop2, "tc_macro_loop2");
    beside(m_pLoop3, "tc_macro_loop3");
    // While the count edit shows, its range hint takes the place of the count radio's caption; a
    // maximum of 100 reads "1 ~ 100".
    if (m_pCountEdit->isVisible()) {
        text(m_rcCountHint, QStringLiteral("1 ~ %1").arg(m_limits.nMaxLoop));
    } else {
        beside(m_pCountRadio, "tc_macro_loop1");
    }
    if (m_pInsert) above(m_pInsert->geometry(), "tc_macro_loop");
    // Without the operation buttons, the space under the lists holds a usage hint instead.
    if (!g.bMacOperBtn) {
        const QRect tree = ToQRect(g.rcMacroList);
        // The hint may take two lines under both lists.
        const int right = std::max(tree.right(), ToQRect(g.rcKeyList).right());
        (void)DrawCaption(p, QRect(tree.left(), tree.bottom() + 1 + 4, right - tree.left() + 1, 32),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Text("tc_macro_msg9"));
    }
}

void CMacroDlg::PlaceCountHint() {
    const QRect e = m_pCountEdit->geometry();
    // The hint starts 8 pixels right of the edit and ends 10 pixels short of the dialog's right
    // edge, at the edit's height.
    m_rcCountHint = QRect(e.right() + 8, e.top(), width() - 10 - e.right() - 8, e.height());
}

// ---- selection --------------------------------------------------------------------

TreeItem* CMacroDlg::SelectedMacroRow() const {
    TreeItem* sel = m_pMacroTree->Selected();
    // Group rows and no selection both give null, so callers act only on a macro.
    return IsMacroRow(sel) ? sel : nullptr;
}

MacroRecord* CMacroDlg::SelectedRecord() const {
    const TreeItem* row = SelectedMacroRow();
    // Also null when no record in the collection carries the row's id.
    return row ? m_macros.Find(row->rec.value) : nullptr;
}

void CMacroDlg::ClearEvents() { m_pEventTree->DeleteAll(); }

void CMacroDlg::OnTreeClick(int id, TreeItem* item) {
    if (m_bRecording) {
        // The recording belongs to the macro it started on: the tree's own selection of
        // the clicked row is taken back.
        if (id == kMacroTreeId && m_pMacroTree->Selected() != m_recordRow) m_pMacroTree->SelectItem(m_recordRow);
        return;
    }
    // Clicks in the event tree need nothing more here.
    if (id != kMacroTreeId) return;
    if (item == nullptr) {
        // Empty space: no macro is shown, and none stays selected for the next edit.
        ShowNone();
        return;
    }
    // Clicking the shown row again keeps its edited event rows, which ShowMacro would rebuild from
    // the record.
    if (item == m_shownRow) return;
    // Must run before m_shownRow changes, because LeaveShownMacro reads it.
    LeaveShownMacro();
    // A group row shows no events and leaves no macro shown.
    if (IsGroupRow(item)) {
        ClearEvents();
        m_shownRow = nullptr;
        return;
    }
    ShowMacro(item);
}

void CMacroDlg::ShowNone() {
    LeaveShownMacro();
    m_shownRow = nullptr;
    m_pMacroTree->SelectItem(nullptr);
    ClearEvents();
}

bool CMacroDlg::SelectMacro(std::uint32_t macro_id) {
    for (TreeItem* row : MacroRowsIn(*m_pMacroTree, nullptr)) {
        if (row->rec.value != macro_id) continue;
        // Selecting and then going through OnTreeClick applies the same leave-and-show steps as a
        // mouse click; false when no macro row carries the id.
        m_pMacroTree->SelectItem(row);
        OnTreeClick(kMacroTreeId, row);
        return true;
    }
    return false;
}

void CMacroDlg::ShowMacro(TreeItem* row) {
    m_pMacroTree->SelectItem(row);
    m_shownRow = row;
    ClearEvents();
    const MacroRecord* record = row ? m_macros.Find(row->rec.value) : nullptr;
    if (!record) return;
    if (m_pAutoDelay) m_pAutoDelay->SetChecked(record->bAutoDelay != 0);
    const auto check = [](CPngBtn* radio, bool on) {
        if (radio) radio->SetChecked(on);
    };
    // Loop mode 2 checks the second radio, 1 the third and 0 the count radio; without a third
    // radio, mode 1 leaves no radio checked.
    check(m_pLoop2, record->nLoopMode == 2);
    check(m_pLoop3, record->nLoopMode == 1);
    check(m_pCountRadio, record->nLoopMode == 0);
    if (record->nLoopMode == 0) {
        m_pCountEdit->setText(QString::number(record->nLoopCount));
        ShowCount(true);
    } else {
        m_pCountEdit->clear();
        ShowCount(false);
    }
    // The event rows come from the record's events, up to the configured maximum.
    SetRows(RowsOfRecord(*record, MaxEventsOf(m_limits)));
    if (m_pSave) m_pSave->hide();
}

void CMacroDlg::ShowCount(bool show) {
    m_pCountEdit->setVisible(show);
    // update() is needed because paintEvent draws either the count radio's caption or the range
    // hint, depending on the edit's visibility.
    update();
}

// ---- changes and saving -------------------------------------------------------------

void CMacroDlg::MarkChanged(std::uint32_t bits) {
    // Flags accumulate on the selected record until it is flushed; without a selected macro
    // nothing is marked.
    MacroRecord* record = SelectedRecord();
    if (!record) return;
    record->dwFlags |= bits;
    if (m_bAutoSaveMacro) {
        SaveSelected();
    } else if (m_pSave) {
        m_pSave->show();
    }
}

void CMacroDlg::StoreShown(MacroRecord& record) {
    // Only the parts flagged as changed are read back from the widgets.
    if (record.dwFlags & kMacroFlagSettingsChanged) {
        record.bAutoDelay = m_pAutoDelay && m_pAutoDelay->IsChecked() ? 1 : 0;
        if (m_pLoop2 && m_pLoop2->IsChecked()) {
            record.nLoopMode = 2;
        } else if (m_pLoop3 && m_pLoop3->IsChecked()) {
            record.nLoopMode = 1;
        } else {
            record.nLoopMode = 0;
            // toInt gives 0 for empty or non-numeric text, which becomes 1; 70000 becomes 65535.
            const int count = m_pCountEdit->text().toInt();
            record.nLoopCount = static_cast<std::uint16_t>(count > 0 ? std::min(count, 0xFFFF) : 1);
        }
    }
    if (record.dwFlags & kMacroFlagEventsChanged) {
        // The rows are tidied and shown again before building, so the tree shows what goes into
        // the record.
        std::vector<EventRow> rows = Rows();
        TidyEventRows(rows);
        SetRows(rows);
        // When BuildEvents returns true, a zero-key-code warning is logged, and shown in a box
        // only at a debug level.
        if (BuildEvents(rows, MaxEventsOf(m_limits), record.events)) {
            LogPrint("Capture keycode=0");
            if (m_bDebug) m_ctx.Box("Warning", QStringLiteral("Capture keycode=0"));
        }
    }
}

void CMacroDlg::LeaveShownMacro() {
    // What the event tree shows exists nowhere else: keep it in the record before another
    // macro is shown, so the flush on close writes it.
    if (!m_shownRow) return;
    // Records with neither flag set are left alone, since their shown rows came from the record
    // unchanged.
    if (MacroRecord* record = m_macros.Find(m_shownRow->rec.value); record && (record->dwFlags & kBothChanged)) {
        StoreShown(*record);
    }
}

void CMacroDlg::SaveSelected() {
    TreeItem* row = SelectedMacroRow();
    MacroRecord* record = SelectedRecord();
    if (!row || !record) return;
    // Reads the widgets into the selected record, then writes that macro.
    StoreShown(*record);
    (void)Flush(row);
    if (m_pSave) m_pSave->hide();
}

bool CMacroDlg::Flush(TreeItem* row) {
    // Writes the row's macro into the macro folder through the view.
    return Flush_Dirty_Macro(m_view.get(), MacroTreeView::ItemOf(row), m_macros, m_szMacroFolder);
}

void CMacroDlg::FlushAll() {
    // Set first, so the destructor does not flush a second time.
    m_bFlushed = true;
    // The shown macro is stored only while it is still the selected one. Every macro row is
    // flushed, because macros left earlier were already stored into their records.
    if (m_shownRow && m_shownRow == SelectedMacroRow()) LeaveShownMacro();
    for (TreeItem* row : MacroRowsIn(*m_pMacroTree, nullptr)) (void)Flush(row);
}

void CMacroDlg::done(int result) {
    if (m_bRecording) {
        // Closed from outside (the main window's Exit) while recording: the recording is kept.
        OnRecordButton();
    }
    FlushAll();
    CSkinDlg::done(result);
}

// ---- recording ----------------------------------------------------------------------

bool CMacroDlg::RefuseWhileRecording() {
    if (!m_bRecording) return false;
    // Tells the user a recording is running, and reports true so the caller stops.
    Info(Text("tc_macro_msg17"));
    return true;
}

void CMacroDlg::ShowRecordButton() {
    if (!m_pRecord) return;
    const QString text = Text(m_bRecording ? "tc_macro_stop" : "tc_macro_start");
    // The checked state keeps the button drawn pressed for the whole recording.
    m_pRecord->SetChecked(m_bRecording);
    m_pRecord->SetCaption(text, kRecordCaptionIndent);
    if (m_ctx.gvar->bBtnTips) m_pRecord->setToolTip(text);
}

void CMacroDlg::OnRecordButton() {
    if (!m_bRecording) {
        // Nothing to record into: the button, which the click may have checked, is unchecked again
        // and the user is told.
        if (!SelectedMacroRow()) {
            if (m_pRecord) m_pRecord->SetChecked(false);
            Info(Text("tc_macro_msg1"));
            return;
        }
        m_bRecording = true;
        // Held keys are reset, so RecordKey drops releases of keys pressed before this recording.
        m_recordHeld.clear();
        m_recordRow = SelectedMacroRow();
        ShowRecordButton();
        // The recorded rows start from an empty event list.
        ClearEvents();
        // The count edit hides during recording and comes back afterwards if the count radio is
        // still checked.
        if (m_pCountRadio && m_pCountRadio->IsChecked()) ShowCount(false);
        setFocus();
        return;
    }
    m_bRecording = false;
    // The recording row is selected again in case the selection moved, because MarkChanged acts on
    // the selected record.
    if (m_pMacroTree->Selected() != m_recordRow) m_pMacroTree->SelectItem(m_recordRow);
    m_recordRow = nullptr;
    ShowRecordButton();
    if (m_pCountRadio && m_pCountRadio->IsChecked()) ShowCount(true);
    MarkChanged(kBothChanged);
}

void CMacroDlg::RecordKey(int vk, bool release) {
    // A key without a code would end the event list where it stands; it is not recorded.
    if (vk <= 0) return;
    // A release whose press came before the recording, or went to a box this window
    // opened (the Enter that closes "recording is running"), is not the user's macro.
    if (release) {
        if (m_recordHeld.erase(vk) == 0) return;
    } else {
        m_recordHeld.insert(vk);
    }
    std::vector<EventRow> rows = Rows();
    const bool auto_delay = m_pAutoDelay && m_pAutoDelay->IsChecked();
    // Step appends this key's rows to the current list and returns how many it added; only those
    // rows are added to the tree.
    const int added = MacroRecorder::Step(vk, release, m_clock(), auto_delay, m_limits, rows);
    TreeItem* last = nullptr;
    // The new rows are the last ones in the list: with 5 rows after adding 2, rows 3 and 4 go into
    // the tree.
    for (std::size_t i = rows.size() - static_cast<std::size_t>(added); i < rows.size(); ++i) {
        last = AddEventRow(nullptr, rows[i]);
    }
    if (last) m_pEventTree->SelectItem(last);
}

bool CMacroDlg::OwnsKey(QObject* target) const {
    // A box or menu this window opened is a child of it too: its keys are its own.
    const auto* w = qobject_cast<QWidget*>(target);
    if (w == nullptr || w->window() != this) return false;
    // An open popup takes the keys, so none is recorded or used to move in a tree.
    if (QApplication::activePopupWidget() != nullptr) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == this;
}

bool CMacroDlg::HandleKey(QObject* target, QEvent* event) {
    const QEvent::Type type = event->type();
    // ShortcutOverride is handled too, so that while recording TakeCaptureKey sees a key before a
    // shortcut can act on it.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!OwnsKey(target)) return false;
    if (m_bRecording) return TakeCaptureKey(event, [this](int vk, bool release) { RecordKey(vk, release); });
    if (type == QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // Only the tree that has the focus moves.
        CTreeCtrlEx* tree = target == m_pEventTree ? m_pEventTree : target == m_pMacroTree ? m_pMacroTree : nullptr;
        // The move happens on release, but the press is consumed as well, so nothing else moves
        // the selection a second time.
        if (type == QEvent::KeyRelease && tree != nullptr && tree->hasFocus()) {
            std::vector<TreeItem*> shown;
            ShownRows(tree->TopLevel(), shown);
            const auto at = std::find(shown.begin(), shown.end(), tree->Selected());
            TreeItem* next = nullptr;
            if (at != shown.end()) {
                if (key->key() == Qt::Key_Up && at != shown.begin()) next = *(at - 1);
                if (key->key() == Qt::Key_Down && at + 1 != shown.end()) next = *(at + 1);
            } else if (!shown.empty()) {
                next = shown.front();
            }
            if (next) {
                tree->SelectItem(next);
                // Going through OnTreeClick makes a move in the macro tree show that macro, as a
                // click would.
                OnTreeClick(tree->Id(), next);
            }
        }
        event->accept();
        return true;
    }
    return false;
}

bool CMacroDlg::eventFilter(QObject* watched, QEvent* event) {
    // Keys that HandleKey takes stop here; all other events go on to the base filter.
    if (HandleKey(watched, event)) return true;
    return CSkinDlg::eventFilter(watched, event);
}

void CMacroDlg::keyPressEvent(QKeyEvent* event) {
    // With the dialog itself as target, OwnsKey passes and Up or Down is consumed without moving
    // any tree.
    if (HandleKey(this, event)) return;
    CSkinDlg::keyPressEvent(event);
}

void CMacroDlg::keyReleaseEvent(QKeyEvent* event) {
    if (HandleKey(this, event)) return;
    CSkinDlg::keyReleaseEvent(event);
}

void CMacroDlg::OnTreeDeleteKey(int id) {
    // Refused silently while recording, unlike the buttons, which show a message.
    if (m_bRecording) return;
    if (id == kMacroTreeId && m_pMacroTree->Selected()) DeleteSelected();
    if (id == kEventTreeId && m_pEventTree->Selected()) DeleteEvent(false);
}

void CMacroDlg::OnTreeDblClk(int id, TreeItem* item) {
    if (m_bRecording) return;
    // Only event rows open the change step; double-clicks in the macro tree do nothing here.
    if (id != kEventTreeId || !item) return;
    m_pEventTree->SelectItem(item);  // the row double-clicked, whatever was selected before
    ChangeEvent();
}

}  // namespace quobel
