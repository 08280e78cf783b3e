#include "ui/pages/pick_macro_dlg.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "base/utf16.h"
#include "macro/macro_folder.h"
#include "macro/macro_list.h"
#include "ui/macro/macro_events.h"
#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace {

constexpr int kTreeId = 1001;
const QRect kTreeRect(172, 72, 356, 240);
// Inside the left panel of the picture: the selected macro, and how to choose it.
const QRect kSummaryRect(30, 72, 104, 130);
const QRect kHintRect(30, 206, 104, 62);

// The picker's tree as the macro folder scan fills it.
class PickerTree final : public MacroTree {
public:
    explicit PickerTree(CTreeCtrlEx& tree) : m_tree(tree) {}

    MacroTreeItem AddGroup(MacroTreeItem parent, const std::string& caption, const std::string& picture) override {
        return Item(m_tree.AddItem(Row(parent), true, false, QString::fromStdString(picture),
                                   QString::fromStdString(caption), 0, static_cast<std::uint32_t>(MacroTreeKind::kGroup), 0));
    }
    MacroTreeItem AddMacro(MacroTreeItem parent, const std::string& caption, std::uint32_t macro_id) override {
        return Item(m_tree.AddItem(Row(parent), false, false, {}, QString::fromStdString(caption), macro_id,
                                   static_cast<std::uint32_t>(MacroTreeKind::kMacro), 0));
    }
    [[nodiscard]] MacroTreeKind Kind(MacroTreeItem item) const override {
        const TreeItem* row = Row(item);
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
    scan.recurse = cfg.gVar.nMacroDir != 0;
    scan.nMacroDir = cfg.gVar.nMacroDir;
    scan.mouse_key_mask = static_cast<std::uint32_t>(cfg.gVar.bMacroHasMsKey);
    ScanMacroFolder(MacroFolderOf(cfg.szDataPath), scan);
}

std::uint32_t MacroIdOfRow(const TreeItem* row) {
    if (row == nullptr || row->rec.type != static_cast<std::uint32_t>(MacroTreeKind::kMacro)) return 0;
    return row->rec.value & 0xFFFFFF;
}

CPickMacroDlg::CPickMacroDlg(PageHost& host, QWidget* parent) : CSkinDlg(host.Skin(), parent), m_host(host) {
    setModal(true);
}

bool CPickMacroDlg::Init() {
    if (!InitSkinned(QStringLiteral("pickfundlg.png"))) return false;
    const QImage bkg = Background();
    const int w = bkg.width();
    const int h = bkg.height();
    m_pExit = MakeExitButton();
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
    connect(m_pTree, &CTreeCtrlEx::TreeItemDblClk, this, [this](int, TreeItem* item) {
        if (item != nullptr) OnOk();
    });
    // The summary follows the selection, by pointer or by keys.
    connect(m_pTree, &CTreeCtrlEx::TreeItemClick, this, [this] { update(); });
    m_pTree->installEventFilter(this);
    return true;
}

bool CPickMacroDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) QTimer::singleShot(0, this, [this] { update(); });
    return CSkinDlg::eventFilter(watched, event);
}

QStringList CPickMacroDlg::Summary() const {
    const std::uint32_t id = MacroIdOfRow(m_pTree != nullptr ? m_pTree->Selected() : nullptr);
    const MacroRecord* m = id != 0 ? m_host.Macros().Find(id) : nullptr;
    if (m == nullptr) return {};
    const std::size_t rows = RowsOfRecord(*m, kMacroEventSlots).size();
    QString repeat;
    switch (m->nLoopMode) {
    case 2: repeat = m_ctx.Text("tc_macro_loop2"); break;
    case 1: repeat = m_ctx.Text("tc_macro_loop3"); break;
    default: repeat = QStringLiteral("%1 \u00d7%2").arg(m_ctx.Text("tc_macro_loop1")).arg(m->nLoopCount); break;
    }
    return {QString::fromStdString(FieldToUtf8(m->szName)),
            QStringLiteral("%1: %2").arg(m_ctx.Text("tc_macro_key_list")).arg(rows), repeat};
}

void CPickMacroDlg::OnOk() {
    const std::uint32_t id = MacroIdOfRow(m_pTree != nullptr ? m_pTree->Selected() : nullptr);
    if (id == 0) {
        (void)m_host.Modal().Info(m_ctx, this, m_ctx.Text("tc_macro_msg1"), MsgSign::kWarning);
        return;
    }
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
    p.setFont(font());
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    const int wrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRect line = kSummaryRect;
    const QStringList summary = Summary();
    for (int i = 0; i < summary.size(); ++i) {
        // The name on one line (a long one ends with an ellipsis), the facts wrapped.
        const int flags = i == 0 ? int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine) : wrap;
        const QRect box(line.left(), line.top(), line.width(), i == 0 ? 22 : 40);
        if (i == 0) p.setPen(ToQColor(m_ctx.gvar->clrLstBoxTxtDn));
        (void)DrawCaption(p, box, flags, summary[i]);
        if (i == 0) p.setPen(ToQColor(m_ctx.gvar->clrTxt));
        const int used = p.fontMetrics().boundingRect(box, flags, summary[i]).height();
        line.setTop(line.top() + std::min(used, box.height()) + 6);
    }
    const QString hint = m_ctx.Text("tc_macro_pick_hint");
    (void)DrawCaption(p, BalancedWrapBox(p.font(), kHintRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, hint),
                      Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, hint);
}

}  // namespace quobel
