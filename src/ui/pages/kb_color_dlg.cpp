/*
 * A keyboard picture widget that shows per-key lighting colours and key assignments, and turns
 * mouse, keyboard and accessibility input into keyClicked and keyRightClicked signals. In
 * kModeLighting, m_light holds a colour and intensity per slot, set by callers or animated by a
 * lighting::Preview that m_timer drives. In kModeKeys, it marks keys whose function differs from
 * factory, the hovered and selected key, and on the Fn layer dims keys without an Fn function.
 * Every paint copies the cached m_imgBase, draws the overlays and ends with m_imgTop, so
 * BuildImages must run again whenever the background under the widget changes. UpdateTimer
 * re-checks whether the timer may run after each change of mode, pause, preview or visibility.
 */
#include "ui/pages/kb_color_dlg.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>
#include <algorithm>

#include "base/log.h"
#include "config/key_info.h"
#include "config/key_names.h"
#include "macro/macro_names.h"
#include "ui/key_layout.h"
#include "ui/pages/led_dlg.h"
#include "ui/skin/skin.h"

namespace quobel {

namespace {
// Converts a Rect with exclusive right and bottom to an inclusive QRect: {left 10, top 20, right
// 30, bottom 40} becomes (10,20)-(29,39), 20 by 20 pixels.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
}  // namespace

CKBColorDlg::CKBColorDlg(PageHost& host, QWidget* parent)
    : CPicturePage(host, parent), m_random(std::make_unique<lighting::DefaultRandom>()) {
    const KbDevCfg& kb = host.Cfg().gVar.KbDev;
    m_setup = lighting::KbPreviewSetupFrom(host.Cfg());
    m_bFrameKey = kb.bFrameKey != 0;
    m_clrKeyOv = kb.clrKeyOv;
    m_clrKeyDn = kb.clrKeyDn;
    // The point count is clamped to the outline array. The irregular key is used only with at
    // least three points and a slot within keyCount; otherwise m_nUnRectSlot keeps its initial
    // value and HitTest treats keys by their rectangles alone.
    const int points = std::clamp(kb.UnRectKey.nPointNum, 0, kUnRectPoints);
    if (points >= 3 && kb.UnRectKey.nKeyId >= 0 && kb.UnRectKey.nKeyId < m_setup.keyCount) {
        m_nUnRectSlot = kb.UnRectKey.nKeyId;
        for (int i = 0; i < points; ++i) m_unRect << QPoint(kb.UnRectKey.ptOutline[i].x, kb.UnRectKey.ptOutline[i].y);
    }
    // ToQRect drops the last row and column, and the +1 restores the full width and height of
    // rcKB.
    setGeometry(ToQRect(kb.rcKB).adjusted(0, 0, 1, 1));
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(host.Skin().Text("tc_msg25"));
    setMouseTracking(true);
    // The cached picture covers every pixel: the window below is not painted again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CKBColorDlg::OnTick);
    // BuildImages runs after setGeometry because the base image takes the widget's size.
    ResetIntensities();
    BuildImages();
    // The top-level window is watched so that minimising or hiding it stops the timer; the
    // destructor removes the filter.
    if (QWidget* top = window(); top != this) {
        m_pWatched = top;
        top->installEventFilter(this);
    }
}

CKBColorDlg::~CKBColorDlg() {
    if (m_pWatched) m_pWatched->removeEventFilter(this);
}

// drawType 1 lights keys at full 255, any other type at 200.
int CKBColorDlg::DefaultIntensity() const { return m_setup.drawType == 1 ? 255 : 200; }

void CKBColorDlg::ResetIntensities() {
    for (auto& l : m_light) l.intensity = DefaultIntensity();
}

// Builds the layers: the base takes the pop-up background colour and then the window background
// under the widget. For drawType 1, the base is filled dark and the key picture becomes the top
// layer; otherwise the key picture goes into the base and the legend picture becomes the top
// layer.
void CKBColorDlg::BuildImages() {
    const SkinContext& ctx = m_host.Skin();
    const QImage keys = LoadPicture(ctx.CommonPath(QStringLiteral("keyimg.png")))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Opaque (the window background under it), so each frame's copy needs no blending.
    m_imgBase = QImage(size(), QImage::Format_RGB32);
    m_imgBase.fill(ToQColor(m_host.Cfg().gVar.clrPopWndBkg));
    QPainter p(&m_imgBase);
    const QImage bkg = BackgroundUnder(WindowBackground());
    if (!bkg.isNull()) p.drawImage(0, 0, bkg);
    m_imgTop = {};
    if (m_setup.drawType == 1) {
        p.fillRect(rect(), FromArgb(0xFF141414));
        m_imgTop = keys;
    } else if (!keys.isNull()) {
        p.drawImage(0, 0, keys);
        // The legends over the lighting colours, so a lit key keeps its name.
        m_imgTop = LoadPicture(ctx.CommonPath(QStringLiteral("keylegend.png")))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

void CKBColorDlg::ReloadSkin() {
    BuildImages();
    update();
}

// A mode change drops any drag in progress and re-checks the timer, which runs only in lighting
// mode.
void CKBColorDlg::SetMode(int mode) {
    if (mode == m_nMode) return;
    m_nMode = mode;
    m_bSelecting = false;
    m_rcSel = {};
    UpdateTimer();
    update();
}

// Colour 0 means unlit, and paintEvent skips such keys.
void CKBColorDlg::ClearCellColours() {
    for (auto& l : m_light) l.colour = 0;
    update();
}

// A slot out of range reads as unlit.
Colour CKBColorDlg::CellColour(int slot) const {
    return slot >= 0 && slot < kSlots ? m_light[slot].colour : 0;
}

// Negative intensities read as 0.
int CKBColorDlg::CellIntensity(int slot) const {
    return slot >= 0 && slot < kSlots ? std::max(0, m_light[slot].intensity) : 0;
}

// Repaints only this key plus a one-pixel margin, and nothing when the colour is unchanged.
void CKBColorDlg::SetCellColour(int slot, Colour c) {
    if (slot < 0 || slot >= kSlots || m_light[slot].colour == c) return;
    m_light[slot].colour = c;
    update(KeyRect(slot).adjusted(-1, -1, 1, 1));
}

// Marks are drawn in keys mode; RefreshFromProfile recomputes every mark.
void CKBColorDlg::SetChanged(int slot, bool changed) {
    if (slot >= 0 && slot < kSlots) m_changed[slot] = changed;
}

// Only FunID, modifier and both virtual keys are compared.
bool CKBColorDlg::DiffersFromFactory(const KeyFunction& now, const KeyFunction& factory) {
    return now.FunID != factory.FunID || now.byModifier != factory.byModifier || now.byVk != factory.byVk ||
           now.byVk2 != factory.byVk2;
}

bool CKBColorDlg::IsFnKey(const KeyInfo& key) {
    return FunType(key.FunID) == kFunKeyCombo && key.byModifier == 0 && key.byVk == kVkFn;
}

void CKBColorDlg::SetLayer(int layer) {
    if (layer == m_nLayer) return;
    m_nLayer = layer;
    RefreshFromProfile();
}

// Every mark is cleared first; slots at or past keyCount, or all slots when there is no profile,
// stay unmarked. On the Fn layer, a key counts as changed only if it has an Fn function (nFnInx
// not -1) that differs from factory.
void CKBColorDlg::RefreshFromProfile() {
    const ProfileData* pro = m_host.CurrentProfile();
    const auto& def = m_host.Cfg().g_defKEY;
    for (int i = 0; i < kSlots; ++i) {
        m_changed[i] = false;
        if (pro == nullptr || i >= m_setup.keyCount) continue;
        const KeyInfo& k = pro->Kb.Keys[i];
        m_changed[i] = m_nLayer == kLayerFn ? k.nFnInx != -1 && DiffersFromFactory(k.FnFun, def[i].FnFun)
                                            : DiffersFromFactory(FunctionOf(k), FunctionOf(def[i]));
    }
    update();
}

// Any slot outside 0..keyCount-1, including -1, gives an empty rect.
QRect CKBColorDlg::KeyRect(int slot) const {
    if (slot < 0 || slot >= m_setup.keyCount) return {};
    return ToQRect(m_setup.keys[slot].rc);
}

// The lowest matching slot wins. The irregular key is tested by its polygon instead of its
// rectangle; -1 means no key.
int CKBColorDlg::HitTest(QPoint pt) const {
    for (int i = 0; i < m_setup.keyCount; ++i) {
        if (i == m_nUnRectSlot) {
            if (m_unRect.containsPoint(pt, Qt::OddEvenFill)) return i;
        } else if (KeyRect(i).contains(pt)) {
            return i;
        }
    }
    return -1;
}

void CKBColorDlg::SetSelectedKey(int slot) {
    m_nSelKey = slot;
    update();
}

bool CKBColorDlg::IsCapturing() const {
    return m_preview && m_preview->Reactive() && m_nMode == kModeLighting && !m_bPreviewPause;
}

// Releases are ignored, and presses count only while IsCapturing holds and the virtual key maps to
// a slot.
void CKBColorDlg::OnCaptureKey(int vk, bool release) {
    if (release || !IsCapturing()) return;
    const int slot = lighting::SlotOfVk(m_setup, vk);
    if (slot < 0) return;
    m_preview->Press(slot, m_light);
    update();
}

// If the preview cannot be made, any running preview stops and every light is reset. Otherwise the
// timer stops before the swap, so no tick reaches the old preview, and Start seeds m_light.
void CKBColorDlg::StartPreview(int type, const lighting::KbPreviewParams& params) {
    std::unique_ptr<lighting::Preview> preview = lighting::MakeKbPreview(type, params, m_setup, *m_random);
    if (!preview) {
        StopPreview();
        return;
    }
    m_timer.stop();
    m_preview = std::move(preview);
    m_preview->Start(m_light);
    UpdateTimer();
    update();
}

// Every light returns to unlit at the default intensity.
void CKBColorDlg::StopPreview() {
    m_timer.stop();
    m_preview.reset();
    for (auto& l : m_light) l = {0, DefaultIntensity()};
    update();
}

// Steps the preview by hand without checking pause or mode; zero or negative counts do nothing.
void CKBColorDlg::AdvancePreview(int frames) {
    if (m_preview && frames > 0) Advance(frames);
}

// Null is ignored.
void CKBColorDlg::SetRandomSource(std::unique_ptr<lighting::RandomSource> random) {
    if (!random) return;
    StopPreview();  // the running preview draws from the old source
    m_random = std::move(random);
}

// An active timer is left running; m_frames restarts only when the timer newly starts, and the
// interval never goes below kMinTick.
void CKBColorDlg::UpdateTimer() {
    const bool run = m_preview && m_preview->Interval() > 0 && !m_bPreviewPause && m_nMode == kModeLighting &&
                     isVisible() && !window()->isMinimized();
    if (!run) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        m_frames.Start();
        m_timer.start(std::max(m_preview->Interval(), kMinTick));
    }
}

void CKBColorDlg::OnTick() {
    // If the conditions no longer hold, UpdateTimer stops the timer.
    if (!m_preview || m_bPreviewPause || m_nMode != kModeLighting) {
        UpdateTimer();
        return;
    }
    // The timer fires at most every kMinTick ms; the frames due since the last tick are
    // computed at the preview's own interval, so the animation keeps its speed.
    Advance(m_frames.FramesDue(m_preview->Interval()));
}

// Each frame is compared with the state before the ticks. Keys unlit before and after are skipped,
// and lit keys are compared by colour and by intensity clamped to 0..255, so changes outside that
// range cause no repaint.
void CKBColorDlg::Advance(int frames) {
    const auto before = m_light;
    for (int i = 0; i < frames; ++i) m_preview->Tick(m_light);
    // A few changed keys are repainted alone; many make a region whose clipping costs
    // more than drawing the whole picture.
    QRegion dirty;
    int changed = 0;
    for (int i = 0; i < m_setup.keyCount; ++i) {
        const bool shown_before = before[i].colour != 0, shown = m_light[i].colour != 0;
        if (shown_before == shown && (!shown || (before[i].colour == m_light[i].colour &&
                                                 std::clamp(before[i].intensity, 0, 255) ==
                                                     std::clamp(m_light[i].intensity, 0, 255))))
            continue;
        // Past kMaxDirtyKeys changed keys, the whole widget is repainted instead.
        if (++changed > kMaxDirtyKeys) {
            update();
            return;
        }
        dirty += i == m_nUnRectSlot ? m_unRect.boundingRect() : KeyRect(i);
    }
    if (!dirty.isEmpty()) update(dirty);
}

void CKBColorDlg::showEvent(QShowEvent*) { UpdateTimer(); }
void CKBColorDlg::hideEvent(QHideEvent*) { UpdateTimer(); }

// The base image holds the background under the widget's position, so a move rebuilds it.
void CKBColorDlg::moveEvent(QMoveEvent*) { BuildImages(); }

// Only re-checks the timer; the event always passes on.
bool CKBColorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pWatched && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show ||
                                  event->type() == QEvent::Hide))
        UpdateTimer();
    return false;
}

// The irregular key fills its polygon and ignores r. Framed keys get a fill one pixel in plus a
// light outline; others get a fill two pixels in plus two fading rings, for example alpha 200
// gives rings of 150 and 100.
void CKBColorDlg::DrawCell(QPainter& p, int slot, Colour c, int alpha) const {
    const QRect r = KeyRect(slot);
    if (slot == m_nUnRectSlot) {
        QPainterPath path;
        path.addPolygon(QPolygonF(m_unRect));
        path.closeSubpath();
        p.fillPath(path, ToQColor(c, alpha));
        return;
    }
    // One-pixel outlines as four fills: much cheaper than stroking, every frame.
    const auto outline = [&p](const QRect& o, const QColor& col) {
        p.fillRect(QRect(o.left(), o.top(), o.width(), 1), col);
        p.fillRect(QRect(o.left(), o.bottom(), o.width(), 1), col);
        p.fillRect(QRect(o.left(), o.top() + 1, 1, o.height() - 2), col);
        p.fillRect(QRect(o.right(), o.top() + 1, 1, o.height() - 2), col);
    };
    if (m_bFrameKey) {
        p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(c, alpha));
        outline(r, ToQColor(0xC8C8C8, alpha));
    } else {
        p.fillRect(r.adjusted(2, 2, -2, -2), ToQColor(c, alpha));
        outline(r.adjusted(1, 1, -1, -1), ToQColor(c, alpha * 3 / 4));
        outline(r, ToQColor(c, alpha / 2));
    }
}

// Painting order matters, as later layers cover earlier ones: base, lights, keys-mode marks, focus
// mark, top image, drag rectangle. Lights are hidden only while a preview exists and is paused.
void CKBColorDlg::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(0, 0, m_imgBase);
    const bool preview_hidden = m_preview && m_bPreviewPause;
    if (!preview_hidden) {
        for (int i = 0; i < m_setup.keyCount; ++i) {
            const Colour c = m_light[i].colour;
            if (c == 0) continue;
            // Keys mode draws colours at full alpha; only lighting mode uses the intensity.
            DrawCell(p, i, c, m_nMode == kModeLighting ? std::clamp(m_light[i].intensity, 0, 255) : 255);
        }
    }
    if (m_nMode == kModeKeys) {
        if (m_nLayer == kLayerFn) {
            // Keys without an Fn function recede; the held Fn key shows pressed.
            const ProfileData* pro = m_host.CurrentProfile();
            for (int i = 0; pro && i < m_setup.keyCount; ++i) {
                const KeyInfo& k = pro->Kb.Keys[i];
                if (IsFnKey(k)) {
                    p.setPen(QPen(ToQColor(m_clrKeyDn), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(KeyRect(i).adjusted(1, 1, -1, -1));
                } else if (k.nFnInx == -1) {
                    p.fillRect(KeyRect(i), QColor(0, 0, 0, 150));
                }
            }
        }
        for (int i = 0; i < m_setup.keyCount; ++i) {
            if (!m_changed[i]) continue;
            const QRect r = KeyRect(i);
            // A 4 by 4 mark near the key's top-right corner.
            p.fillRect(QRect(r.right() - 5, r.top() + 2, 4, 4), ToQColor(m_clrKeyDn));
        }
        // The hovered key is tinted at alpha 160 over its colour.
        if (m_nHover >= 0) DrawCell(p, m_nHover, m_clrKeyOv, 160);
        if (m_nSelKey >= 0 && m_nSelKey < m_setup.keyCount) {
            p.setPen(ToQColor(m_clrKeyDn));
            p.setBrush(Qt::NoBrush);
            p.drawRect(KeyRect(m_nSelKey).adjusted(0, 0, -1, -1));
        }
    }
    if (m_nSelKey >= 0 && m_nSelKey < m_setup.keyCount) {
        DrawFocusMark(p, *this, m_host.Skin(), KeyRect(m_nSelKey).adjusted(-2, -2, 2, 2));
    }
    if (!m_imgTop.isNull()) p.drawImage(0, 0, m_imgTop);
    if (m_bSelecting && !m_rcSel.isEmpty()) {
        p.setPen(QColor(200, 200, 200));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rcSel.adjusted(0, 0, -1, -1));
    }
}

// Every left press starts a drag, in either mode; the release decides between a click and a
// selection.
void CKBColorDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_ptAnchor = event->position().toPoint();
    m_bSelecting = true;
    m_rcSel = {};
}

void CKBColorDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (m_bSelecting) {
        // The drag rectangle is tracked and drawn only while painting in lighting mode; the union
        // of old and new rectangles is repainted so no trace remains.
        if (m_nMode == kModeLighting && m_bPaint) {
            const QRect old = m_rcSel;
            m_rcSel = QRect(m_ptAnchor, pt).normalized();
            update(old.united(m_rcSel).adjusted(-1, -1, 1, 1));
        }
        return;
    }
    // Hover is tracked in both modes but repainted only in keys mode, where it is drawn.
    const int hover = HitTest(pt);
    if (hover == m_nHover) return;
    const int old = m_nHover;
    m_nHover = hover;
    if (m_nMode == kModeKeys) {
        update(KeyRect(old).adjusted(-1, -1, 1, 1));
        update(KeyRect(hover).adjusted(-1, -1, 1, 1));
    }
}

void CKBColorDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bSelecting) return;
    LogPrint("OnLButtonUp: m_bSelecting");
    m_bSelecting = false;
    const QPoint end = event->position().toPoint();
    const QRect sel = QRect(m_ptAnchor, end).normalized();
    m_rcSel = {};
    update();
    const bool painting = m_nMode == kModeLighting && m_bPaint;
    // In lighting mode without painting, a release does nothing.
    if (m_nMode == kModeLighting && !m_bPaint) return;
    // A drag no wider than key 0 counts as a click; if key 0 is 40 pixels wide, a 40-pixel drag
    // selects one key.
    const int first_width = KeyRect(0).width();
    // A click sets m_nSelKey to the key under the pointer, or -1 over no key, and emits keyClicked
    // only for a real key.
    if (!painting || end == m_ptAnchor || sel.width() <= first_width) {
        const int slot = HitTest(end);
        m_nSelKey = slot;
        if (slot >= 0) emit keyClicked(slot);
        return;
    }
    m_selection.clear();
    for (int i = 0; i < m_setup.keyCount; ++i) {
        const QRect r = KeyRect(i);
        if (r.isEmpty()) continue;
        // A key counts when any of its corners lies inside the drag rectangle, so a partly covered
        // key is taken.
        if (sel.contains(r.topLeft()) || sel.contains(r.topRight()) || sel.contains(r.bottomLeft()) ||
            sel.contains(r.bottomRight()))
            m_selection.push_back(i);
    }
    // The collected keys are left in m_selection, and the signal carries the current selected key.
    emit keyRightClicked(m_nSelKey);
}

// Gives the factory name, followed by an arrow and the current function when they differ; the Fn
// layer uses FnFun. It is empty for a slot out of range or when there is no profile.
QString CKBColorDlg::KeyTip(int slot) {
    const ProfileData* pro = m_host.CurrentProfile();
    if (slot < 0 || slot >= m_setup.keyCount || pro == nullptr) return {};
    const KeyInfo& factory = m_host.Cfg().g_defKEY[static_cast<std::size_t>(slot)];
    const KeyInfo& key = pro->Kb.Keys[slot];
    const QString name =
        QString::fromStdString(FunctionCaption(factory, m_host.Skin().Texts(), nullptr, nullptr, SessionKeyLayout()));
    KeyInfo shown;
    SetFunction(shown, m_nLayer == kLayerFn ? key.FnFun : FunctionOf(key));
    const QString does =
        QString::fromStdString(FunctionCaption(shown, m_host.Skin().Texts(), nullptr, nullptr, SessionKeyLayout()));
    if (does.isEmpty() || does == name) return name;
    if (name.isEmpty()) return does;
    return name + QStringLiteral(" \u2192 ") + does;
}

// Every tooltip event is consumed. The tip's rect is the key's rect, so Qt hides the tip once the
// pointer leaves that key.
bool CKBColorDlg::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int slot = HitTest(help->pos());
        const QString tip = KeyTip(slot);
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, this, KeyRect(slot));
        }
        return true;
    }
    return CPicturePage::event(event);
}

// Leaving the widget cancels any drag and clears the hover, repainting only what was drawn.
void CKBColorDlg::leaveEvent(QEvent*) {
    m_bSelecting = false;
    if (!m_rcSel.isEmpty()) update(m_rcSel.adjusted(-1, -1, 1, 1));
    m_rcSel = {};
    if (m_nHover >= 0 && m_nMode == kModeKeys) update(KeyRect(m_nHover).adjusted(-1, -1, 1, 1));
    m_nHover = -1;
}

// In lighting mode, the value is the colour text of a lit key, and the key is disabled when
// painting is off. In keys mode, the value is the current function's caption; on the Fn layer it
// is FnFun, disabled when the key has no Fn function and is not the Fn key.
AccessibleInfo CKBColorDlg::AccessiblePart(int index) const {
    AccessibleInfo info;
    if (index < 0 || index >= m_setup.keyCount) return info;
    const SkinContext& ctx = m_host.Skin();
    const TextTable& texts = ctx.Texts();
    const MacroListNames macros(m_host.Macros());
    const auto caption = [&](const KeyInfo& k) {
        return QString::fromStdString(FunctionCaption(k, texts, &macros, nullptr, SessionKeyLayout()));
    };
    info.role = QAccessible::Button;
    info.rect = KeyRect(index);
    // A key is named by its factory function, which is the key itself.
    info.name = ctx.Text("tc_key_n").arg(caption(m_host.Cfg().g_defKEY[index]));
    info.selected = index == m_nSelKey;
    info.current = info.selected;
    if (m_nMode == kModeLighting) {
        const Colour c = m_light[index].colour;
        if (c != 0) info.value = ColourText(c);
        info.disabled = !m_bPaint;
        return info;
    }
    if (const ProfileData* pro = m_host.CurrentProfile()) {
        KeyInfo shown = pro->Kb.Keys[index];
        if (m_nLayer == kLayerFn) {
            info.disabled = shown.nFnInx == -1 && !IsFnKey(shown);
            SetFunction(shown, shown.FnFun);
        }
        info.value = caption(shown);
    }
    return info;
}

void CKBColorDlg::PressAccessiblePart(int index) { ClickKey(index); }

// Gated like the mouse: ignored in lighting mode when not painting. The three-pixel margins cover
// the focus mark drawn two pixels outside the key.
void CKBColorDlg::ClickKey(int slot) {
    if (slot < 0 || slot >= m_setup.keyCount) return;
    if (m_nMode == kModeLighting && !m_bPaint) return;
    const int old = m_nSelKey;
    m_nSelKey = slot;
    update(KeyRect(old).adjusted(-3, -3, 3, 3));
    update(KeyRect(slot).adjusted(-3, -3, 3, 3));
    emit keyClicked(slot);
}

// An invalid start gives key 0, or -1 with no keys. The cost is the distance along the direction
// plus four times the offset across it, so a key 50 pixels right in the same row (cost 50) beats
// one 30 right and 10 down (cost 70); keys behind or level are skipped, and -1 means none was
// found.
int CKBColorDlg::NeighbourKey(int slot, int dx, int dy) const {
    if (slot < 0 || slot >= m_setup.keyCount) return m_setup.keyCount > 0 ? 0 : -1;
    const QPoint from = KeyRect(slot).center();
    int best = -1;
    long best_cost = 0;
    for (int i = 0; i < m_setup.keyCount; ++i) {
        const QRect r = KeyRect(i);
        if (i == slot || r.isEmpty()) continue;
        const QPoint d = r.center() - from;
        const int along = d.x() * dx + d.y() * dy;  // distance in the direction
        const int across = std::abs(dx != 0 ? d.y() : d.x());
        if (along <= 0) continue;
        // A key in the same row or column beats a nearer one beside it.
        const long cost = along + 4L * across;
        if (best < 0 || cost < best_cost) {
            best = i;
            best_cost = cost;
        }
    }
    return best;
}

// Arrow keys move the selection without a click signal. Space and Enter click once per press,
// ignoring auto-repeat. Any other key goes to the base class.
void CKBColorDlg::keyPressEvent(QKeyEvent* event) {
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) ClickKey(m_nSelKey);
        event->accept();
        return;
    default: CPicturePage::keyPressEvent(event); return;
    }
    event->accept();
    const int next = NeighbourKey(m_nSelKey, dx, dy);
    if (next < 0) return;
    const int old = m_nSelKey;
    m_nSelKey = next;
    update(KeyRect(old).adjusted(-3, -3, 3, 3));
    update(KeyRect(next).adjusted(-3, -3, 3, 3));
    // Announces the newly focused key to accessibility clients.
    NotifyPartFocus(this, next);
}

void CKBColorDlg::focusInEvent(QFocusEvent* event) {
    // Focus selects key 0 when nothing is selected, so the arrow keys have a starting point.
    if (m_nSelKey < 0 && m_setup.keyCount > 0) m_nSelKey = 0;
    update();
    CPicturePage::focusInEvent(event);
}

void CKBColorDlg::focusOutEvent(QFocusEvent* event) {
    update();
    CPicturePage::focusOutEvent(event);
}

}  // namespace quobel
