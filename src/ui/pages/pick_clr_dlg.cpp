/*
 * Builds a modal colour picker: a centred row of swatches from the mouse configuration's
 * pick-colour list, an OK button, a hidden cancel button and a close button. Clicking a swatch
 * checks it and unchecks all the others. Run shows the picker through the host's modal handler
 * and, on result 1, returns the checked swatch's colour.
 */
#include "ui/pages/pick_clr_dlg.h"

#include <QPainter>

#include "ui/modals.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/page.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"

namespace quobel {

// Fewer colours are spread wider. For example, 9 colours give a gap of 20, so the row is 9*28 +
// 8*20 = 412 px.
int CPickClrDlg::Gap(int count) {
    if (count <= 9) return 20;
    if (count <= 12) return 10;
    return 6;
}

CPickClrDlg::CPickClrDlg(PageHost& host, QWidget* parent, const QString& title)
    : CSkinDlg(host.Skin(), parent), m_szTitle(title) {
    setWindowTitle(QStringLiteral("QuobelMsgTopWindow"));
    // Without the background the constructor stops here with no swatches or buttons; Run tests
    // HasBackground before showing.
    if (!SetBackground(LoadPicture(m_ctx.CommonPath(QStringLiteral("msg_nr.png"))), m_ctx.gvar->clrMaskMsg)) return;

    std::vector<Colour> colours;
    for (const PickColorEntry& e : host.Cfg().gVar.MsDev.PickColor) {
        // The list ends at the first zero colour; any entries after it are ignored.
        if (e.clr == 0) break;
        colours.push_back(e.clr);
    }
    const int n = static_cast<int>(colours.size());
    const int gap = Gap(n);
    const int row = n * kSwatch + (n > 0 ? (n - 1) * gap : 0);
    // Centres the row in the dialog; a row wider than the dialog gets a negative start.
    int x = (width() - row) / 2;
    for (int i = 0; i < n; ++i) {
        auto* s = new CColorBtnDlg(host, this, i);
        s->SetOpenMode(CColorBtnDlg::kNever);
        s->SetColor(colours[static_cast<std::size_t>(i)]);
        s->setAccessibleName(QStringLiteral("%1 %2").arg(m_ctx.Text("tc_ms8")).arg(i + 1));
        s->setGeometry(x, kSwatchTop, kSwatch, kSwatch);
        // Each swatch reports its own index i, so Check leaves exactly that swatch checked.
        connect(s, &CColorBtnDlg::ColorChanged, this, [this](bool, int id) { Check(id); });
        m_swatches.push_back(s);
        x += kSwatch + gap;
    }
    // Nothing checked at first: OK without a choice keeps the colour the swatch had.

    const auto button = [&](QPoint at, const QString& caption) {
        CPngBtn* b = CPngBtn::Create(m_ctx, this, m_imgBkg, at, QStringLiteral("button3_nr.png"),
                                     QStringLiteral("button3_ov.png"), QStringLiteral("button3_dn.png"),
                                     CPngBtn::kPush, false, caption);
        if (b) b->SetTextColours(m_ctx.gvar->clrBtnTxtNr, m_ctx.gvar->clrBtnTxtOv, m_ctx.gvar->clrBtnTxtDn);
        return b;
    };
    m_pOk = button(QPoint(315, 150), m_ctx.Text("tc_ok"));
    // Result 1 means OK; the cancel and close buttons end with 2, which Run turns into no colour.
    if (m_pOk) connect(m_pOk, &CPngBtn::clicked, this, [this] { done(1); });
    m_pCancel = button(QPoint(315 - 100, 150), m_ctx.Text("tc_cancel"));
    if (m_pCancel) {
        m_pCancel->hide();
        connect(m_pCancel, &CPngBtn::clicked, this, [this] { done(2); });
    }
    m_pClose = CPngBtn::Create(m_ctx, this, m_imgBkg, QPoint(489, 8), QStringLiteral("exit_nr.png"),
                               QStringLiteral("exit_ov.png"), QStringLiteral("exit_ov.png"), CPngBtn::kPush, false, {});
    if (m_pClose) {
        m_pClose->setAccessibleName(m_ctx.Text("tc_close"));
        connect(m_pClose, &CPngBtn::clicked, this, [this] { done(2); });
    }
    // Escape acts as the close button and ends with 2.
    SetEscapeButton(m_pClose);
    setAccessibleName(title);
}

std::optional<Colour> CPickClrDlg::Run(PageHost& host, const QString& title) {
    CPickClrDlg dlg(host, host.Window(), title);
    if (!dlg.HasBackground()) return std::nullopt;
    dlg.CentreOverParent();
    if (host.Modal().Exec(dlg) != 1) return std::nullopt;
    return dlg.Checked();
}

std::optional<Colour> CPickClrDlg::Checked() const {
    for (const CColorBtnDlg* s : m_swatches) {
        // Check keeps at most one swatch checked, so the first checked one is the choice.
        if (s->IsChecked()) return s->Color();
    }
    return std::nullopt;
}

void CPickClrDlg::Check(int index) {
    for (std::size_t i = 0; i < m_swatches.size(); ++i) m_swatches[i]->SetChecked(static_cast<int>(i) == index);
}

void CPickClrDlg::paintEvent(QPaintEvent* event) {
    // The base class paints the background first, and the title is drawn over it.
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(200, 200, 200));
    p.setFont(m_ctx.font);
    (void)DrawCaption(p, QRect(20, 8, width() - 80, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      m_szTitle);
}

}  // namespace quobel
