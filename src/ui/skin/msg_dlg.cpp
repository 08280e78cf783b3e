/*
 * Builds and runs the skinned modal message box in its five modes. Init lays out OK, Cancel and
 * the exit button, and for prompts a line edit. In capture mode it also sets up a KeyCapture and
 * four modifier check boxes, and key events reach them through event and eventFilter. OnOk
 * collects the result for the mode before ending with 1; Cancel and the exit button end with 2.
 * The static helpers construct a dialog, call Init, then exec, and copy the result out only on 1.
 * SetCaptureOptions has to come before Init, because Init builds the capture from those options.
 */
#include "ui/skin/accessible.h"
#include "ui/skin/msg_dlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTextLayout>
#include <algorithm>
#include <chrono>
#include <limits>

#include "ui/key_capture.h"
#include "ui/key_layout.h"
#include "ui/skin/caption.h"
#include "ui/skin/png_btn.h"

namespace quobel {

namespace {

// Monotonic milliseconds, the default clock passed to KeyCapture::Step. Wall-clock changes do not
// move it.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number prompt's digits; a number too large for an int is read as the largest int
// (the caller limits it to its own range), never as 0.
int ReadNumber(const QString& digits) {
    // Leading zeros are stripped before the ten-digit check, so they never count towards the cap.
    // Examples: " 007" gives 7; "12345678901" (11 digits) gives INT_MAX at once; "9999999999"
    // parses and is clamped to INT_MAX; an empty or all-zero text gives 0.
    const QString t = digits.trimmed();
    qsizetype first = 0;
    while (first < t.size() && t[first] == u'0') ++first;
    const QString significant = t.mid(first);
    constexpr qsizetype kIntDigits = 10;
    if (significant.size() > kIntDigits) return std::numeric_limits<int>::max();
    bool ok = false;
    const qlonglong v = significant.isEmpty() ? 0 : significant.toLongLong(&ok);
    if (!ok) return 0;
    return static_cast<int>(std::min<qlonglong>(v, std::numeric_limits<int>::max()));
}

// Kept in step index by index with kBoxBits and m_boxes: box i adds bit kBoxBits[i] and is
// labelled kBoxNames[i].
constexpr std::array<const char*, 4> kBoxNames{"Shift", "Ctrl", "Alt", "Win"};
constexpr std::array<std::uint8_t, 4> kBoxBits{kModLShift, kModLCtrl, kModLAlt, kModLWin};

}  // namespace

// Fits the font first, then breaks the text into lines of rect's width with QTextLayout, each line
// fm.height() below the one before it. The lines collected are then drawn centred vertically in
// rect.
void DrawWrappedElided(QPainter& p, const QRect& rect, const QString& text) {
    const QFont was = p.font();
    p.setFont(FitCaptionFont(was, rect, Qt::AlignLeft | Qt::TextWordWrap, text));
    const QFontMetrics fm(p.font());
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    int y = 0;
    QString shown;
    std::vector<std::pair<QString, int>> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        const int next = y + fm.height();
        QString part = text.mid(line.textStart(), line.textLength());
        if (next + fm.height() > rect.height() && line.textStart() + line.textLength() < text.size()) {
            // The last line that fits: the rest of the text goes into it, cut with an ellipsis.
            part = fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, rect.width());
            lines.emplace_back(part, y);
            break;
        }
        lines.emplace_back(part.trimmed(), y);
        y = next;
    }
    layout.endLayout();
    // The lines stand centred in the rectangle, so one line sits where a short text did.
    const int used = static_cast<int>(lines.size()) * fm.height();
    const int first = rect.top() + std::max(0, (rect.height() - used) / 2);
    for (const auto& [part, top] : lines) {
        p.drawText(QRect(rect.left(), first + top, rect.width(), fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
    }
    p.setFont(was);
}

// The message also serves as the dialog's accessible name. The steady clock is used unless
// SetClock replaces it.
CMsgDlg::CMsgDlg(const SkinContext& ctx, QWidget* parent, Mode mode, const QString& message)
    : CSkinDlg(ctx, parent), m_nMode(mode), m_szMessage(message), m_clock(SteadyMs),
      m_font(DialogFont(16, 600)) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAccessibleName(message);
    setModal(true);
}

void CMsgDlg::SetCaptureOptions(bool single_key, bool modifier_box) {
    m_bSingleKey = single_key;
    m_bModifierBox = modifier_box;
}

// Cancel sits 122 pixels from the right and 42 from the bottom, with OK 102 pixels to its left. In
// kInfo, OK takes Cancel's place and Cancel is hidden.
bool CMsgDlg::Init() {
    if (!InitSkinned(QStringLiteral("msg_nr.png"))) return false;
    m_imgIcon = LoadPicture(m_ctx.CommonPath("msgico.png"));
    const QImage bkg = Background();
    const int w = bkg.width();
    const int h = bkg.height();

    m_pExit = MakeExitButton();
    const QPoint cancel_at(w - 122, h - 42);
    m_pCancel = CPngBtn::Create(m_ctx, this, bkg, cancel_at, "button3_nr.png", "button3_ov.png",
                                "button3_dn.png", CPngBtn::kPush, false, m_ctx.Text("tc_cancel"));
    const QPoint ok_at = m_nMode == kInfo ? cancel_at : cancel_at - QPoint(102, 0);
    m_pOk = CPngBtn::Create(m_ctx, this, bkg, ok_at, "button3_nr.png", "button3_ov.png", "button3_dn.png",
                            CPngBtn::kPush, false, m_ctx.Text("tc_ok"));
    if (m_nMode == kInfo && m_pCancel) m_pCancel->hide();
    if (m_pExit) connect(m_pExit, &QAbstractButton::clicked, this, [this] { done(2); });
    if (m_pCancel) connect(m_pCancel, &QAbstractButton::clicked, this, [this] { done(2); });
    if (m_pOk) connect(m_pOk, &QAbstractButton::clicked, this, &CMsgDlg::OnOk);

    // The edit is 400 wide and centred horizontally at y = 100. setMaxLength stops typing past
    // kMaxText.
    if (m_nMode == kText || m_nMode == kNumber || m_nMode == kCapture) {
        m_pEdit = new QLineEdit(this);
        m_pEdit->setObjectName(QString::number(kEditId));
        m_pEdit->setGeometry((w - 400) / 2, 100, 400, 24);
        m_pEdit->setFont(m_font);
        m_pEdit->setMaxLength(kMaxText);
        m_pEdit->setAccessibleName(m_szMessage);
        m_pEdit->setStyleSheet(QStringLiteral(
            "QLineEdit{background:#121418;color:%1;border:1px solid #3c4250;border-radius:3px;padding:0 6px;}"
            "QLineEdit:focus{border-color:%2;}")
                                   .arg(ToQColor(m_ctx.gvar->clrTxt).name(), ToQColor(m_ctx.gvar->clrBtnTxtDn).name()));
        if (m_nMode == kNumber) {
            m_pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pEdit));
        }
        // The edit is read-only and never takes focus, so keys go to the dialog itself, where
        // event and eventFilter pass them to the capture.
        if (m_nMode == kCapture) {
            m_pEdit->setReadOnly(true);
            m_pEdit->setFocusPolicy(Qt::NoFocus);
            setFocusPolicy(Qt::StrongFocus);
            m_capture.emplace(m_bSingleKey, m_bModifierBox);
            // Each box is 17 pixels square and boxes are 57 pixels apart, which leaves 40 for the
            // name drawn after each. The row starts 2 pixels inside the edit and 15 below it. The
            // boxes are created even when hidden, so ModifierBox returns them in either case.
            int x = m_pEdit->geometry().left() + 2;
            const int y = m_pEdit->geometry().top() + 24 + 15;
            for (std::size_t i = 0; i < m_boxes.size(); ++i) {
                auto* box = CPngBtn::Create(m_ctx, this, bkg, {x, y}, "Check_nr.png", "Check_nr.png",
                                            "Check_dn.png", CPngBtn::kCheck, false, {});
                if (box) {
                    box->setFixedSize(17, 17);
                    box->SetAutoToggle(true);
                    box->setAccessibleName(QString::fromLatin1(kModifierNames[i]));
                    box->setVisible(m_bModifierBox);
                }
                m_boxes[i] = box;
                x += 17 + 40;
            }
        } else {
            m_pEdit->setFocus();
        }
    }
    return true;
}

QString CMsgDlg::EditText() const { return m_pEdit ? m_pEdit->text() : QString(); }

// kNumber always ends with 1, giving 0 for an empty edit. kText with an empty edit ends with 2, as
// Cancel does. kCapture adds the bits of the checked boxes to the captured modifiers, but only
// when the boxes are shown.
void CMsgDlg::OnOk() {
    switch (m_nMode) {
    case kNumber:
        m_nNumber = m_pEdit ? ReadNumber(m_pEdit->text()) : 0;
        done(1);
        return;
    case kText:
        m_szText = m_pEdit ? m_pEdit->text().left(kMaxText) : QString();
        done(m_szText.isEmpty() ? 2 : 1);
        return;
    case kCapture:
        if (m_capture) m_combo = m_capture->Combo();
        if (m_bModifierBox) {
            for (std::size_t i = 0; i < m_boxes.size(); ++i) {
                if (m_boxes[i] && m_boxes[i]->IsChecked()) m_combo.modifiers |= kBoxBits[i];
            }
        }
        done(1);
        return;
    default:
        done(1);
    }
}

// Non-positive key codes are ignored. When Step reports a change, the edit shows the combination
// in the session's key layout, and m_combo follows it.
void CMsgDlg::OnCaptureKey(int vk, bool release) {
    if (!m_capture || vk <= 0) return;
    if (m_capture->Step(vk, release, m_clock())) {
        if (m_pEdit) m_pEdit->setText(QString::fromStdString(m_capture->Text(m_ctx.Texts(), SessionKeyLayout())));
        m_combo = m_capture->Combo();
    }
}

bool CMsgDlg::CaptureKeyEvent(QEvent* event) {
    return TakeCaptureKey(event, [this](int vk, bool release) { OnCaptureKey(vk, release); });
}

// In capture mode keys are taken both here and from filtered children, before the base dialog can
// act on them.
bool CMsgDlg::event(QEvent* event) {
    if (m_nMode == kCapture && CaptureKeyEvent(event)) return true;
    return CSkinDlg::event(event);
}

bool CMsgDlg::eventFilter(QObject* watched, QEvent* event) {
    if (m_nMode == kCapture && CaptureKeyEvent(event)) return true;
    return CSkinDlg::eventFilter(watched, event);
}

// Return or Enter acts as OK. Auto-repeats are accepted but ignored, so holding the key does not
// confirm more than once.
void CMsgDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) OnOk();
        event->accept();
        return;
    }
    CSkinDlg::keyPressEvent(event);
}

void CMsgDlg::paintEvent(QPaintEvent* event) {
    CSkinDlg::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The icon is drawn only in kInfo and only when msgico.png loaded; the message rect depends on
    // this.
    const bool icon = m_nMode == kInfo && !m_imgIcon.isNull();
    if (icon) p.drawImage(45, 85, m_imgIcon);
    p.setFont(m_font);
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    if (!m_szCaption.isEmpty()) {
        // The caption band reaches to the exit button.
        (void)DrawCaption(p, QRect(12, 9, std::max(100, width() - 36 - 20), 20),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_szCaption);
    }
    if (!m_szMessage.isEmpty()) {
        // A box's message keeps the centre of its one-line place (100, 100, 370 x 30) and
        // may take the height between the caption bar and the buttons, so a longer text
        // wraps instead of ending in an ellipsis after a few words. Without an icon beside
        // it the text starts where the icon would.
        const QRect boxed = icon ? QRect(100, 70, 370, 90) : QRect(45, 70, 425, 90);
        // Prompts get a single 400×20 band above the edit at y = 100, so a long prompt ends in an
        // ellipsis on one line.
        const QRect r = (m_nMode == kInfo || m_nMode == kQuestion) ? boxed : QRect(65, 75, 400, 20);
        DrawWrappedElided(p, r, m_szMessage);
    }
    if (m_nMode == kCapture && m_bModifierBox) {
        // The boxes stand 40 pixels apart: their names take a smaller face to fit.
        p.setFont(DialogFont(12, 500));
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (!m_boxes[i]) continue;
            const QRect b = m_boxes[i]->geometry();
            p.drawText(QRect(b.right() + 1 + 5, b.top() - 2, 40, b.height() + 4),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(kBoxNames[i]));
        }
    }
}

namespace {

// Init always runs before exec; its result is not checked here.
int Run(CMsgDlg& dlg) {
    dlg.Init();
    return dlg.exec();
}

}  // namespace

int CMsgDlg::ShowInfo(const SkinContext& ctx, QWidget* parent, const QString& text) {
    CMsgDlg dlg(ctx, parent, kInfo, text);
    return Run(dlg);
}

int CMsgDlg::Ask(const SkinContext& ctx, QWidget* parent, const QString& text) {
    CMsgDlg dlg(ctx, parent, kQuestion, text);
    return Run(dlg);
}

// text is written only when the box ends with 1 and the pointer is not null; AskNumber and
// CaptureKey follow the same rule.
int CMsgDlg::AskText(const SkinContext& ctx, QWidget* parent, const QString& prompt, QString* text) {
    CMsgDlg dlg(ctx, parent, kText, prompt);
    const int r = Run(dlg);
    if (r == 1 && text) *text = dlg.TextResult();
    return r;
}

int CMsgDlg::AskNumber(const SkinContext& ctx, QWidget* parent, const QString& prompt, int* number) {
    CMsgDlg dlg(ctx, parent, kNumber, prompt);
    const int r = Run(dlg);
    if (r == 1 && number) *number = dlg.NumberResult();
    return r;
}

int CMsgDlg::CaptureKey(const SkinContext& ctx, QWidget* parent, const QString& prompt, bool single_key,
                        bool modifier_box, KeyCombo* combo) {
    CMsgDlg dlg(ctx, parent, kCapture, prompt);
    dlg.SetCaptureOptions(single_key, modifier_box);
    const int r = Run(dlg);
    if (r == 1 && combo) *combo = dlg.CaptureResult();
    return r;
}

}  // namespace quobel
