/*
 * A skinned picture button that holds several lists of value/text items, one of which is current.
 * A click opens the current list as a skin menu under the button, or above it when there is no
 * room below. Choosing a row selects the item with that value, shows its text as the caption and
 * emits Command. The current list is stored in m_nList and the selection in m_nSel and m_nValue.
 * SelectIndex and SelectValue change the selection; SetCurrentList does not.
 */
#include "ui/skin/combo_btn.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui/skin/skin_menu.h"

namespace quobel {

CComboBtn::CComboBtn(const SkinContext& ctx, QWidget* parent) : CPngBtn(ctx, parent) {
    SetPressShift(false);
    connect(this, &QAbstractButton::clicked, this, [this] { OpenList(); });
}

// Returns null only when the normal picture is missing. Over or pressed pictures of a different
// size raise a message box, but the button is still built.
CComboBtn* CComboBtn::Create(const SkinContext& ctx, QWidget* parent, const QImage& parent_background,
                             QPoint top_left, const QString& normal, const QString& over,
                             const QString& pressed) {
    const QImage nr = LoadPicture(ctx.SkinPath(normal));
    QImage ov = LoadPicture(ctx.SkinPath(over));
    QImage dn = LoadPicture(ctx.SkinPath(pressed));
    if (nr.isNull()) return nullptr;
    if ((!ov.isNull() && ov.size() != nr.size()) || (!dn.isNull() && dn.size() != nr.size())) {
        ctx.Box("", QStringLiteral("The size of %1 is not equal").arg(normal));
    }
    auto* combo = new CComboBtn(ctx, parent);
    combo->SetPictures(nr, ov, dn);
    combo->RememberPictureNames(normal, over, pressed);
    combo->setGeometry(QRect(top_left, nr.size()));
    // The arrow takes a square at the right end: the caption stays left of it.
    combo->SetTextRect(QRect(0, 0, std::max(0, nr.width() - nr.height()), nr.height()));
    combo->SetBackground(parent_background);
    combo->show();
    return combo;
}

// Returns false when the list index is out of range or the list already holds kMaxItems items.
// Text is cut to kMaxText-1 characters. Duplicate values are accepted, and SelectValue then picks
// the first of them.
bool CComboBtn::AddItem(int list, const QString& text, std::uint32_t value) {
    if (list < 0 || list >= kLists) return false;
    auto& items = m_lists[static_cast<std::size_t>(list)];
    if (static_cast<int>(items.size()) >= kMaxItems) return false;
    items.push_back({value, text.left(kMaxText - 1)});
    return true;
}

void CComboBtn::ClearList(int list) {
    if (list >= 0 && list < kLists) m_lists[static_cast<std::size_t>(list)].clear();
}

// An out-of-range list is ignored. Switching lists keeps the old selection and caption until
// SelectIndex or SelectValue is called.
void CComboBtn::SetCurrentList(int list) {
    if (list >= 0 && list < kLists) m_nList = list;
}

// Any index outside the current list, including any index into an empty list, clears the
// selection: m_nSel and m_nValue become -1 and the caption is emptied.
void CComboBtn::SelectIndex(int index) {
    const auto& items = m_lists[static_cast<std::size_t>(m_nList)];
    if (index < 0 || index >= static_cast<int>(items.size())) {
        m_nSel = -1;
        m_nValue = -1;
        SetCaption(QString(), 10);
        return;
    }
    m_nSel = index;
    m_nValue = items[static_cast<std::size_t>(index)].value;
    SetCaption(items[static_cast<std::size_t>(index)].text, 10);
}

// Returns false and leaves the selection unchanged when no item of the current list has this
// value.
bool CComboBtn::SelectValue(std::uint32_t value) {
    const auto& items = m_lists[static_cast<std::size_t>(m_nList)];
    const int n = std::min<int>(static_cast<int>(items.size()), kMaxItems);
    for (int i = 0; i < n; ++i) {
        if (items[static_cast<std::size_t>(i)].value == value) {
            SelectIndex(i);
            return true;
        }
    }
    return false;
}

// An empty list opens nothing and returns null. Each item's value becomes its menu command id,
// cast to a signed 32-bit integer.
CSkinMenu* CComboBtn::OpenList() {
    const auto& items = m_lists[static_cast<std::size_t>(m_nList)];
    if (items.empty()) return nullptr;
    std::vector<MenuItemEx> menu;
    menu.reserve(items.size());
    for (const Item& it : items) {
        menu.push_back(MenuItemEx::Make(MenuItemEx::kTopLevel, static_cast<std::int32_t>(it.value),
                                        it.text.toStdString()));
    }
    // Uses m_nMenuWidth when it is set; otherwise the menu is 4 pixels narrower than the button,
    // matching the 2-pixel inset at x = 2.
    const MenuStyle style = MenuStyle::OfSkin(m_ctx, m_nMenuWidth > 0 ? m_nMenuWidth : width() - 4, kItemHeight);
    // Below the button, or above it when the list would leave the screen.
    QPoint at = mapToGlobal(QPoint(2, height()));
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The list height is estimated at 20 pixels per row. With 6 items it is 120, and if that would
    // pass the screen's last pixel row (bottom() is inclusive, hence +1), the list is placed so
    // its bottom meets the button's top.
    const int list_height = 20 * static_cast<int>(items.size());
    if (s && at.y() + list_height > s->geometry().bottom() + 1) {
        at = mapToGlobal(QPoint(2, -list_height));
    }
    CSkinMenu* open = CSkinMenu::CreateMenuEx(this, style, at, 0, menu);
    if (open) connect(open, &CSkinMenu::MenuCmd, this, &CComboBtn::OnMenuCmd);
    return open;
}

// Casting back to unsigned reverses the signed cast in OpenList, so values above the signed range
// round-trip. Command is emitted even when no item matches.
void CComboBtn::OnMenuCmd(int cmd, std::intptr_t) {
    SelectValue(static_cast<std::uint32_t>(cmd));
    emit Command();
}

}  // namespace quobel
