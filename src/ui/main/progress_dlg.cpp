/*
 * A modal, always-on-top progress window drawn from two pictures: a background and a picture of
 * the whole filled bar, of which only the part up to the position shows. Callers set the pictures,
 * bar rectangle, caption and range before Init loads them; InitForApply does this for an apply.
 * SetPos and Close only queue calls, so they may be made from any thread and run on the dialog's
 * thread. Both done and the destructor withdraw the progress link.
 */
#include "ui/main/progress_dlg.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include "base/log.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"

namespace quobel {

CProgressDlg::CProgressDlg(const SkinContext& ctx, QWidget* parent)
    : CSkinDlg(ctx, parent), m_font(DialogFont(14, 300)), m_link(ProgressLink::Make(*this)) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
}

CProgressDlg::~CProgressDlg() {
    // Withdrawn here as well, for a dialog destroyed without passing through done.
    m_link->Withdraw();
    if (m_bDebug) LogPrint("CProgressDlg::DestroyWindow");
}

void CProgressDlg::done(int r) {
    m_link->Withdraw();
    CSkinDlg::done(r);
}

void CProgressDlg::SetPictures(const QString& background_path, const QString& bar_path) {
    m_szBkgPath = background_path;
    m_szBarPath = bar_path;
}

bool CProgressDlg::Init() {
    const QImage bkg = LoadPicture(m_szBkgPath);
    m_imgBar = LoadPicture(m_szBarPath);
    if (bkg.isNull() || m_imgBar.isNull()) {
        m_ctx.Box("", QStringLiteral("ProgressDlg skin loss"));
        // Queued so that it runs once the caller's exec is running and makes exec return 2.
        // Calling done before exec would not stop exec from showing the dialog.
        QTimer::singleShot(0, this, [this] { done(2); });
        return false;
    }
    SetBackground(bkg, m_ctx.gvar->clrMaskMsg);
    // Exit button 36 pixels from the right edge and 10 from the top; it ends with 2, like the skin
    // loss.
    m_pExit = CPngBtn::Create(m_ctx, this, bkg, {bkg.width() - 36, 10}, "exit_nr.png", "exit_ov.png", "exit_ov.png",
                              CPngBtn::kPush, false, {});
    if (m_pExit) connect(m_pExit, &QAbstractButton::clicked, this, [this] { done(2); });
    CentreOverParent();
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    return true;
}

bool CProgressDlg::InitForApply() {
    SetPictures(m_ctx.CommonPath("progress_nr.png"), m_ctx.CommonPath("progress_ov.png"));
    SetBarRect(QRect(QPoint(45, 101), QPoint(486, 123)));
    SetCaption(m_ctx.Text("tc_msg12"), QRect(QPoint(15, 12), QPoint(455, 32)));
    SetRange(0, 100);
    return Init();
}

void CProgressDlg::OnSetPos(int pos) {
    if (m_bDebug) LogPrint("CProgressDlg::OnSetPos = %d", pos);
    // Out-of-range positions fall back to the minimum rather than being clamped: 150 in range
    // 0..100 shows the bar as at 0.
    m_iPos = (pos >= m_iMin && pos <= m_iMax) ? pos : m_iMin;
    if (m_bDebug) LogPrint("SetPos m_iPos=%d", m_iPos);
    // repaint paints at once, whereas update would wait for the event loop.
    repaint();
}

int CProgressDlg::BarEnd() const {
    // An empty range would divide by zero below, so the bar ends at its left edge.
    if (m_iMax == m_iMin) return m_rcBar.left();
    // Maps the position linearly onto the bar's x span. With left 45, right 486, range 0..100 and
    // position 50: 50*441/100+45 = 265, using integer division.
    return (m_iPos - m_iMin) * (m_rcBar.right() - m_rcBar.left()) / (m_iMax - m_iMin) + m_rcBar.left();
}

void CProgressDlg::SetPos(int pos) {
    QMetaObject::invokeMethod(this, [this, pos] { OnSetPos(pos); }, Qt::QueuedConnection);
}

void CProgressDlg::Close() {
    QMetaObject::invokeMethod(this, [this] { done(1); }, Qt::QueuedConnection);
}

void CProgressDlg::paintEvent(QPaintEvent* event) {
    // Painted off-screen so that SourceAtop composes the bar against the background alone.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.drawImage(rect(), m_imgBkg);
    // The bar picture holds the whole filled bar; the part left of the position shows.
    const int w = BarEnd();
    if (!m_imgBar.isNull() && w > 0) {
        // Only where the background is: the bar picture's own key-coloured corners stay cut.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // w is an x coordinate, not a width: the source rectangle starts at 0, so the bar picture
        // is laid over the whole window, left edge to left edge.
        p.drawImage(QPoint(0, 0), m_imgBar, QRect(0, 0, w, height()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!m_szCaption.isEmpty()) {
        p.setFont(m_font);
        p.setPen(Qt::white);
        (void)DrawCaption(p, m_rcCaption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_szCaption);
    }
    p.end();
    QPainter(this).drawImage(0, 0, frame);
    (void)event;
}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Enter, Esc and Space must not close the window while an apply runs.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
        event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    CSkinDlg::keyPressEvent(event);
}

// Release of the same keys is swallowed too, matching keyPressEvent.
void CProgressDlg::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
        event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    CSkinDlg::keyReleaseEvent(event);
}

}  // namespace quobel
