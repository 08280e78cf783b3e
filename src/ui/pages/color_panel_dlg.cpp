/*
 * A fixed-size colour panel whose face, meaning border, 5x8 preset cells and spectrum gradient, is
 * painted once into the image used as its background. A left press and release on a cell or the
 * spectrum reads that image's pixel into m_clr and rewrites the R, G, B fields. Typing updates
 * m_clr and the preview once all three fields hold numbers 0..255. CColorGrid lies over the cells
 * without taking the mouse and gives the keyboard and screen readers a current cell, whose press
 * goes through the same PickAt. OK ends with 1 after a last read of the fields; the close button,
 * also set as the escape button, ends with 2.
 */
#include "ui/pages/color_panel_dlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ui/modals.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"

namespace quobel {
namespace {

// Red first, as the grid shows them.
constexpr std::array<std::uint32_t, CColorPanelDlg::kRows * CColorPanelDlg::kCols> kPresets = {
    0xFFFFFF, 0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF, 0xFFC0FF,
    0xE0E0E0, 0xFF8080, 0xFFE080, 0xFFFF80, 0x80FF80, 0x80FFFF, 0x8080FF, 0xFF80FF,
    0xC0C0C0, 0xFF0000, 0xFFC000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF69B4,
    0x808080, 0xC00000, 0xFF8000, 0xC0C000, 0x00C000, 0x00C0C0, 0x0000C0, 0xC000C0,
    0x404040, 0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080,
};

const QColor kPanel(15, 15, 15);
const QColor kLabel(200, 200, 200);

// The panel's face: ground, border, preset grid and spectrum. Picking reads its pixels,
// so what is picked is exactly what is shown.
QImage PanelFace() {
    QImage img(CColorPanelDlg::kWidth, CColorPanelDlg::kHeight, QImage::Format_ARGB32);
    img.fill(kPanel);
    QPainter p(&img);
    p.setPen(FromArgb(0xFF3A3A3A));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    // Cells use the same CellRect and CellColour that hit-testing and the grid's accessibility
    // use, so a picked pixel is the preset it shows.
    for (int r = 0; r < CColorPanelDlg::kRows; ++r) {
        for (int c = 0; c < CColorPanelDlg::kCols; ++c) {
            p.fillRect(CColorPanelDlg::CellRect(r, c), ToQColor(CColorPanelDlg::CellColour(r, c)));
        }
    }
    const QRect sr = CColorPanelDlg::SpectrumRect();
    // QRect::right() is inclusive, so right() + 1 makes the stops span all 230 columns of the bar.
    QLinearGradient g(sr.left(), 0, sr.right() + 1, 0);
    g.setColorAt(0.0, FromArgb(0xFF0000FF));
    g.setColorAt(0.15, FromArgb(0xFF670874));
    g.setColorAt(0.3, FromArgb(0xFFFF0080));
    g.setColorAt(0.45, FromArgb(0xFFFF8000));
    g.setColorAt(0.6, FromArgb(0xFFFFFF00));
    g.setColorAt(0.75, FromArgb(0xFF00FF00));
    g.setColorAt(1.0, FromArgb(0xFFFF0000));
    p.fillRect(sr, g);
    return img;
}

// The fields stack 28 px apart from y 110: red at 110, green at 138 and blue at 166, each 55x20.
QRect FieldRect(int i) { return {300, 110 + 28 * i, 55, 20}; }

}  // namespace

// 20x19 cells on a 30 by 29 pitch from (30, 25). Row 1, column 2 starts at (90, 54), and the last
// cell, row 4 column 7, covers x 240..259 and y 141..159.
QRect CColorPanelDlg::CellRect(int row, int col) { return {30 + 30 * col, 25 + 29 * row, 20, 19}; }

Colour CColorPanelDlg::CellColour(int row, int col) {
    // Presets are stored row by row, so row 2 column 0 is entry 16; each 0xRRGGBB entry is split
    // into its channels.
    const std::uint32_t p = kPresets[static_cast<std::size_t>(row * kCols + col)];
    return Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

CColorGrid::CColorGrid(CColorPanelDlg& panel, const SkinContext& ctx)
    : QWidget(&panel), m_panel(panel), m_ctx(ctx) {
    // Room around the cells for the focus mark.
    setGeometry(CColorPanelDlg::CellRect(0, 0)
                    .united(CColorPanelDlg::CellRect(CColorPanelDlg::kRows - 1, CColorPanelDlg::kCols - 1))
                    .adjusted(-3, -3, 3, 3));
    // The panel picks what the pointer releases on, from its face's pixels.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The union of the first and last cells spans (30, 25) to (259, 159), so with the margin the
    // grid sits at (27, 22) and is 236x141.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(ctx.Text("tc_ms8"));
    // The keyboard starts on the preset the panel opened with, if it is one.
    for (int i = 0; i < AccessiblePartCount(); ++i) {
        // With no matching preset m_nCur stays 0, the top-left cell; when a colour matches, the
        // first index with it wins.
        if (AccessiblePart(i).selected) {
            m_nCur = i;
            break;
        }
    }
}

QRect CColorGrid::CellRect(int index) const {
    // Panel coordinates minus the grid's position: cell 0, at (30, 25) on the panel, is (3, 3)
    // here.
    return CColorPanelDlg::CellRect(index / CColorPanelDlg::kCols, index % CColorPanelDlg::kCols).translated(-pos());
}

int CColorGrid::AccessiblePartCount() const { return CColorPanelDlg::kRows * CColorPanelDlg::kCols; }

AccessibleInfo CColorGrid::AccessiblePart(int index) const {
    AccessibleInfo info;
    const Colour c = CColorPanelDlg::CellColour(index / CColorPanelDlg::kCols, index % CColorPanelDlg::kCols);
    info.name = ColourText(c);
    info.rect = CellRect(index);
    // Compares with the panel's colour, so it follows spectrum picks and field edits too.
    info.selected = c == m_panel.Current();
    info.current = index == m_nCur;
    return info;
}

void CColorGrid::SetCurrentCell(int index) {
    m_nCur = index;
    update();
}

void CColorGrid::PressAccessiblePart(int index) {
    // Out-of-range indexes are ignored. The centre is shifted back to panel coordinates so PickAt
    // hit-tests and reads the face pixel as a mouse release would.
    if (index >= 0 && index < AccessiblePartCount()) m_panel.PickAt(CellRect(index).center() + pos());
}

void CColorGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The mark hugs the current cell with 2 px to spare, inside the 3 px margin the constructor
    // left.
    DrawFocusMark(p, *this, m_ctx, CellRect(m_nCur).adjusted(-2, -2, 2, 2));
}

void CColorGrid::keyPressEvent(QKeyEvent* event) {
    int row = m_nCur / CColorPanelDlg::kCols;
    int col = m_nCur % CColorPanelDlg::kCols;
    switch (event->key()) {
    // Arrows clamp instead of wrapping: Left in column 0 keeps the same cell, and the check below
    // then skips the repaint and focus notice.
    case Qt::Key_Left: col = std::max(col - 1, 0); break;
    case Qt::Key_Right: col = std::min(col + 1, CColorPanelDlg::kCols - 1); break;
    case Qt::Key_Up: row = std::max(row - 1, 0); break;
    case Qt::Key_Down: row = std::min(row + 1, CColorPanelDlg::kRows - 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space and Enter pick the current cell once per key press.
        if (!event->isAutoRepeat()) PressAccessiblePart(m_nCur);
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;  // Escape goes on to the panel
    }
    event->accept();
    const int next = row * CColorPanelDlg::kCols + col;
    if (next == m_nCur) return;
    SetCurrentCell(next);
    NotifyPartFocus(this, next);
}

void CColorGrid::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CColorGrid::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

CColorPanelDlg::CColorPanelDlg(PageHost& host, QWidget* parent, Colour initial)
    : CSkinDlg(host.Skin(), parent), m_host(host), m_clr(initial) {
    setWindowTitle(QStringLiteral("QuobelMsgTopWindow"));
    SetBackground(PanelFace(), 0);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setGeometry(FieldRect(static_cast<int>(i)));
        // Three characters hold any of 0..255; a typed 300 still fits and is refused by
        // ReadFields.
        e->setMaxLength(3);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #262626; color: #e6e6e6; border: 1px solid #3a3a3a; }"));
        static constexpr std::array<const char*, 3> kChannels = {"Red", "Green", "Blue"};
        if (i < kChannels.size()) e->setAccessibleName(QString::fromLatin1(kChannels[i]));
        // textEdited fires only for user edits, not for ShowFields' setText, so a pick that
        // rewrites the fields does not run OnEdited.
        connect(e, &QLineEdit::textEdited, this, &CColorPanelDlg::OnEdited);
        m_fields[i] = e;
    }
    // Needs the fields created above; it runs before the grid exists, so the grid's constructor
    // looks for the starting colour.
    ShowFields();
    m_pGrid = new CColorGrid(*this, m_ctx);
    m_pClose = CPngBtn::Create(m_ctx, this, m_imgBkg, QPoint(350, 5), QStringLiteral("exit_nr.png"),
                               QStringLiteral("exit_ov.png"), QStringLiteral("exit_ov.png"), CPngBtn::kPush, false, {});
    if (m_pClose) {
        m_pClose->setAccessibleName(m_ctx.Text("tc_close"));
        // 2 makes Run return no colour.
        connect(m_pClose, &CPngBtn::clicked, this, [this] { done(2); });
    }
    SetEscapeButton(m_pClose);
    setAccessibleName(m_ctx.Text("tc_ms8"));
    m_pOk = CPngBtn::Create(m_ctx, this, m_imgBkg, QPoint(275, 221), QStringLiteral("btn_nr.png"),
                            QStringLiteral("btn_ov.png"), QStringLiteral("btn_ov.png"), CPngBtn::kPush, false,
                            m_ctx.Text("tc_ok"));
    if (m_pOk) {
        m_pOk->SetTextColours(m_ctx.gvar->clrBtnTxtNr, m_ctx.gvar->clrBtnTxtOv, m_ctx.gvar->clrBtnTxtDn);
        connect(m_pOk, &CPngBtn::clicked, this, &CColorPanelDlg::OnOk);
    }
}

std::optional<Colour> CColorPanelDlg::Run(PageHost& host, Colour initial) {
    CColorPanelDlg dlg(host, host.Window(), initial);
    dlg.CentreOverParent();
    // Any code but 1, including one from a test's Modals, gives nullopt. On 1 the colour is m_clr,
    // which OnOk set from the fields.
    if (host.Modal().Exec(dlg) != 1) return std::nullopt;
    return dlg.Current();
}

std::optional<Colour> CColorPanelDlg::ReadFields() const {
    std::array<std::uint32_t, 3> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        // Trimmed, base 10 only: " 12 " reads 12, while "0x1F" or "1a" fails.
        const uint n = m_fields[i]->text().trimmed().toUInt(&ok, 10);
        if (!ok || n > 255) return std::nullopt;
        v[i] = n;
    }
    return Rgb(v[0], v[1], v[2]);
}

void CColorPanelDlg::ShowFields() {
    m_fields[0]->setText(QString::number(Red(m_clr)));
    m_fields[1]->setText(QString::number(Green(m_clr)));
    m_fields[2]->setText(QString::number(Blue(m_clr)));
}

void CColorPanelDlg::OnEdited() {
    // A field emptied to type a new number is not yet wrong; OK still refuses it.
    for (const QLineEdit* e : m_fields) {
        // While a field is blank, m_clr and the preview keep their last value.
        if (e->text().trimmed().isEmpty()) return;
    }
    if (const auto c = ReadFields()) {
        m_clr = *c;
        update(PreviewRect());
        return;
    }
    // A filled field that is not a number or exceeds 255, e.g. 256, brings up the range message
    // straight away; m_clr stays unchanged.
    m_host.Modal().Info(m_ctx, this, QString::fromLatin1(kRangeMessage));
}

void CColorPanelDlg::OnOk() {
    const auto c = ReadFields();
    if (!c) {
        // The dialog stays open, so the user can correct the field.
        m_host.Modal().Info(m_ctx, this, QString::fromLatin1(kRangeMessage));
        return;
    }
    m_clr = *c;
    done(1);
}

void CColorPanelDlg::paintEvent(QPaintEvent* event) {
    // The face never holds the chosen colour, so the preview and the R, G, B labels are painted
    // over it on every paint.
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    const QRect pr = PreviewRect();
    p.setPen(ToQColor(0xC8C8C8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(pr.adjusted(0, 0, -1, -1));
    // The fill sits 1 px inside the border, so the 70x70 preview shows 68x68 of colour.
    p.fillRect(pr.adjusted(1, 1, -1, -1), ToQColor(m_clr));
    p.setPen(kLabel);
    p.setFont(m_ctx.font);
    static const std::array<const char*, 3> labels = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        const QRect f = FieldRect(i);
        (void)DrawCaption(p, QRect(f.left() - 20, f.top(), 15, f.height()), Qt::AlignCenter,
                          QString::fromLatin1(labels[static_cast<std::size_t>(i)]));
    }
}

void CColorPanelDlg::mousePressEvent(QMouseEvent* event) {
    // A release picks only after a left press the panel itself received; presses on the fields or
    // buttons never set the flag.
    if (event->button() == Qt::LeftButton) m_bPressed = true;
    CSkinDlg::mousePressEvent(event);
}

void CColorPanelDlg::mouseReleaseEvent(QMouseEvent* event) {
    CSkinDlg::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_bPressed) return;
    m_bPressed = false;
    // The release point decides, so pressing on one cell and releasing on another picks the
    // second.
    PickAt(event->position().toPoint());
}

void CColorPanelDlg::PickAt(QPoint at) {
    // The spectrum is tested first, then each cell until one hits. A hit cell also becomes the
    // grid's current cell, so arrows go on from it.
    bool pickable = SpectrumRect().contains(at);
    for (int r = 0; r < kRows && !pickable; ++r) {
        for (int c = 0; c < kCols && !pickable; ++c) {
            pickable = CellRect(r, c).contains(at);
            // The keyboard goes on from the preset the pointer picked.
            if (pickable && m_pGrid) m_pGrid->SetCurrentCell(r * kCols + c);
        }
    }
    // Border, gaps between cells and the field area pick nothing and keep the colour.
    if (!pickable) return;
    // The colour is the face pixel's, so a spectrum pick is exactly the gradient colour shown
    // there; alpha is dropped.
    const QRgb px = m_imgBkg.pixel(at);
    m_clr = Rgb(static_cast<std::uint32_t>(qRed(px)), static_cast<std::uint32_t>(qGreen(px)),
                static_cast<std::uint32_t>(qBlue(px)));
    ShowFields();
    update();
}

}  // namespace quobel
