// The macro editor's event list: rows, the insert menu, change and delete of an event,
// and the loop settings.

#include <QLineEdit>

#include <algorithm>
#include <array>

#include "macro/macro_file.h"
#include "ui/macro/macro_dlg.h"
#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace {

// Captions are looked up by mouse code minus kMacroMouseFirst, so this table needs one entry, in
// order, for each code from kMacroMouseFirst to kMacroMouseLast.
constexpr std::array<const char*, 7> kMouseCaptions{"tc_click",  "tc_menu",     "tc_middle",    "tc_forward",
                                                    "tc_back",   "tc_scrollup", "tc_scrolldown"};
// Each wheel code becomes a single event when inserted: wheel up a release row, wheel down a press
// row, with no partner row.
constexpr std::uint16_t kWheelUp = 245;
constexpr std::uint16_t kWheelDown = 246;
constexpr int kInsertMenuWidth = 146;

// Virtual-key codes a modifier alone stands for.
constexpr int kVkLCtrl = 162, kVkLShift = 160, kVkLAlt = 164, kVkLWin = 91;

}  // namespace

// ---- rows -----------------------------------------------------------------------------

std::vector<EventRow> CMacroDlg::Rows() const {
    // Events are read in tree order from the top-level rows only, one type and value pair per row.
    std::vector<EventRow> rows;
    for (const auto& item : m_pEventTree->TopLevel()) rows.push_back({item->rec.type, item->rec.value});
    return rows;
}

// The selection is kept by position, not by item: the index of the selected row is noted, the tree
// is rebuilt, and the row at that index is selected again if it still exists. With the third of
// five rows selected and two new rows, nothing is selected afterwards.
void CMacroDlg::SetRows(const std::vector<EventRow>& rows) {
    TreeItem* selected = m_pEventTree->Selected();
    int selected_index = -1;
    const auto& top = m_pEventTree->TopLevel();
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (top[i].get() == selected) selected_index = static_cast<int>(i);
    }
    m_pEventTree->DeleteAll();
    for (const EventRow& r : rows) AddEventRow(nullptr, r);
    if (selected_index >= 0 && selected_index < static_cast<int>(m_pEventTree->TopLevel().size())) {
        m_pEventTree->SelectItem(m_pEventTree->TopLevel()[static_cast<std::size_t>(selected_index)].get());
    }
}

QString CMacroDlg::RowCaption(const EventRow& row) const {
    // A delay shows its value in milliseconds, so 50 reads "50 ms"; a mouse code shows its
    // caption; any other value is taken as a key code and named by the context.
    if (row.type == kRowDelay) return QStringLiteral("%1 ms").arg(row.value);
    if (row.value >= kMacroMouseFirst && row.value <= kMacroMouseLast) {
        return Text(kMouseCaptions[row.value - kMacroMouseFirst]);
    }
    return m_ctx.KeyName(static_cast<int>(row.value));
}

const QImage& CMacroDlg::RowPicture(std::uint32_t type) const {
    if (type == kRowDelay) return m_imgDelay;
    // Any type that is neither a delay nor a press gets the up picture.
    return type == kRowPress ? m_imgDown : m_imgUp;
}

TreeItem* CMacroDlg::AddEventRow(TreeItem* after, const EventRow& row) {
    // With no row to follow, the row is appended at the top level and its picture is set
    // afterwards, marked as not owned by the row.
    if (after) return m_pEventTree->AddItemAfter(after, false, RowPicture(row.type), RowCaption(row), row.value, row.type);
    TreeItem* item = m_pEventTree->AddItem(nullptr, false, false, QString(), RowCaption(row), row.value, row.type, 0);
    if (item) {
        item->rec.picture = RowPicture(row.type);
        item->rec.bOwnPictures = 0;
    }
    return item;
}

// ---- prompts --------------------------------------------------------------------------

std::optional<int> CMacroDlg::AskKey() {
    CMsgDlg box(m_ctx, this, CMsgDlg::kCapture, Text("tc_msg10"));
    box.SetCaptureOptions(true, false);
    box.Init();
    // Only a result of 1 accepts the box; any other result inserts or changes nothing.
    if (m_host.Modal().Exec(box) != 1) return std::nullopt;
    const KeyCombo combo = box.CaptureResult();
    if (combo.key1 != 0) return combo.key1;
    // With no key but modifiers, the left or right modifier maps to the left key, checked in order
    // ctrl, shift, alt, win: shift plus alt gives kVkLShift. No key and no modifier gives nullopt.
    if (combo.modifiers & (kModLCtrl | kModRCtrl)) return kVkLCtrl;
    if (combo.modifiers & (kModLShift | kModRShift)) return kVkLShift;
    if (combo.modifiers & (kModLAlt | kModRAlt)) return kVkLAlt;
    if (combo.modifiers & (kModLWin | kModRWin)) return kVkLWin;
    return std::nullopt;
}

std::optional<int> CMacroDlg::AskDelay() {
    CMsgDlg box(m_ctx, this, CMsgDlg::kNumber, Text("tc_macro_msg12"));
    box.Init();
    if (m_host.Modal().Exec(box) != 1) return std::nullopt;
    // Inserted and changed delays alike stay within what a recording can hold.
    const int ms = std::max(box.NumberResult(), m_limits.nMinDelay);
    return m_limits.nMaxDelay > 0 ? std::min(ms, m_limits.nMaxDelay) : ms;
}

// ---- insert menu --------------------------------------------------------------------

void CMacroDlg::OnInsertButton() {
    // While recording, the message is shown and no menu opens.
    if (RefuseWhileRecording()) return;
    if (!SelectedMacroRow()) {
        Info(Text("tc_macro_msg1"));
        return;
    }
    std::vector<MenuItemEx> items{
        MenuItemEx::Make(MenuItemEx::kTopLevel, kInsPress, Text("tc_macro_msg14").toStdString()),
        MenuItemEx::Make(MenuItemEx::kTopLevel, kInsRelease, Text("tc_macro_msg15").toStdString()),
        MenuItemEx::Make(MenuItemEx::kTopLevel, kInsDelay, Text("tc_macro_msg16").toStdString()),
    };
    // Only mouse codes whose bit is set in m_bMacroHasMsKey are offered; each gets command
    // kInsMouseFirst plus its offset, so the third mouse code is command 12.
    for (std::uint16_t code = kMacroMouseFirst; code <= kMacroMouseLast; ++code) {
        if ((m_bMacroHasMsKey & MouseCodeBit(code)) == 0) continue;
        items.push_back(MenuItemEx::Make(MenuItemEx::kTopLevel, kInsMouseFirst + (code - kMacroMouseFirst),
                                         Text(kMouseCaptions[code - kMacroMouseFirst]).toStdString()));
    }
    // The menu opens just below the insert button's bottom-left corner.
    ShowMenu(items, m_pInsert->mapToGlobal(QPoint(0, m_pInsert->height())), kInsertMenuWidth,
             [this](int cmd) { OnInsertCmd(cmd); });
}

void CMacroDlg::OnInsertCmd(int cmd) {
    // Without a selected record there is nothing to insert into, so the choice is dropped before
    // any prompt.
    if (!SelectedRecord()) return;
    std::vector<EventRow> add;
    if (cmd == kInsPress || cmd == kInsRelease) {
        const std::optional<int> vk = AskKey();
        if (!vk) return;
        add.push_back({cmd == kInsPress ? kRowPress : kRowRelease, static_cast<std::uint32_t>(*vk)});
    } else if (cmd == kInsDelay) {
        const std::optional<int> ms = AskDelay();
        if (!ms) return;
        add.push_back({kRowDelay, static_cast<std::uint32_t>(*ms)});
    } else {
        // Reverses the menu's command numbering; a command outside the mouse range inserts
        // nothing.
        const int code = kMacroMouseFirst + (cmd - kInsMouseFirst);
        if (code < kMacroMouseFirst || code > kMacroMouseLast) return;
        const auto c = static_cast<std::uint32_t>(code);
        if (code == kWheelUp) {
            add.push_back({kRowRelease, c});
        } else if (code == kWheelDown) {
            add.push_back({kRowPress, c});
        } else {
            add.push_back({kRowPress, c});
            if (m_pAutoDelay && m_pAutoDelay->IsChecked()) add.push_back({kRowDelay, kClickDelayMs});
            add.push_back({kRowRelease, c});
        }
    }
    // Rows go in after the selected event, each after the one just added so their order holds:
    // press, delay, release after row 2 become rows 3, 4, 5. With no selection each row is
    // appended at the end.
    TreeItem* after = m_pEventTree->Selected();
    for (const EventRow& r : add) {
        TreeItem* item = AddEventRow(after, r);
        if (after) after = item;
    }
    MarkChanged(kMacroFlagEventsChanged);
}

// ---- change and delete ----------------------------------------------------------------

void CMacroDlg::ChangeEvent() {
    TreeItem* row = m_pEventTree->Selected();
    if (!row) {
        // The message is shown only when its text is not empty.
        if (!Text("tc_macro_msg23").isEmpty()) Info(Text("tc_macro_msg23"));
        return;
    }
    // A delay row takes a new delay; a press or release row keeps its type and takes a new key.
    if (row->rec.type == kRowDelay) {
        const std::optional<int> ms = AskDelay();
        if (!ms) return;
        const EventRow changed{kRowDelay, static_cast<std::uint32_t>(*ms)};
        m_pEventTree->SetItem(row, RowCaption(changed), changed.value);
    } else {
        const std::optional<int> vk = AskKey();
        if (!vk) return;
        const EventRow changed{row->rec.type, static_cast<std::uint32_t>(*vk)};
        m_pEventTree->SetItem(row, RowCaption(changed), changed.value);
    }
    MarkChanged(kMacroFlagEventsChanged);
}

void CMacroDlg::DeleteEvent(bool from_button) {
    TreeItem* row = m_pEventTree->Selected();
    if (!row) {
        // From the button a missing selection shows a message; otherwise nothing happens.
        if (from_button) Info(Text("tc_macro_msg23"));
        return;
    }
    m_pEventTree->DeleteItem(row);
    MarkChanged(kMacroFlagEventsChanged);
}

// ---- loop settings --------------------------------------------------------------------

void CMacroDlg::OnCountEdited() {
    const QString text = m_pCountEdit->text();
    if (text.isEmpty()) return;
    bool digits = true;
    // Only ASCII digits count; any other text gives 0 and resets to "1". At most 18 digits are
    // read, so the number fits in long long before the range check.
    for (const QChar c : text) digits = digits && c.isDigit() && c.unicode() < 0x80;
    const long long n = digits ? text.left(18).toLongLong() : 0;
    if (n <= 0) {
        m_pCountEdit->setText(QStringLiteral("1"));
    } else if (n > m_limits.nMaxLoop) {
        m_pCountEdit->setText(QString::number(m_limits.nMaxLoop));
    }
    // Settings are marked changed even when the text was already in range.
    MarkChanged(kMacroFlagSettingsChanged);
}

void CMacroDlg::OnLoopRadio(CPngBtn* radio) {
    if (RefuseWhileRecording()) {
        return;
    }
    // The three radios act as one group; only the count radio shows the count, starting at 1, and
    // the others clear it.
    for (CPngBtn* r : {m_pLoop2, m_pLoop3, m_pCountRadio}) {
        if (r) r->SetChecked(r == radio);
    }
    if (radio == m_pCountRadio) {
        m_pCountEdit->setText(QStringLiteral("1"));
        ShowCount(true);
    } else {
        m_pCountEdit->clear();
        ShowCount(false);
    }
    MarkChanged(kMacroFlagSettingsChanged);
}

void CMacroDlg::OnAutoDelay() {
    if (RefuseWhileRecording()) return;
    // The box's state is flipped here, then the settings are marked changed.
    if (m_pAutoDelay) m_pAutoDelay->SetChecked(!m_pAutoDelay->IsChecked());
    MarkChanged(kMacroFlagSettingsChanged);
}

}  // namespace quobel
