/*
 * Draws a tree of captioned rows with optional pictures on its own surface and turns mouse, wheel
 * and key input into signals that carry the control id and the item. Items are owned through
 * `unique_ptr` vectors under `m_root`, and each item holds its own children. Every paint, hit test
 * and accessibility query flattens the expanded part of the tree again with `VisibleRows`, so a
 * row index means the same thing everywhere. The scroll value is the index of the first drawn row.
 * Any call that changes the rows calls `UpdateScroll` and then `update`. `m_pSel` and `m_pHover`
 * point into the tree, so `DeleteItem` and `DeleteAll` clear them before the items are destroyed.
 * `CTreeCtrlImageEx` replaces only the drawing of a row and adds helpers for items that are
 * pictures.
 */
#include "ui/skin/tree_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/skin/caption.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

CTreeCtrlEx::CTreeCtrlEx(const SkinContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_clrTxtNr(ctx.gvar->clrLstBoxTxtNr), m_clrTxtDn(ctx.gvar->clrLstBoxTxtDn),
      m_fontSel(DialogFont(15, 600)) {
    setFont(DialogFont(15, 600));
    setMouseTracking(true);
    // A click focuses the tree for the Delete key; Tab reaches it too.
    setFocusPolicy(Qt::StrongFocus);
    // The scroll bar is a child of the tree, placed over the right edge of the rows.
    m_pScroll = new QScrollBar(Qt::Vertical, this);
    m_pScroll->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:8px;margin:2px 1px 2px 0;}"
        "QScrollBar::handle:vertical{background:rgba(160,170,185,110);border-radius:3px;min-height:18px;}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:none;}"));
    // It stays hidden until `UpdateScroll` finds more rows than fit on one page.
    m_pScroll->hide();
    // Scrolling only moves the first drawn row, so a repaint is all that is needed.
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this] { update(); });
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

bool CTreeCtrlEx::Create(int id, const QImage& parent_background, const QRect& rect,
                         const QString& expanded_picture, const QString& collapsed_picture, const QFont& font) {
    m_nId = id;
    // The geometry must be set before `SetBackground`, which crops the parent's image to
    // `geometry()`.
    setGeometry(rect);
    m_imgExpanded = LoadPicture(expanded_picture);
    m_imgCollapsed = LoadPicture(collapsed_picture);
    setFont(font);
    m_fontSel = font;
    SetRowHeight(20);
    // `SetRowHeight(20)` may already have shrunk the icon box to 19 or less, so it is set back to
    // 18 here, which still fits a 20 px row.
    m_nIconBox = 18;
    SetBackground(parent_background);
    show();
    return true;
}

void CTreeCtrlEx::SetBackground(const QImage& parent_background) {
    m_ground.Set(parent_background, geometry());
    update();
}

// Passes the new geometry to `m_ground` so the background crop follows the control when it moves.
void CTreeCtrlEx::moveEvent(QMoveEvent* event) {
    m_ground.Moved(geometry());
    QWidget::moveEvent(event);
}

void CTreeCtrlEx::SetRowHeight(int h) {
    // Clamped to at least 1 because the page size and the hit test both divide by the row height.
    m_nRowHeight = std::max(1, h);
    // Keeps the icon box below the row height; for example, a 12 px row limits an 18 px box to 11.
    m_nIconBox = std::min(m_nIconBox, m_nRowHeight - 1);
    UpdateScroll();
    update();
}

// An empty path gives a null image, and `PaintRow` then draws no picture box for that row.
QImage CTreeCtrlEx::LoadItemPicture(const QString& path) { return path.isEmpty() ? QImage() : LoadPicture(path); }

// A null parent means the top level, which is `m_root`.
std::vector<std::unique_ptr<TreeItem>>& CTreeCtrlEx::ChildrenOf(TreeItem* parent) {
    return parent ? parent->children : m_root;
}

// Counts ancestors, so a top-level item has depth 0 and a null item also gives 0.
int CTreeCtrlEx::Depth(const TreeItem* item) {
    int depth = 0;
    for (const TreeItem* p = item ? item->parent : nullptr; p; p = p->parent) ++depth;
    return depth;
}

TreeItem* CTreeCtrlEx::AddItem(TreeItem* parent, bool group, bool select, const QString& picture_path,
                               const QString& caption, std::uint32_t value, std::uint32_t type,
                               std::uint32_t text_offset) {
    if (parent && parent->rec.kind != TreeItemRecord::kGroup) return nullptr;
    // A group may not hang below a parent that already has the maximum number of ancestors.
    if (group && parent && Depth(parent) >= m_nMaxDepth) return nullptr;
    // The record points back to its item, so callers that only hold a record can reach the item.
    auto item = std::make_unique<TreeItem>();
    item->rec.item = item.get();
    item->rec.picture = LoadItemPicture(picture_path);
    item->rec.value = value;
    item->rec.type = type;
    item->rec.kind = group ? TreeItemRecord::kGroup : TreeItemRecord::kLeaf;
    item->rec.textOffset = text_offset;
    // Captions are cut to `kMaxCaption` (1024) characters here and in every other setter.
    item->caption = caption.left(kMaxCaption);
    item->parent = parent;
    TreeItem* raw = item.get();
    ChildrenOf(parent).push_back(std::move(item));
    // Selecting a new item expands only its direct parent and does not scroll to it, unlike
    // `SelectItem`.
    if (select) {
        if (parent) parent->rec.expanded = 1;
        m_pSel = raw;
    }
    UpdateScroll();
    update();
    return raw;
}

TreeItem* CTreeCtrlEx::AddItemAfter(TreeItem* after, bool select, const QImage& picture, const QString& caption,
                                    std::uint32_t value, std::uint32_t type) {
    if (!after) return nullptr;
    auto& siblings = ChildrenOf(after->parent);
    const auto at = std::find_if(siblings.begin(), siblings.end(), [after](const auto& c) { return c.get() == after; });
    // Nothing is inserted when `after` is not found in its parent's child list.
    if (at == siblings.end()) return nullptr;
    auto item = std::make_unique<TreeItem>();
    item->rec.item = item.get();
    item->rec.picture = picture;   // shared with the caller
    item->rec.bOwnPictures = 0;
    item->rec.value = value;
    item->rec.type = type;
    // The new sibling inherits the text offset of `after`, so its text lines up. Its kind stays
    // the default leaf.
    item->rec.textOffset = after->rec.textOffset;
    item->caption = caption.left(kMaxCaption);
    item->parent = after->parent;
    TreeItem* raw = item.get();
    siblings.insert(at + 1, std::move(item));
    if (select) m_pSel = raw;
    UpdateScroll();
    update();
    return raw;
}

void CTreeCtrlEx::SetItem(TreeItem* item, const QString& caption, std::uint32_t value) {
    if (!item) return;
    item->caption = caption.left(kMaxCaption);
    item->rec.value = value;
    update();
}

// Clears the selection or hover when it is the item itself or anything below it. Erasing the item
// destroys its whole subtree, and this walk up the parents must run while those pointers are still
// live.
void CTreeCtrlEx::ForgetItem(const TreeItem* item) {
    for (const TreeItem* p = m_pSel; p; p = p->parent) {
        if (p == item) {
            m_pSel = nullptr;
            break;
        }
    }
    for (const TreeItem* p = m_pHover; p; p = p->parent) {
        if (p == item) {
            m_pHover = nullptr;
            break;
        }
    }
}

void CTreeCtrlEx::DeleteItem(TreeItem* item) {
    if (!item) return;
    ForgetItem(item);
    auto& siblings = ChildrenOf(item->parent);
    // Erasing the `unique_ptr` destroys the item and all its descendants.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; }),
                   siblings.end());
    UpdateScroll();
    update();
}

void CTreeCtrlEx::DeleteAll() {
    m_pSel = nullptr;
    m_pHover = nullptr;
    m_root.clear();
    UpdateScroll();
    update();
}

// Leaves and null are ignored, so a double-click or Enter on a leaf changes nothing.
void CTreeCtrlEx::ToggleExpand(TreeItem* item) {
    if (!item || item->rec.kind != TreeItemRecord::kGroup) return;
    item->rec.expanded = item->rec.expanded ? 0 : 1;
    UpdateScroll();
    update();
}

// Searches only the top level; children are never matched.
TreeItem* CTreeCtrlEx::FindTopLevel(std::uint32_t value) const {
    for (const auto& c : m_root) {
        if (c->rec.value == value) return c.get();
    }
    return nullptr;
}

TreeItemRecord* CTreeCtrlEx::FindRecord(TreeItem* item) const { return item ? &item->rec : nullptr; }

// With `recurse` set, an item's children are visited before the item itself. The first non-zero
// result from the callback returns 1 through every level of the walk. Returns 0 when the walk
// finishes.
int CTreeCtrlEx::Walk(TreeItem* parent, const WalkFn& callback, void* user, bool recurse) {
    // Copy the child pointers: a callback may not delete, but it may add rows.
    std::vector<TreeItem*> children;
    for (const auto& c : ChildrenOf(parent)) children.push_back(c.get());
    for (TreeItem* child : children) {
        if (recurse && !child->children.empty() && Walk(child, callback, user, true)) return 1;
        if (callback(child, child->rec, child->caption.left(kMaxCaption), user)) return 1;
    }
    return 0;
}

// Unlike a click, this emits no signal. It opens every ancestor so the item becomes a visible row,
// then scrolls the row into view.
void CTreeCtrlEx::SelectItem(TreeItem* item) {
    m_pSel = item;
    for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent) p->rec.expanded = 1;
    UpdateScroll();
    if (item) {
        // Keep the selection in view.
        const auto rows = VisibleRows();
        const auto it = std::find_if(rows.begin(), rows.end(), [item](const Row& r) { return r.item == item; });
        const int index = static_cast<int>(it - rows.begin());
        const int per_page = std::max(1, height() / m_nRowHeight);
        if (index < m_pScroll->value()) m_pScroll->setValue(index);
        // For example, with 5 rows per page, scroll 0 and the item at index 7, the scroll becomes
        // 3 and the item is shown as the last row.
        if (index >= m_pScroll->value() + per_page) m_pScroll->setValue(index - per_page + 1);
    }
    update();
}

// Lists rows in display order: each item, then the rows of its children only if it is expanded,
// with depth counting from 0 at the top level.
std::vector<CTreeCtrlEx::Row> CTreeCtrlEx::VisibleRows() const {
    std::vector<Row> rows;
    const std::function<void(const std::vector<std::unique_ptr<TreeItem>>&, int)> add =
        [&](const std::vector<std::unique_ptr<TreeItem>>& items, int depth) {
            for (const auto& c : items) {
                rows.push_back({c.get(), depth});
                if (c->rec.expanded) add(c->children, depth + 1);
            }
        };
    add(m_root, 0);
    return rows;
}

void CTreeCtrlEx::UpdateScroll() {
    const int total = static_cast<int>(VisibleRows().size());
    const int per_page = std::max(1, height() / m_nRowHeight);
    // For example, a 100 px tall tree with 20 px rows shows 5 rows. With 12 rows the range becomes
    // 0..7 and the bar is shown; with 5 or fewer the range is 0 and the bar is hidden.
    m_pScroll->setRange(0, std::max(0, total - per_page));
    m_pScroll->setPageStep(per_page);
    m_pScroll->setVisible(total > per_page);
    // The 9 px strip is taken at the right edge again on every call, so it follows resizes.
    m_pScroll->setGeometry(width() - 9, 0, 9, height());
}

void CTreeCtrlEx::resizeEvent(QResizeEvent* event) {
    UpdateScroll();
    QWidget::resizeEvent(event);
}

// The top is relative to the scroll, so a row scrolled above the control gets a negative y.
QRect CTreeCtrlEx::ItemRect(const TreeItem* item) const {
    const auto rows = VisibleRows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[static_cast<std::size_t>(i)].item == item) {
            return {0, (i - m_pScroll->value()) * m_nRowHeight, width(), m_nRowHeight};
        }
    }
    return {};
}

int CTreeCtrlEx::RowIndexAt(QPoint p) const {
    if (p.y() < 0 || p.x() < 0 || p.x() >= width()) return -1;
    // For example, y = 45 with 20 px rows and scroll 3 gives index 2 + 3 = 5. Positions past the
    // last row give -1.
    const int index = p.y() / m_nRowHeight + m_pScroll->value();
    return index < static_cast<int>(VisibleRows().size()) ? index : -1;
}

void CTreeCtrlEx::paintEvent(QPaintEvent*) {
    // Everything is drawn into an off-screen image and copied to the widget in one step at the
    // end.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_ground.Draw(p)) {
        // The background colour's alpha tints the cut (a list shown over the page).
        if ((m_clrBkg >> 24) != 0 && (m_clrBkg >> 24) != 0xFF) p.fillRect(rect(), FromArgb(m_clrBkg));
    } else {
        p.fillRect(rect(), FromArgb(m_clrBkg));
    }
    const auto rows = VisibleRows();
    // Drawing starts at the first scrolled row and stops at the first row that begins below the
    // bottom edge.
    for (int i = m_pScroll->value(); i < static_cast<int>(rows.size()); ++i) {
        const QRect r(0, (i - m_pScroll->value()) * m_nRowHeight, width(), m_nRowHeight);
        if (r.top() >= height()) break;
        const Row& row = rows[static_cast<std::size_t>(i)];
        PaintRow(p, *row.item, r, row.depth, row.item == m_pSel, row.item == m_pHover);
    }
    if (m_clrFrame != 0) {
        p.setPen(ToQColor(m_clrFrame));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!m_bMouseFocus) DrawFocusMark(p, *this, m_ctx);
    p.end();
    QPainter(this).drawImage(0, 0, frame);
}

void CTreeCtrlEx::SetItemDimmed(TreeItem* item, bool dimmed, const QString& note) {
    if (item == nullptr) return;
    item->note = dimmed ? note : QString();
    // The note is replaced even when the dimmed state is unchanged, but a repaint happens only
    // when the state changes.
    if (item->dimmed == dimmed) return;
    item->dimmed = dimmed;
    update();
}

void CTreeCtrlEx::PaintRow(QPainter& p, const TreeItem& item, const QRect& row, int depth, bool selected,
                           bool hovered) {
    // A greyed item: its icon and text at less than half strength.
    p.setOpacity(item.dimmed ? 0.45 : 1.0);
    if (selected) {
        p.fillRect(row, FromArgb(m_clrSel));
    } else if (hovered && m_bHoverHighlight) {
        p.fillRect(row, FromArgb(m_clrHover));
    }
    // Each depth level shifts a row right by one 18 px column. The column at `indent_left` holds
    // the expand or collapse glyph, centred in it.
    const int indent_left = depth * kIndent;
    if (item.rec.kind == TreeItemRecord::kGroup) {
        const QImage& g = item.rec.expanded ? m_imgExpanded : m_imgCollapsed;
        if (!g.isNull()) {
            p.drawImage(QPoint(indent_left + (kIndent - g.width()) / 2, row.top() + (row.height() - g.height()) / 2), g);
        }
    }
    // For example, at depth 2 the glyph column is x 36..53, the picture box starts at 54, and with
    // an 18 px box the text starts at 72 plus `textOffset`.
    int x = indent_left + kIndent;
    const QImage& pic = item.rec.picture;
    if (!pic.isNull()) {
        // A box size of 0 or less falls back to a square as wide as the picture.
        const int box = m_nIconBox > 0 ? m_nIconBox : pic.width();
        const QRect boxr(x, row.top() + (row.height() - box) / 2, box, box);
        // Pictures that fit are centred at their own size; larger ones are scaled into the box.
        if (pic.width() <= box && pic.height() <= box) {
            p.drawImage(QPoint(boxr.left() + (box - pic.width()) / 2, boxr.top() + (box - pic.height()) / 2), pic);
        } else {
            p.drawImage(boxr, pic);
        }
        x += box;
    }
    x += static_cast<int>(item.rec.textOffset);
    // The text stops 5 px short of the right edge, and its width never goes below 0.
    const QRect text(x, row.top(), std::max(0, row.right() - 5 - x), row.height());
    p.setFont(selected ? m_fontSel : font());
    p.setPen(ToQColor(selected ? m_clrTxtDn : m_clrTxtNr));
    (void)DrawCaption(p, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.caption);
    p.setOpacity(1.0);
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event) {
    // The skin menu is closed on every press, even one that is ignored below.
    CSkinMenu::DestroyMenuEx();
    if (!m_bAcceptClicks || event->button() != Qt::LeftButton) return;
    const int index = RowIndexAt(event->position().toPoint());
    if (index < 0) {
        if (m_bReportEmpty) emit TreeItemClick(m_nId, nullptr);
        return;
    }
    const auto rows = VisibleRows();
    const Row& row = rows[static_cast<std::size_t>(index)];
    const int content_left = row.depth * kIndent + kIndent;
    // A press in the glyph column left of the content toggles a group and also selects it. The
    // local `rows` copy keeps `row` valid after the toggle changes the tree.
    if (row.item->rec.kind == TreeItemRecord::kGroup && event->position().x() < content_left) {
        ToggleExpand(row.item);
    }
    ClickRow(row.item);
}

void CTreeCtrlEx::ClickRow(TreeItem* item) {
    // With `m_bIgnoreSameClick` (default true), a click on the row that is already selected emits
    // nothing.
    if (item == m_pSel && m_bIgnoreSameClick) return;
    m_pSel = item;
    update();
    emit TreeItemClick(m_nId, item);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_bAcceptClicks || event->button() != Qt::LeftButton) return;
    const int index = RowIndexAt(event->position().toPoint());
    if (index < 0) return;
    TreeItem* item = VisibleRows()[static_cast<std::size_t>(index)].item;
    ToggleExpand(item);
    emit TreeItemDblClk(m_nId, item);
}

// Right clicks are reported on release, not on press. An empty area reports null only when
// `m_bReportEmpty` is set.
void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bAcceptClicks || event->button() != Qt::RightButton) return;
    const int index = RowIndexAt(event->position().toPoint());
    if (index < 0) {
        if (m_bReportEmpty) emit TreeItemRClick(m_nId, nullptr);
        return;
    }
    emit TreeItemRClick(m_nId, VisibleRows()[static_cast<std::size_t>(index)].item);
}

void CTreeCtrlEx::SetHovered(TreeItem* item) {
    // Repeated moves over the same row skip the tooltip work below. A note takes priority and
    // shows as "caption: note".
    if (item == m_pHover) return;
    m_pHover = item;
    // Long captions get their full text as tooltip.
    if (item && !item->note.isEmpty()) {
        setToolTip(QStringLiteral("%1: %2").arg(item->caption, item->note));
    } else if (item && item->caption.size() > kTooltipLongerThan) {
        setToolTip(item->caption);
    } else {
        setToolTip(QString());
    }
    if (m_bHoverHighlight) update();
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* event) {
    const int index = RowIndexAt(event->position().toPoint());
    SetHovered(index < 0 ? nullptr : VisibleRows()[static_cast<std::size_t>(index)].item);
}

void CTreeCtrlEx::leaveEvent(QEvent*) { SetHovered(nullptr); }

void CTreeCtrlEx::wheelEvent(QWheelEvent* event) {
    // A normal wheel notch of 120 scrolls 3 rows. Rolling away from the user scrolls up, and the
    // scroll bar keeps the value within its range.
    m_pScroll->setValue(m_pScroll->value() - event->angleDelta().y() / 40);
    update();
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* event) {
    // Tab and Shift+Tab go on to the next control; every other key stays here.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Passing Tab to the base handler lets Qt move the focus to the next control.
        QWidget::keyPressEvent(event);
        return;
    }
    HandleKey(event);
    // Keys that `HandleKey` does not use are still accepted, so they never reach the parent.
    event->accept();
}

// Up and Down select the row above or below as a click would; Right opens a group,
// Left closes it or goes to its group; Space clicks the selected row, Enter double-clicks
// it and the menu key (or Shift+F10) right-clicks it.
bool CTreeCtrlEx::HandleKey(const QKeyEvent* event) {
    if (!m_bAcceptClicks) return false;
    const auto rows = VisibleRows();
    if (rows.empty()) return false;
    const auto at = std::find_if(rows.begin(), rows.end(), [this](const Row& r) { return r.item == m_pSel; });
    const int index = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    // Clamps the target to the existing rows, clicks the row as the mouse would, then selects it
    // to open its ancestors and scroll to it, and reports the row index to `NotifyPartFocus`.
    const auto go = [&](int to) {
        to = std::clamp(to, 0, static_cast<int>(rows.size()) - 1);
        TreeItem* item = rows[static_cast<std::size_t>(to)].item;
        ClickRow(item);
        SelectItem(item);
        NotifyPartFocus(this, to);
    };
    TreeItem* sel = index < 0 ? nullptr : m_pSel;
    const bool group = sel && sel->rec.kind == TreeItemRecord::kGroup;
    switch (event->key()) {
    case Qt::Key_Down: go(index + 1); return true;
    // With no visible selection (index -1), Up and Down both land on row 0, because Down goes to
    // -1 + 1.
    case Qt::Key_Up: go(index < 0 ? 0 : index - 1); return true;
    case Qt::Key_Home: go(0); return true;
    case Qt::Key_End: go(static_cast<int>(rows.size()) - 1); return true;
    case Qt::Key_Right:
        if (group && !sel->rec.expanded) ToggleExpand(sel);
        return true;
    case Qt::Key_Left:
        if (group && sel->rec.expanded) {
            ToggleExpand(sel);
        } else if (sel && sel->parent) {
            ClickRow(sel->parent);
            SelectItem(sel->parent);
        }
        return true;
    case Qt::Key_Space:
        if (sel) emit TreeItemClick(m_nId, sel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (sel) {
            if (group) ToggleExpand(sel);
            emit TreeItemDblClk(m_nId, sel);
        }
        return true;
    case Qt::Key_Menu: emit TreeItemRClick(m_nId, sel); return true;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier) emit TreeItemRClick(m_nId, sel);
        return true;
    default: return false;
    }
}

// Only the rows shown through expanded parents count as parts, so collapsing a group changes the
// count and the indices.
int CTreeCtrlEx::AccessiblePartCount() const { return static_cast<int>(VisibleRows().size()); }

AccessibleInfo CTreeCtrlEx::AccessiblePart(int index) const {
    const auto rows = VisibleRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    const Row& row = rows[static_cast<std::size_t>(index)];
    AccessibleInfo info;
    info.role = QAccessible::ListItem;
    info.name = row.item->caption;
    info.value = row.item->note;
    // A row that is only a picture is named by its list and its place in it.
    if (info.name.isEmpty()) info.name = QStringLiteral("%1 %2").arg(accessibleName()).arg(index + 1).trimmed();
    // Uses the same formula as `ItemRect`, relative to the current scroll.
    info.rect = QRect(0, (index - m_pScroll->value()) * m_nRowHeight, width(), m_nRowHeight);
    info.selected = row.item == m_pSel;
    info.current = info.selected;
    info.expandable = row.item->rec.kind == TreeItemRecord::kGroup;
    info.expanded = row.item->rec.expanded != 0;
    info.disabled = !m_bAcceptClicks;
    return info;
}

void CTreeCtrlEx::PressAccessiblePart(int index) {
    const auto rows = VisibleRows();
    if (!m_bAcceptClicks || index < 0 || index >= static_cast<int>(rows.size())) return;
    ClickRow(rows[static_cast<std::size_t>(index)].item);
}

void CTreeCtrlEx::focusInEvent(QFocusEvent* event) {
    // The mark shows where the keyboard went, not where the mouse clicked.
    m_bMouseFocus = event->reason() == Qt::MouseFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void CTreeCtrlEx::focusOutEvent(QFocusEvent* event) {
    // Repaints so the focus mark is redrawn after focus leaves.
    update();
    QWidget::focusOutEvent(event);
}

void CTreeCtrlEx::keyReleaseEvent(QKeyEvent* event) {
    // Fires on release and skips auto-repeated events, so holding Delete down emits one signal.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) emit TreeDeleteKey(m_nId);
    event->accept();
}

// ---- picture tree ----------------------------------------------------------------

TreeItem* CTreeCtrlImageEx::AddImageItem(TreeItem* parent, const QImage& picture, const QImage& picture2,
                                         const QString& caption, std::uint32_t value) {
    // Added as a leaf with no picture path, and the pictures are then set directly. Returns null
    // when `parent` is a leaf.
    TreeItem* item = AddItem(parent, false, false, QString(), caption, value, 0, 0);
    if (item) {
        item->rec.picture = picture;
        item->rec.picture2 = picture2;
    }
    return item;
}

void CTreeCtrlImageEx::SetItemPictures(TreeItem* item, const QImage& picture, const QImage& picture2,
                                       const QString& caption) {
    if (!item) return;
    item->rec.picture = picture;
    item->rec.picture2 = picture2;
    item->caption = caption.left(kMaxCaption);
    update();
}

// Searches depth first, each item before its children, including children of collapsed groups.
// `SelectItem` then opens the ancestors.
bool CTreeCtrlImageEx::SelectByValue(std::uint32_t value) {
    std::function<TreeItem*(const std::vector<std::unique_ptr<TreeItem>>&)> first =
        [&](const std::vector<std::unique_ptr<TreeItem>>& items) -> TreeItem* {
        for (const auto& c : items) {
            if (c->rec.value == value) return c.get();
            if (TreeItem* f = first(c->children)) return f;
        }
        return nullptr;
    };
    TreeItem* found = first(TopLevel());
    if (!found) return false;
    SelectItem(found);
    return true;
}

void CTreeCtrlImageEx::PaintRow(QPainter& p, const TreeItem& item, const QRect& row, int, bool selected,
                                bool hovered) {
    const bool alt = selected || (hovered && m_bHoverHighlight);
    // The second picture replaces the first on a selected or hover-highlighted row, but only when
    // it is set.
    const QImage& pic = alt && !item.rec.picture2.isNull() ? item.rec.picture2 : item.rec.picture;
    if (!pic.isNull()) {
        int x = row.left();
        // `kLeftEdge` keeps the picture at the row's left edge. `kLeft10` moves it 10 px in, and
        // `kCentre` centres it horizontally.
        if (m_nAlign == kCentre) x += (row.width() - pic.width()) / 2;
        if (m_nAlign == kLeft10) x += 10;
        p.drawImage(QPoint(x, row.top() + (row.height() - pic.height()) / 2), pic);
    }
    const auto outline = [&](std::uint32_t argb) {
        // The alpha byte is ignored, so a colour with zero RGB draws no outline. This applies to
        // the default hover colour 0xFF000000.
        if ((argb & 0xFFFFFF) == 0) return;
        p.setPen(FromArgb(argb));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(row.left() + 1, row.top() + 1, row.width() - 2 - 3, row.height() - 2).adjusted(0, 0, -1, -1));
    };
    if (selected) {
        outline(m_clrSel);
    } else if (hovered && m_bHoverHighlight) {
        outline(m_clrHover);
    }
    if (!item.caption.isEmpty()) {
        // The caption box is offset from the row by the left and top of `m_rcCaption`, takes its
        // width, and adds its height to the row height. Text inside the box wraps.
        const QRect r(row.left() + m_rcCaption.left(), row.top() + m_rcCaption.top(), m_rcCaption.width(),
                      row.height() + m_rcCaption.height());
        p.setFont(selected ? m_fontSel : font());
        p.setPen(ToQColor(selected ? m_clrTxtDn : m_clrTxtNr));
        (void)DrawCaption(p, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, item.caption);
    }
}

}  // namespace quobel
