/*
 * Draws a tree of popup menus from skin pictures; each level is its own top-level widget, and all
 * levels share one Shared block holding the items, style, pictures and the level the keys move.
 * CreateMenuEx closes any open menu, copies at most kMaxItems items and builds the top level. A
 * level shows the items whose nParent equals its parent index, and opens a child level for a row
 * whose item has children. The top level is a Qt::Popup, so it gets the mouse and keys, and routes
 * them by screen position or Shared::keys. A static slot names the open top menu for ClosesOnPress
 * and DestroyMenuEx.
 */
#include "ui/skin/skin_menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "ui/skin/caption.h"
#include "ui/skin/skin.h"

namespace quobel {

MenuItemEx MenuItemEx::Make(std::int32_t parent, std::int32_t cmd, std::string_view utf8_caption) {
    MenuItemEx item;
    item.nParent = parent;
    item.nCmd = cmd;
    const QString text = QString::fromUtf8(utf8_caption.data(), static_cast<qsizetype>(utf8_caption.size()));
    // 39 leaves the last element as the terminating zero of the zero-filled array.
    const auto n = std::min<qsizetype>(text.size(), 39);  // longer captions are cut to 39
    for (qsizetype i = 0; i < n; ++i) item.szText[i] = text[i].unicode();
    return item;
}

MenuPictures MenuPictures::InFolder(const QString& f) {
    // Normal and disabled share the _nr picture, over and pressed the _ov picture.
    return {{f + "menu_nr.bmp", f + "menu_ov.bmp", f + "menu_ov.bmp", f + "menu_nr.bmp",
             f + "menusub_nr.bmp", f + "menusub_ov.bmp", f + "menusub_ov.bmp", f + "menusub_nr.bmp"}};
}

MenuStyle MenuStyle::OfSkin(const SkinContext& ctx, int width, int item_height) {
    MenuStyle style;
    style.nItemHeight = item_height;
    style.nWidth = width;
    style.clrTxtNr = ctx.gvar->clrMenuTxtNr;
    style.clrTxtOv = ctx.gvar->clrMenuTxtOv;
    style.clrTxtDn = ctx.gvar->clrMenuTxtDn;
    style.pictures = MenuPictures::InFolder(ctx.SkinFolder());
    return style;
}

// One block per open menu tree, held by every level, so it lasts until the last level is deleted.
struct CSkinMenu::Shared {
    QPointer<QWidget> owner;
    MenuStyle style;
    std::intptr_t user = 0;
    std::vector<MenuItemEx> items;
    std::array<QImage, 8> pictures;
    int item_height = kDefaultItemHeight;
    QPointer<CSkinMenu> keys;  // the level the keyboard moves in
};

namespace {

// QPointer turns null by itself when the open menu deletes itself on close.
QPointer<CSkinMenu>& OpenSlot() {
    static QPointer<CSkinMenu> open;  // GUI thread only
    return open;
}

// Stops at the first zero, or after all 40 units when there is none.
QString Caption(const MenuItemEx& item) {
    std::size_t n = 0;
    while (n < std::size(item.szText) && item.szText[n] != 0) ++n;
    return QString::fromUtf16(item.szText, static_cast<qsizetype>(n));
}

// Draws a picture stretched over a row, keeping its rounded ends: the left and right
// quarter of its width are drawn unscaled.
void DrawStretched(QPainter& p, const QImage& img, const QRect& r) {
    // Edge is the smaller of a quarter of the picture and half the row, so the ends never overlap.
    // Example: an 80 px picture on a 200 px row draws 20 px ends unscaled and stretches the middle
    // 40 px to 160.
    const int edge = std::min(img.width() / 4, r.width() / 2);
    p.drawImage(QRect(r.left(), r.top(), edge, r.height()), img, QRect(0, 0, edge, img.height()));
    p.drawImage(QRect(r.left() + edge, r.top(), r.width() - 2 * edge, r.height()), img,
                QRect(edge, 0, img.width() - 2 * edge, img.height()));
    p.drawImage(QRect(r.right() + 1 - edge, r.top(), edge, r.height()), img,
                QRect(img.width() - edge, 0, edge, img.height()));
}

}  // namespace

CSkinMenu* CSkinMenu::CreateMenuEx(QWidget* owner, const MenuStyle& style, QPoint at, std::intptr_t user,
                                   std::span<const MenuItemEx> items) {
    // Runs before the empty check, so even an empty call dismisses the open menu.
    DestroyMenuEx();
    if (items.empty()) return nullptr;
    auto shared = std::make_shared<Shared>();
    shared->owner = owner;
    shared->style = style;
    shared->user = user;
    shared->items.assign(items.begin(), items.begin() + std::min<std::size_t>(items.size(), kMaxItems));
    shared->item_height = style.nItemHeight > 0 ? style.nItemHeight : kDefaultItemHeight;
    for (std::size_t i = 0; i < shared->pictures.size(); ++i) {
        shared->pictures[i] = LoadPicture(style.pictures.paths[i]);
    }
    auto* menu = new CSkinMenu(owner, std::move(shared), MenuItemEx::kTopLevel, nullptr);
    // No item has nParent kTopLevel: the level is deleted unshown.
    if (menu->rows_.empty()) {
        delete menu;
        return nullptr;
    }
    menu->move(at);
    // Layout reads pos(), so it follows move().
    menu->Layout();
    OpenSlot() = menu;
    menu->show();
    return menu;
}

void CSkinMenu::DestroyMenuEx() {
    if (CSkinMenu* open = OpenSlot()) {
        // The slot is cleared before close, so it never names a menu that is already closing.
        OpenSlot() = nullptr;
        open->close();
    }
}

CSkinMenu* CSkinMenu::OpenMenu() { return OpenSlot(); }

bool CSkinMenu::ClosesOnPress(QPoint global) {
    CSkinMenu* open = OpenSlot();
    // A press on any open level is left to the menu itself.
    if (!open || open->LevelAt(global)) return false;
    DestroyMenuEx();
    return true;
}

CSkinMenu* CSkinMenu::LevelAt(QPoint global) {
    // Deepest first: a sub-menu lies over the edge of its parent.
    std::vector<CSkinMenu*> levels;
    // Each level has at most one sub_, so this chain is exactly the open path, top first.
    for (CSkinMenu* m = Top(); m; m = m->sub_) levels.push_back(m);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if ((*it)->isVisible() && (*it)->geometry().contains(global)) return *it;
    }
    return nullptr;
}

CSkinMenu::CSkinMenu(QWidget* owner, std::shared_ptr<Shared> shared, int parent_index, CSkinMenu* parent_menu)
    : QWidget(owner, parent_menu ? Qt::ToolTip | Qt::FramelessWindowHint
                                 : Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      shared_(std::move(shared)), parent_index_(parent_index), parent_menu_(parent_menu) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    for (int i = 0; i < static_cast<int>(shared_->items.size()); ++i) {
        // rows_ keeps item indices in array order, which fixes the row order.
        if (shared_->items[static_cast<std::size_t>(i)].nParent == parent_index_) rows_.push_back(i);
    }
    QFont f = DialogFont(13, 500);
    // Size and weight come from DialogFont, the families from the owner's font.
    if (shared_->owner) f.setFamilies(shared_->owner->font().families());
    setFont(f);
    const QFontMetrics fm(f);
    int width = shared_->style.nWidth;
    int text = 0;
    for (int item : rows_) text = std::max(text, fm.horizontalAdvance(Caption(shared_->items[item])));
    // Sub-menus and zero widths fit the captions: width 0 with a widest caption of 90 gives max(0,
    // 134, 100) = 134. A top menu of width 120 with a 110 caption skips this and becomes 146
    // below. Height adds 2 for the frame: 4 rows of 25 give 102.
    if (width <= 0 || parent_menu_) width = std::max({width, text + 44, 100});
    // A menu of a given width still grows to its widest caption (12 left, 22 right, the frame).
    width = std::max(width, text + 36);
    resize(width, static_cast<int>(rows_.size()) * shared_->item_height + 2);
}

void CSkinMenu::Layout() {
    // Keep the menu on the screen it opens on.
    const QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the position is kept.
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    QPoint p = pos();
    // Past either edge (a menu flipped above its button may start above the top); a
    // menu larger than the screen keeps its top left corner on it.
    p.setX(std::max(avail.left(), std::min(p.x(), avail.right() + 1 - width())));
    p.setY(std::max(avail.top(), std::min(p.y(), avail.bottom() + 1 - height())));
    move(p);
}

QRect CSkinMenu::RowRect(int row) const {
    // Rows sit inside the 1 px frame.
    return {1, 1 + row * shared_->item_height, width() - 2, shared_->item_height};
}

int CSkinMenu::RowAt(QPoint p) const {
    if (p.x() < 1 || p.x() >= width() - 1 || p.y() < 1) return -1;
    // With rows of 25, y = 51 gives (51 - 1) / 25 = row 2.
    const int row = (p.y() - 1) / shared_->item_height;
    return row < static_cast<int>(rows_.size()) ? row : -1;
}

bool CSkinMenu::HasChildren(int item) const {
    // An item has children when any item names its index as nParent.
    return std::any_of(shared_->items.begin(), shared_->items.end(),
                       [item](const MenuItemEx& m) { return m.nParent == item; });
}

CSkinMenu* CSkinMenu::Top() {
    CSkinMenu* m = this;
    while (m->parent_menu_) m = m->parent_menu_;
    return m;
}

void CSkinMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool sub = parent_menu_ != nullptr;
    const auto& pics = shared_->pictures;
    const QImage& nr = pics[sub ? 4 : 0];
    const QImage& ov = pics[sub ? 5 : 1];
    const QImage& dn = pics[sub ? 6 : 2];
    p.fillRect(rect(), QColor(24, 26, 30));
    const CSkinMenu* open = sub_.data();
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const QRect r = RowRect(row);
        // A row stays lit while its sub-menu is open, even after the pointer has moved into that
        // sub-menu.
        const bool over = row == hover_ || (open != nullptr && open->parent_index_ == rows_[row]);
        const bool down = row == pressed_;
        // Pressed beats over, and over beats normal; without a picture, over and pressed rows get
        // a flat fill, and normal rows keep the background.
        const QImage& img = down ? dn : over ? ov : nr;
        if (!img.isNull()) {
            DrawStretched(p, img, r);
        } else if (over || down) {
            p.fillRect(r, QColor(40, 58, 72));
        }
        const Colour c = down ? shared_->style.clrTxtDn : over ? shared_->style.clrTxtOv : shared_->style.clrTxtNr;
        p.setPen(ToQColor(c));
        const int item = rows_[row];
        p.setFont(font());
        (void)DrawCaption(p, r.adjusted(12, 0, -22, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          Caption(shared_->items[item]));
        if (HasChildren(item)) {
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c0(r.right() - 12, r.center().y() + 0.5);
            const QPolygonF arrow{c0 + QPointF(-3, -4), c0 + QPointF(2, 0), c0 + QPointF(-3, 4)};
            p.setPen(QPen(ToQColor(c), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(arrow);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    // The frame is drawn last, on the outer pixel line the rows leave free.
    p.setPen(ToQColor(shared_->style.clrFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CSkinMenu::PassToLevel(const QMouseEvent* event, void (CSkinMenu::*handler)(QPoint)) {
    const QPoint global = event->globalPosition().toPoint();
    // Routing by screen position means it does not matter which level received the event.
    CSkinMenu* level = Top()->LevelAt(global);
    if (!level) return false;
    (level->*handler)(level->mapFromGlobal(global));
    return true;
}

void CSkinMenu::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    CSkinMenu* level = Top()->LevelAt(global);
    if (!level) {
        // Outside every open level: the whole menu closes, and the press ends here. Qt
        // clears the no-replay mark at every mouse event, so it is set at the close.
        CSkinMenu* top = Top();
        top->setAttribute(Qt::WA_NoMouseReplay);
        top->close();
        return;
    }
    // Only the left button acts inside the menu; other buttons do nothing there.
    if (event->button() == Qt::LeftButton) level->PressAt(level->mapFromGlobal(global));
}

void CSkinMenu::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick click-click is a press like the first.
    mousePressEvent(event);
}

void CSkinMenu::mouseMoveEvent(QMouseEvent* event) {
    (void)PassToLevel(event, &CSkinMenu::MoveAt);
}

void CSkinMenu::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Every level drops its pressed look before the release chooses.
    for (CSkinMenu* m = Top(); m; m = m->sub_) {
        if (m->pressed_ >= 0) {
            m->pressed_ = -1;
            m->update();
        }
    }
    // The item under the pointer is chosen, wherever the press was (press-drag-release);
    // a release outside the menu leaves it open.
    (void)PassToLevel(event, &CSkinMenu::ReleaseAt);
}

void CSkinMenu::MoveAt(QPoint p) {
    // The level the pointer moves in becomes the one keys move.
    shared_->keys = this;
    const int row = RowAt(p);
    // The same row does nothing more, so a sub-menu is not reopened on each move.
    if (row == hover_) return;
    hover_ = row;
    // A plain row closes the open sub-menu; leaving the rows (row -1) keeps it, so the pointer can
    // cross into the sub-menu.
    if (row >= 0 && HasChildren(rows_[static_cast<std::size_t>(row)])) {
        OpenSub(row);
    } else if (row >= 0) {
        CloseSub();
    }
    update();
}

void CSkinMenu::PressAt(QPoint p) {
    shared_->keys = this;
    pressed_ = RowAt(p);
    if (pressed_ >= 0) {
        hover_ = pressed_;
        if (HasChildren(rows_[static_cast<std::size_t>(pressed_)])) OpenSub(pressed_);
    }
    update();
}

void CSkinMenu::ReleaseAt(QPoint p) {
    const int row = RowAt(p);
    // A release off this level's rows chooses nothing.
    if (row >= 0) Activate(row);
}

void CSkinMenu::leaveEvent(QEvent*) {
    // While a sub-menu is open, the hover stays, so its parent row stays lit.
    if (!sub_) {
        hover_ = -1;
        update();
    }
}

// Up and Down move over the rows, Right, Enter or Space open a row's sub-menu (on its
// first row) or choose the row, Left closes a sub-menu, Escape closes one level.
void CSkinMenu::keyPressEvent(QKeyEvent* event) {
    // Keys come to the top menu, which holds the keyboard; the level last pointed at or
    // opened by a key moves.
    CSkinMenu* level = shared_->keys ? shared_->keys.data() : this;
    while (level->parent_menu_ && !level->isVisible()) level = level->parent_menu_;
    level->HandleKey(event);
}

void CSkinMenu::HandleKey(QKeyEvent* event) {
    const int n = static_cast<int>(rows_.size());
    const auto open_sub = [this] {
        OpenSub(hover_);
        if (sub_) {
            // MoveHover(1) from -1 puts the new sub-menu on its first row.
            sub_->MoveHover(1);
            shared_->keys = sub_;
        }
    };
    const auto close_level = [this] {
        if (parent_menu_) {
            shared_->keys = parent_menu_;
            // The parent closes this level and takes the keyboard back.
            parent_menu_->CloseSub();
        } else {
            close();
        }
    };
    const bool parent_row = hover_ >= 0 && HasChildren(rows_[static_cast<std::size_t>(hover_)]);
    event->accept();
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (n == 0) return;
        MoveHover(event->key() == Qt::Key_Down ? 1 : -1);
        shared_->keys = this;
        return;
    case Qt::Key_Right:
        if (parent_row) open_sub();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (parent_row) {
            open_sub();
        } else if (hover_ >= 0) {
            Activate(hover_);
        }
        return;
    case Qt::Key_Left:
        if (parent_menu_) close_level();
        return;
    case Qt::Key_Escape: close_level(); return;
    // Other keys are ignored and passed on.
    default: event->ignore(); QWidget::keyPressEvent(event);
    }
}

void CSkinMenu::MoveHover(int delta) {
    const int n = static_cast<int>(rows_.size());
    if (n == 0) return;
    // Wraps around: with 4 rows, Down from 3 gives (3+1+4)%4 = 0, Up from 0 gives 3; from no row,
    // Down picks 0 and Up picks 3.
    hover_ = hover_ < 0 ? (delta > 0 ? 0 : n - 1) : (hover_ + delta + n) % n;
    CloseSub();
    update();
    // Tells accessibility which row is now current.
    NotifyPartFocus(this, hover_);
}

AccessibleInfo CSkinMenu::AccessiblePart(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const int item = rows_[static_cast<std::size_t>(index)];
    AccessibleInfo info;
    info.role = QAccessible::MenuItem;
    info.name = Caption(shared_->items[static_cast<std::size_t>(item)]);
    info.rect = RowRect(index);
    info.current = index == hover_;
    info.expandable = HasChildren(item);
    const CSkinMenu* sub = sub_.data();  // one read of the guarded pointer
    info.expanded = sub != nullptr && sub->parent_index_ == item;
    return info;
}

void CSkinMenu::hideEvent(QHideEvent* event) {
    CloseSub();
    // Only the top level clears the slot, and only when the slot names it.
    if (!parent_menu_ && OpenSlot() == this) OpenSlot() = nullptr;
    // Closing on any hide of the top level makes WA_DeleteOnClose delete it.
    if (!parent_menu_) close();
    QWidget::hideEvent(event);
}

void CSkinMenu::Activate(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const int item = rows_[static_cast<std::size_t>(row)];
    if (HasChildren(item)) {
        OpenSub(row);
        return;
    }
    Choose(item);
}

void CSkinMenu::OpenSub(int row) {
    const int item = rows_[static_cast<std::size_t>(row)];
    // The same item's sub-menu is already open: nothing to do.
    if (const CSkinMenu* open = sub_.data(); open != nullptr && open->parent_index_ == item) return;
    CloseSub();
    auto* sub = new CSkinMenu(shared_->owner, shared_, item, this);
    const QRect r = RowRect(row);
    // The sub-menu overlaps the right edge by 2 px, level with the row.
    QPoint at = mapToGlobal(QPoint(width() - 2, r.top() - 1));
    // Flips left past the screen edge: a level at x 1700, 200 wide, gives 1898; a 150 px sub-menu
    // passes 1920, so x becomes 1700 - 150 + 2 = 1552.
    if (const QScreen* s = screen(); s && at.x() + sub->width() > s->availableGeometry().right() + 1) {
        at.setX(mapToGlobal(QPoint(0, 0)).x() - sub->width() + 2);
    }
    sub->move(at);
    sub->Layout();
    // sub_ is set before show, so LevelAt and painting see the new level at once.
    sub_ = sub;
    sub->show();
}

void CSkinMenu::CloseSub() {
    if (sub_) {
        CSkinMenu* s = sub_;
        // sub_ is cleared first; the closing level's hideEvent then closes its own deeper levels.
        sub_ = nullptr;
        s->close();
    }
}

void CSkinMenu::Choose(int item) {
    // The command and user value are read before the hide, while the levels still exist.
    const int cmd = shared_->items[static_cast<std::size_t>(item)].nCmd;
    const std::intptr_t user = shared_->user;
    CSkinMenu* top = Top();
    // Close first so that a handler opening a new menu finds none open.
    QPointer<CSkinMenu> guard(top);
    top->hide();
    if (guard) emit guard->MenuCmd(cmd, user);
}

}  // namespace quobel
