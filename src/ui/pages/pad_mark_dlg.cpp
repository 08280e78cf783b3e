/*
 * Shows the pad picture and runs a lighting preview over the ring of cells around its edge. The
 * constructor builds the ring from the pad configuration, sizes the cell list to it and loads the
 * pictures. LoadPictures hands the glow picture the normal image and its mask, and MapCells then
 * tells the glow picture which cell owns each pixel. SetPreview starts a preview on the cells.
 * Each timer tick advances it by the frames due, composes the cells' colours into the glow and
 * repaints only the glow region. While paused, the plain picture is drawn instead.
 */
#include "ui/pages/pad_mark_dlg.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWindow>

#include "base/log.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

CPadMarkDlg::CPadMarkDlg(PageHost& host, QWidget* parent) : CPicturePage(host, parent) {
    m_ring = lighting::BuildPadRing(host.Cfg().gVar.PadDev);
    // When the ring had to be cut, the user is warned, and the page still runs with the cells the
    // ring holds.
    if (m_ring.cut) host.Skin().Box("Warning", QString::fromLatin1(lighting::kPadRingOverText));
    // One default-valued light per ring cell; the preview writes into these, and Compose reads
    // them by index.
    m_cells.assign(m_ring.cells.size(), {});
    LoadPictures(false);
}

void CPadMarkDlg::LoadPictures(bool skin_folder) {
    const SkinContext& ctx = m_host.Skin();
    // The skin folder is tried first only on a skin reload; otherwise the common folder comes
    // first, with the skin folder as the last fallback.
    QImage normal = skin_folder ? LoadPicture(ctx.SkinPath("pad_nr.png")) : QImage();
    if (normal.isNull()) normal = LoadPicture(ctx.CommonPath("pad_nr.png"));
    if (normal.isNull()) normal = LoadPicture(ctx.SkinPath("pad_nr.png"));
    const QImage mask = LoadPicture(ctx.CommonPath("pd_mk.skn"));
    const bool show_effect = m_host.Cfg().gVar.PadDev.bShowEffect != 0;
    switch (m_glow.Load(normal, mask)) {
        case GlowPicture::MaskState::kOk: break;
        case GlowPicture::MaskState::kMissing:
            // Said, not only logged: the lighting preview is gone without it.
            if (show_effect) {
                LogPrint("pd_mk is not exist");
                ctx.Box("Warning", QStringLiteral("pd_mk is not exist"));
            }
            break;
        case GlowPicture::MaskState::kWrongSize:
            // A mask that does not fit the picture would light the wrong pixels.
            LogPrint("the size of pd_mk is not equals m_imgNormal");
            ctx.Box("Error", QStringLiteral("the size of pd_mk is not equals m_imgNormal"));
            // The close is queued, so it runs from the event loop after this load and its caller
            // have returned.
            if (QWidget* w = m_host.Window()) QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
            break;
    }
    // With no picture at all the page keeps its size, and MapCells then returns early on the empty
    // glow size.
    if (!normal.isNull()) setFixedSize(normal.size());
    MapCells();
    Compose();
}

void CPadMarkDlg::MapCells() {
    const QSize size = m_glow.Size();
    if (size.isEmpty()) return;
    // Later cells cover earlier ones where they overlap.
    std::vector<int> cell_at(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()), -1);
    for (std::size_t i = 0; i < m_ring.cells.size(); ++i) {
        // Cell right and bottom are exclusive, hence the -1 for QRect's inclusive corners; a cell
        // with left 0 and right 10 covers x 0..9. The intersection drops any part lying outside
        // the picture.
        const QRect r = QRect(QPoint(m_ring.cells[i].left, m_ring.cells[i].top),
                              QPoint(m_ring.cells[i].right - 1, m_ring.cells[i].bottom - 1))
                            .intersected(QRect(QPoint(0, 0), size));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                cell_at[static_cast<std::size_t>(y * size.width() + x)] = static_cast<int>(i);
    }
    m_glow.MapZones([&](int x, int y) { return cell_at[static_cast<std::size_t>(y * size.width() + x)]; });
}

void CPadMarkDlg::ReloadSkin() {
    LoadPictures(true);
    update();
}

void CPadMarkDlg::SetPreview(std::unique_ptr<lighting::PadPreview> preview) {
    // Interval 0 stops the timer, so UpdateTimer below starts it again and restarts the frame
    // clock for the new preview.
    m_timer.Update(0, PreviewPaused());
    m_preview = std::move(preview);
    // Cells are reset before Start, so a new preview never begins from the old preview's colours.
    for (lighting::SlotLight& c : m_cells) c = {};
    if (m_preview) m_preview->Start(m_cells);
    Compose();
    UpdateTimer();
    update();
}

void CPadMarkDlg::AdvancePreview() { Advance(1); }

void CPadMarkDlg::Advance(int frames) {
    if (!m_preview || PreviewPaused()) return;
    for (int i = 0; i < frames; ++i) m_preview->Tick(m_cells);
    // Repaints only when the frame changed, and then only the glow's area.
    if (Compose()) update(m_glow.GlowRegion());
}

bool CPadMarkDlg::Compose() {
    // Returning true with the glow cleared makes callers repaint the plain picture.
    if (!m_preview || m_cells.empty()) {
        m_glow.Clear();
        return true;
    }
    const bool whole = m_preview->WholeArea();
    // A whole-area preview uses one colour, the first cell's; otherwise there is one colour per
    // cell. For example, 12 cells with WholeArea give m_colours holding only cells[0].colour.
    m_colours.resize(whole ? 1 : m_cells.size());
    for (std::size_t i = 0; i < m_colours.size(); ++i) m_colours[i] = m_cells[i].colour;
    return m_glow.Frame(m_colours, whole);
}

void CPadMarkDlg::UpdateTimer() { m_timer.Update(m_preview ? m_preview->Interval() : 0, PreviewPaused()); }

void CPadMarkDlg::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Only what needs it: a frame changes the glow's tiles alone.
    const QImage& shown = PreviewPaused() ? m_glow.Normal() : m_glow.Current();
    // Each damaged rectangle is copied from the same spot of the shown image.
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), shown, r);
}

void CPadMarkDlg::timerEvent(QTimerEvent* event) {
    // Timers other than the preview's go to the base class.
    if (event->timerId() != m_timer.TimerId()) return CPicturePage::timerEvent(event);
    // After a stall this may be several frames, up to the frame clock's cap.
    Advance(m_timer.FramesDue());
}

void CPadMarkDlg::mousePressEvent(QMouseEvent* event) {
    // Any open skin menu closes on a click on the picture.
    CSkinMenu::DestroyMenuEx();
    // A drag on the picture moves the main window, as on its background.
    if (event->button() == Qt::LeftButton) {
        // startSystemMove needs the native window, which may not exist yet.
        if (QWidget* w = m_host.Window(); w && w->windowHandle()) w->windowHandle()->startSystemMove();
    }
}

}  // namespace quobel
