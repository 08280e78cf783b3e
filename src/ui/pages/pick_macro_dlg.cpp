/*
 * Lets the user pick one macro from the macro folder. FillMacroTree gives the folder scan an
 * adapter that turns each group and macro it reports into a row of the dialog's tree. The adapter
 * also turns handles back into rows, so the scan can ask a row's kind, parent, caption and macro
 * id. OK or a double-click reads the selected row's id. A group or an empty selection shows a
 * message and leaves the dialog open.
 */
#include "ui/pages/pick_macro_dlg.h"

#include <QPainter>

#include "macro/macro_folder.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace {

constexpr int kTreeId = 1001;
const QRect kTreeRect(172, 72, 356, 240);

// The picker's tree as the macro folder scan fills it.
class PickerTree final : public MacroTree {
public:
    explicit PickerTree(CTreeCtrlEx& tree) : m_tree(tree) {}

    MacroTreeItem AddGroup(MacroTreeItem parent, const std::string& caption, const std::string& picture) override {
        // A group row stores its kind in rec.type and the value 0, with the group's picture as its
        // icon.
        return Item(m_tree.AddItem(Row(parent), true, false, QString::fromStdString(picture),
                                   QString::fromStdString(caption), 0, static_cast<std::uint32_t>(MacroTreeKind::kGroup), 0));
    }
    MacroTreeItem AddMacro(MacroTreeItem parent, const std::string& caption, std::uint32_t macro_id) override {
        // A macro row keeps the macro id as its value, which MacroIdOfRow later masks.
        return Item(m_tree.AddItem(Row(parent), false, false, {}, QString::fromStdString(caption), macro_id,
                                   static_cast<std::uint32_t>(MacroTreeKind::kMacro), 0));
    }
    [[nodiscard]] MacroTreeKind Kind(MacroTreeItem item) const override {
        const TreeItem* row = Row(item);
        // A handle with no row answers as kind none, root parent, empty caption and id 0.
        return row != nullptr ? static_cast<MacroTreeKind>(row->rec.type) : MacroTreeKind::kNone;
    }
    [[nodiscard]] MacroTreeItem Parent(MacroTreeItem item) const override {
        const TreeItem* row = Row(item);
        return row != nullptr ? Item(row->parent) : kMacroTreeRoot;
    }
    [[nodiscard]] std::string Caption(MacroTreeItem item) const override {
        const TreeItem* row = Row(item);
        return row != nullptr ? row->caption.toStdString() : std::string();
    }
    [[nodiscard]] std::uint32_t MacroId(MacroTreeItem item) const override {
        const TreeItem* row = Row(item);
        return row != nullptr ? row->rec.value : 0;
    }

private:
    static MacroTreeItem Item(const TreeItem* row) { return reinterpret_cast<MacroTreeItem>(row); }
    static TreeItem* Row(MacroTreeItem item) { return reinterpret_cast<TreeItem*>(item); }
    CTreeCtrlEx& m_tree;
};

}  // namespace

void FillMacroTree(PageHost& host, CTreeCtrlEx& tree) {
    const Config& cfg = host.Cfg();
    PickerTree rows(tree);
    MacroScanOptions scan;
    scan.tree = &rows;
    // The scan recurses into groups only when nMacroDir is non-zero.
    scan.recurse = cfg.gVar.nMacroDir != 0;
    scan.nMacroDir = cfg.gVar.nMacroDir;
    scan.mouse_key_mask = static_cast<std::uint32_t>(cfg.gVar.bMacroHasMsKey);
    ScanMacroFolder(MacroFolderOf(cfg.szDataPath), scan);
}

std::uint32_t MacroIdOfRow(const TreeItem* row) {
    if (row == nullptr || row->rec.type != static_cast<std::uint32_t>(MacroTreeKind::kMacro)) return 0;
    // Only the low 24 bits are the id; for example, 0x01000005 gives 5. Since OnOk treats 0 as no
    // choice, a macro whose low bits are zero cannot be picked.
    return row->rec.value & 0xFFFFFF;
}

CPickMacroDlg::CPickMacroDlg(PageHost& host, QWidget* parent) : CSkinDlg(host.Skin(), parent), m_host(host) {
    setModal(true);
}

bool CPickMacroDlg::Init() {
    // On false nothing else is created, and the caller must not show the dialog.
    if (!InitSkinned(QStringLiteral("pickfundlg.png"))) return false;
    const QImage bkg = Background();
    const int w = bkg.width();
    const int h = bkg.height();
    m_pExit = MakeExitButton();
    // OK sits 124 px from the right edge and 44 px from the bottom of the background picture.
    m_pOk = CPngBtn::Create(m_ctx, this, bkg, {w - 124, h - 44}, "btn_nr.png", "btn_ov.png", "btn_ov.png",
                            CPngBtn::kPush, false, m_ctx.Text("tc_ok"));
    if (m_pExit) connect(m_pExit, &QAbstractButton::clicked, this, [this] { done(2); });
    if (m_pOk) connect(m_pOk, &QAbstractButton::clicked, this, &CPickMacroDlg::OnOk);

    m_pTree = new CTreeCtrlEx(m_ctx, this);
    m_pTree->Create(kTreeId, bkg, kTreeRect, m_ctx.CommonPath("open.png"), m_ctx.CommonPath("close.png"), m_ctx.font);
    m_pTree->SetTextColours(m_ctx.gvar->clrLstBoxTxtNr, m_ctx.gvar->clrLstBoxTxtDn);
    m_pTree->setAccessibleName(m_ctx.Text("tc_macro_list"));
    setAccessibleName(m_ctx.Text("tc_mac_def"));
    FillMacroTree(m_host, *m_pTree);
    // A double-click on empty space does nothing; on a group, OnOk shows the message.
    connect(m_pTree, &CTreeCtrlEx::TreeItemDblClk, this, [this](int, TreeItem* item) {
        if (item != nullptr) OnOk();
    });
    return true;
}

void CPickMacroDlg::OnOk() {
    // With no tree, no row is selected and the id is 0.
    const std::uint32_t id = MacroIdOfRow(m_pTree != nullptr ? m_pTree->Selected() : nullptr);
    if (id == 0) {
        // The dialog stays open after the message, so the user can choose again.
        m_ctx.Box("", m_ctx.Text("tc_macro_msg1"));
        return;
    }
    // The id is stored before done(1), so MacroId is set once the dialog's run returns 1.
    m_nMacroId = id;
    done(1);
}

void CPickMacroDlg::paintEvent(QPaintEvent* event) {
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(DialogFont(16, 600));
    p.setPen(QColor(200, 200, 200));
    (void)DrawCaption(p, QRect(20, 15, 230, 20), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      m_ctx.Text("tc_macro_list"));
}

}  // namespace quobel
