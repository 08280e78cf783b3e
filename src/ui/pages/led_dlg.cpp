/*
 * Provides the shared base of the lighting pages. It holds a background image cut from under the
 * page, or filled with the popup colour when that fails, plus captions drawn in paintEvent,
 * skinned buttons and sliders, an effect combo and a row of colour swatches. Captions live in
 * m_captions and are addressed by the index that AddCaption and AddValueCaption return. Bands
 * group a label caption with other captions and widgets, so StackBands can close the gaps that
 * hidden labels leave. Each move, resize, show and skin reload takes the background again and
 * hands it to the direct child buttons and sliders.
 */
#include "ui/pages/led_dlg.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <string>

#include "ui/keymap.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/skin.h"

namespace quobel {

// The fixed 240 by 290 size is set before LoadBackground, so the fallback image, which is sized
// from size(), matches the page.
CLedDlg::CLedDlg(PageHost& host, QWidget* parent) : CPage(host, parent) {
    resize(240, 290);
    setFocusPolicy(Qt::ClickFocus);
    LoadBackground();
}

// Takes the part of the window background that lies under the page. When that comes back null, a
// plain image of the page size is filled with the popup background colour, so paintEvent still has
// an image to draw.
void CLedDlg::LoadBackground() {
    m_imgBkg = BackgroundUnder(WindowBackground());
    if (m_imgBkg.isNull()) {
        m_imgBkg = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_imgBkg.fill(ToQColor(m_host.Cfg().gVar.clrPopWndBkg));
    }
}

// Only direct child buttons and sliders get the new image; the effect combo and the swatches are
// not touched here, and derived pages can override this to refresh more.
void CLedDlg::RefreshChildBackgrounds() {
    for (CPngBtn* b : findChildren<CPngBtn*>(Qt::FindDirectChildrenOnly)) b->SetBackground(m_imgBkg);
    for (CPngSliderBar* s : findChildren<CPngSliderBar*>(Qt::FindDirectChildrenOnly)) s->SetBackground(m_imgBkg);
}

void CLedDlg::ReloadSkin() {
    LoadBackground();
    RefreshChildBackgrounds();
    update();
}

// The selected value is read before FillEffectList, which rebuilds the list, and is selected again
// afterwards only when there was one (-1 means none). Text captions are looked up again by id;
// value captions, with an empty id, keep the text the page set.
void CLedDlg::ReloadTexts() {
    const int effect = SelectedEffect();
    FillEffectList();
    if (m_pEffect && effect >= 0) m_pEffect->SelectValue(static_cast<std::uint32_t>(effect));
    for (Caption_& c : m_captions)
        if (!c.id.empty()) c.text = m_host.Skin().Text(c.id);
    update();
}

// Both parts are looked up in the current skin texts and joined as "label: word".
QString DirectionName(const SkinContext& ctx, std::string_view word_id) {
    return QStringLiteral("%1: %2").arg(ctx.Text("tc_direct"), ctx.Text(word_id));
}

QString CLedDlg::Caption(const std::string& id) const {
    for (const Caption_& c : m_captions)
        if (c.id == id) return c.text;
    return {};
}

// m_pEffect stays null when creation fails, and the methods here test it before use; the Command
// signal is what routes a choice to OnEffectCommand.
void CLedDlg::MakeEffectList(QPoint top_left, const QString& pressed) {
    m_pEffect = CComboBtn::Create(m_host.Skin(), this, m_imgBkg, top_left, QStringLiteral("combo2_nr.png"),
                                  QStringLiteral("combo2_ov.png"), pressed);
    if (m_pEffect) {
        NameControl(m_pEffect, m_host.Skin(), "tc_ms14");
        connect(m_pEffect, &CComboBtn::Command, this, [this] { OnEffectCommand(); });
    }
}

// Item values stay the effect indexes even with gaps, so selecting by value still works. Example:
// count 4 and hidden 0b0100 list effects 0, 1 and 3, named prefix1, prefix2 and prefix4.
void CLedDlg::ListEffects(const std::string& name_prefix, int count, std::uint32_t hidden) {
    if (!m_pEffect) return;
    m_pEffect->ClearList(0);
    for (int i = 0; i < count; ++i) {
        if ((hidden & (1u << i)) == 0)
            m_pEffect->AddItem(0, m_host.Skin().Text(name_prefix + std::to_string(i + 1)), static_cast<std::uint32_t>(i));
    }
}

// Without a list the result is -1; otherwise the combo's selected value is narrowed to int.
int CLedDlg::SelectedEffect() const { return m_pEffect ? static_cast<int>(m_pEffect->SelectedValue()) : -1; }

// The stored value is only selected when it lies in 0..count-1. The result is read back from the
// list and accepted only inside the same range, so an earlier selection outside it also yields -1.
int CLedDlg::SelectStoredEffect(int stored, int count) {
    if (m_pEffect && stored >= 0 && stored < count) m_pEffect->SelectValue(static_cast<std::uint32_t>(stored));
    const int a = SelectedEffect();
    return a >= 0 && a < count ? a : -1;
}

// A negative value, or one the list does not hold, returns false without calling OnEffectCommand;
// on success the page reacts as it does to a user choice.
bool CLedDlg::ChooseEffect(int a) {
    if (!m_pEffect || a < 0 || !m_pEffect->SelectValue(static_cast<std::uint32_t>(a))) return false;
    OnEffectCommand();
    return true;
}

// A flags value of 0 means left aligned and vertically centred. The returned index is the handle
// the other caption methods take, and it stays valid because captions are only ever appended.
int CLedDlg::AddCaption(const QRect& rc, const std::string& id, int flags) {
    m_captions.push_back({rc, id, m_host.Skin().Text(id), flags ? flags : int(Qt::AlignLeft | Qt::AlignVCenter)});
    return static_cast<int>(m_captions.size()) - 1;
}

// The empty id marks a value caption, so ReloadTexts leaves its text alone.
int CLedDlg::AddValueCaption(const QRect& rc) {
    m_captions.push_back({rc, {}, {}, int(Qt::AlignLeft | Qt::AlignVCenter)});
    return static_cast<int>(m_captions.size()) - 1;
}

// Only the caption's rectangle is repainted, and nothing happens when the text is unchanged; at()
// throws for an index that AddCaption never returned, including -1.
void CLedDlg::SetCaptionText(int caption, const QString& text) {
    Caption_& c = m_captions.at(static_cast<std::size_t>(caption));
    if (c.text == text) return;
    c.text = text;
    update(c.rc);
}

// Hidden captions, captions with empty text and widgets not visible relative to the page are
// skipped. QRect::bottom() is top+height-1, so a caption at y 10 with height 18 counts as 27. With
// nothing shown the result is 0.
int CLedDlg::ContentBottom() const {
    int bottom = 0;
    for (const Caption_& c : m_captions) {
        if (c.shown && !c.text.isEmpty()) bottom = std::max(bottom, c.rc.bottom());
    }
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(this)) bottom = std::max(bottom, w->geometry().bottom());
    }
    return bottom;
}

// Example: for a caption at top 10 with height 18, center().y() is 18, so the swatch top is 19 -
// kSide/2 and its width and height are both kSide.
QRect CLedDlg::SwatchBeside(int caption, int x) const {
    const QRect& row = m_captions.at(static_cast<std::size_t>(caption)).rc;
    const int side = CColorBtnDlg::kSide;
    return {x, row.center().y() + 1 - side / 2, side, side};
}

// Repaints the caption's area only when its state actually flips.
void CLedDlg::ShowCaption(int caption, bool shown) {
    Caption_& c = m_captions.at(static_cast<std::size_t>(caption));
    if (c.shown == shown) return;
    c.shown = shown;
    update(c.rc);
}

// The result may be null, so callers test it before connecting or checking it.
CPngBtn* CLedDlg::MakeCheckBox(QPoint top_left) {
    CPngBtn* b = CPngBtn::Create(m_host.Skin(), this, m_imgBkg, top_left, QStringLiteral("check_nr.png"),
                                 QStringLiteral("check_ov.png"), QStringLiteral("check_dn.png"), CPngBtn::kCheck,
                                 false, {});
    return b;
}

CPngBtn* CLedDlg::MakeButton(QPoint top_left, const QString& normal, const QString& over, const QString& pressed) {
    return CPngBtn::Create(m_host.Skin(), this, m_imgBkg, top_left, normal, over, pressed, CPngBtn::kCheck, false,
                           {});
}

void CLedDlg::CheckOneOf(CPngBtn* first, CPngBtn* second, bool first_on) {
    if (first) first->SetChecked(first_on);
    if (second) second->SetChecked(!first_on);
}

// An n below 1 is raised to 1 so the bar always has a step. A failed Create deletes the bar and
// returns null. A new bar takes the current background at once, because RefreshChildBackgrounds
// only runs on later events.
CPngSliderBar* CLedDlg::MakeSlider(int id, int n, QPoint top_left) {
    auto* bar = new CPngSliderBar(m_host.Skin(), this);
    if (!bar->Create(QStringLiteral("bar.png"), QStringLiteral("bar_ov.png"), QStringLiteral("slider2.png"),
                     QStringLiteral("bar_dot.png"), std::max(n, 1), id, top_left)) {
        delete bar;
        return nullptr;
    }
    bar->SetBackground(m_imgBkg);
    return bar;
}

// Example: value 0x50 gives "50 %", and value 100 gives "64 %".
QString CLedDlg::HexPercent(int value) { return QString::number(value, 16) + QStringLiteral(" %"); }

// The label is appended to the band's own captions so it moves with them, and null widgets from
// failed creations are dropped. upper_bound keeps m_bands sorted by top, placing a band with an
// equal top after those already added. at starts equal to top, which means the band has not moved.
void CLedDlg::AddBand(int top, int label, std::vector<int> captions, std::vector<QWidget*> widgets) {
    captions.push_back(label);
    std::erase(widgets, nullptr);
    const auto at = std::upper_bound(m_bands.begin(), m_bands.end(), top, [](int t, const Band& b) { return t < b.top; });
    m_bands.insert(at, Band{top, top, label, std::move(captions), std::move(widgets)});
}

// y is the next free position. A band with a hidden label is skipped and y does not advance for
// it. A shown band moves by y - at so its top lands on y, and y then grows by the original gap to
// the next band. Example: with bands at 102, 146 and 190 and the 146 label hidden, 102 stays, y
// becomes 146, and the 190 band moves up 44 to 146.
void CLedDlg::StackBands() {
    if (m_bands.empty()) return;
    int y = m_bands.front().top;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        Band& b = m_bands[i];
        if (!m_captions.at(static_cast<std::size_t>(b.label)).shown) continue;
        if (const int dy = y - b.at; dy != 0) {
            for (QWidget* w : b.widgets) w->move(w->x(), w->y() + dy);
            for (int c : b.captions) m_captions.at(static_cast<std::size_t>(c)).rc.translate(0, dy);
            b.at = y;
        }
        if (i + 1 < m_bands.size()) y += m_bands[i + 1].top - b.top;
    }
    update();
}

// The caption sits at top, the bar 20 below it, and the value caption at x 190, 14 below top. The
// value caption joins the band so it moves with the label, and a null bar is dropped by AddBand.
CLedDlg::SliderRow CLedDlg::MakeSliderRow(int id, const std::string& text_id, int n, int top, int value_width) {
    SliderRow row;
    row.caption = AddCaption({10, top, 170, 18}, text_id);
    row.bar = MakeSlider(id, n, {10, top + 20});
    NameControl(row.bar, m_host.Skin(), text_id);
    row.value = AddValueCaption({190, top + 14, value_width, 20});
    AddBand(top, row.caption, {row.value}, {row.bar});
    return row;
}

// Only visibility changes here; StackBands must run afterwards to close or reopen the gap.
void CLedDlg::ShowSliderRow(const SliderRow& row, bool shown) {
    if (row.bar) row.bar->setVisible(shown);
    ShowCaption(row.caption, shown);
    ShowCaption(row.value, shown);
}

// Each swatch gets its index k as id, which OnSwatchToggle and OnSwatchColour use to find it in
// m_swatches. Swatches sit kSide+6 apart from x 10, 21 below the caption. Their accessible name is
// built in a lambda, so it follows the current language.
void CLedDlg::MakeSwatchRow(int top) {
    m_capSwatches = AddCaption({10, top, 220, 18}, "tc_adv_str4");
    for (int k = 0; k < kSwatches; ++k) {
        auto* sw = new CColorBtnDlg(m_host, this, k);
        NameControl(sw, [&ctx = m_host.Skin(), k] { return QStringLiteral("%1 %2").arg(ctx.Text("tc_ms8")).arg(k + 1); });
        sw->setGeometry(10 + (CColorBtnDlg::kSide + 6) * k, top + 21, CColorBtnDlg::kSide, CColorBtnDlg::kSide);
        sw->SetOpenMode(CColorBtnDlg::kDoubleClick);
        connect(sw, &CColorBtnDlg::ColorChanged, this, &CLedDlg::OnSwatchToggle);
        connect(sw, &CColorBtnDlg::ColorClick, this, [this](Colour, int id) { OnSwatchColour(id); });
        m_swatches[static_cast<std::size_t>(k)] = sw;
    }
    // What a click and a double click do: a swatch shows neither.
    m_capSwatchHint = AddCaption({10, top + 21 + CColorBtnDlg::kSide + 6, 220, 34}, "tc_clr_hint",
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    AddBand(top, m_capSwatches, {m_capSwatchHint}, {m_swatches.begin(), m_swatches.end()});
}

// An n of 0 hides the caption and hint, and an n of kSwatches or more shows every swatch.
void CLedDlg::ShowSwatchRow(int n) {
    ShowCaption(m_capSwatches, n > 0);
    ShowCaption(m_capSwatchHint, n > 0);
    for (int k = 0; k < kSwatches; ++k) {
        if (CColorBtnDlg* sw = m_swatches[static_cast<std::size_t>(k)]) sw->setVisible(k < n);
    }
}

// Bit k of dwColorMask checks swatch k; a missing swatch is skipped.
void CLedDlg::SetSwatches(const LedEffect& e) {
    for (int k = 0; k < kSwatches; ++k) {
        CColorBtnDlg* sw = m_swatches[static_cast<std::size_t>(k)];
        if (!sw) continue;
        sw->SetColor(e.clr[k]);
        sw->SetChecked((e.dwColorMask & (1u << k)) != 0);
    }
}

// The mask is rebuilt from zero, so unchecked or missing swatches leave their bit clear, and a
// missing swatch leaves its colour in e untouched.
void CLedDlg::StoreSwatches(LedEffect& e) const {
    e.dwColorMask = 0;
    for (int k = 0; k < kSwatches; ++k) {
        const CColorBtnDlg* sw = m_swatches[static_cast<std::size_t>(k)];
        if (!sw) continue;
        e.clr[k] = sw->Color();
        if (sw->IsChecked()) e.dwColorMask |= 1u << k;
    }
}

std::vector<Colour> CLedDlg::CheckedSwatchColours(bool shown_only) const {
    std::vector<Colour> colours;
    for (const CColorBtnDlg* sw : m_swatches) {
        if (sw && sw->IsChecked() && (!shown_only || sw->isVisibleTo(this))) colours.push_back(sw->Color());
    }
    return colours;
}

// When the uncheck is refused, nothing changes and Changed is not called; checking a swatch, or
// unchecking a hidden one, always goes through.
void CLedDlg::OnSwatchToggle(bool check, int id) {
    if (id < 0 || id >= kSwatches) return;
    CColorBtnDlg* sw = m_swatches[static_cast<std::size_t>(id)];
    if (!check && sw->IsChecked() && sw->isVisibleTo(this)) {
        // One shown colour always stays; swatches the effect does not show keep their
        // check but give it no colour, so they do not count.
        const bool other = std::any_of(m_swatches.begin(), m_swatches.end(), [this, sw](const CColorBtnDlg* s) {
            return s && s != sw && s->IsChecked() && s->isVisibleTo(this);
        });
        if (!other) return;
    }
    sw->SetChecked(check);
    Changed();
}

// Choosing a colour checks the swatch even if it was unchecked.
void CLedDlg::OnSwatchColour(int id) {
    if (id < 0 || id >= kSwatches) return;
    m_swatches[static_cast<std::size_t>(id)]->SetChecked(true);
    Changed();
}

// A request goes out only when the ApplyNow option is non-zero and a profile is current; otherwise
// the change stays on the page.
void CLedDlg::ApplyNow(DeviceKind kind, std::uint32_t code) {
    if (m_host.Cfg().gVar.bApplyNow != 0 && m_host.CurrentProfile() != nullptr) m_host.RequestApply(kind, code);
}

void CLedDlg::ApplyNowJoining(DeviceKind kind, std::uint32_t code) {
    if (m_host.Cfg().gVar.bApplyNow != 0 && m_host.CurrentProfile() != nullptr) m_host.RequestApplyJoining(kind, code);
}

// Drawing order is background, then the shown captions in the skin font and text colour, then a
// one-pixel frame. The rectangle is shrunk by one at the right and bottom so the frame stays
// inside the widget.
void CLedDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_imgBkg);
    p.setFont(m_host.Skin().font);
    p.setPen(ToQColor(m_host.Cfg().gVar.clrTxt));
    for (const Caption_& c : m_captions)
        if (c.shown) (void)DrawCaption(p, c.rc, c.flags, c.text);
    p.setPen(ToQColor(m_host.Cfg().gVar.clrPopWndFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CLedDlg::mousePressEvent(QMouseEvent*) {
    // The background drags the main window and gives it the focus.
    if (QWidget* w = m_host.Window()) {
        w->setFocus();
        // startSystemMove needs a native handle and a visible window; without them only the focus
        // moves.
        if (QWindow* handle = w->windowHandle(); handle && w->isVisible()) handle->startSystemMove();
    }
}

// A running preview sees the key first; when it consumes the key, the base handling is skipped.
void CLedDlg::keyPressEvent(QKeyEvent* event) {
    if (OnPreviewKey(KeyEventToVk(*event), false)) return;
    switch (event->key()) {
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Space: case Qt::Key_F1:
            return;  // swallowed: a page is no dialog that closes
        default: CPage::keyPressEvent(event);
    }
}

void CLedDlg::keyReleaseEvent(QKeyEvent* event) {
    if (OnPreviewKey(KeyEventToVk(*event), true)) return;
    CPage::keyReleaseEvent(event);
}

// The background crop depends on where the page sits in the window, so a move, a resize and a show
// each take it again.
void CLedDlg::moveEvent(QMoveEvent*) {
    LoadBackground();
    RefreshChildBackgrounds();
}

void CLedDlg::resizeEvent(QResizeEvent*) {
    LoadBackground();
    RefreshChildBackgrounds();
}

void CLedDlg::showEvent(QShowEvent*) {
    LoadBackground();
    RefreshChildBackgrounds();
}

}  // namespace quobel
