/*
 * Turns the configuration's popup, list and menu colours into a palette and a style sheet for
 * widgets Qt draws itself. LookOf reduces the configuration to eight colours and repairs two cases
 * that would be unreadable. SkinPalette maps those colours onto palette roles, and SkinStyleSheet
 * maps them into QSS rules, so both agree. ApplySkinLook sets both on one widget. Every call reads
 * g again, so a changed configuration shows on the next call.
 */
#include "ui/skin/skin_look.h"

#include <QWidget>

#include <utility>

#include "config/gvar.h"
#include "ui/skin/skin.h"

namespace quobel {

namespace {

// The shared colours that both palette and style sheet are built from.
struct Look {
    QColor window, frame, text, hover, accent, field, item, muted;
};

Look LookOf(const GVar& g) {
    Look l;
    l.window = ToQColor(g.clrPopWndBkg);
    l.frame = ToQColor(g.clrPopWndFrame);
    l.text = ToQColor(g.clrMenuTxtNr);
    l.hover = ToQColor(g.clrMenuTxtOv);
    l.accent = ToQColor(g.clrBtnTxtDn);
    l.field = ToQColor(g.clrLstBoxBkg);
    l.item = ToQColor(g.clrLstBoxItem);
    // Dimmed text is the configured text colour darkened by 160, which divides its value by 1.6:
    // 200 becomes 125.
    l.muted = l.text.darker(160);
    // A configuration without popup colours (all 0) must not give black text on black.
    if (l.text.lightness() < 96) l.text = QColor(200, 200, 200);
    // A frame the colour of the window would vanish; lighter(180) multiplies the value by 1.8, so
    // 40 becomes 72.
    if (l.frame == l.window) l.frame = l.window.lighter(180);
    return l;
}

}  // namespace

QPalette SkinPalette(const GVar& g) {
    const Look l = LookOf(g);
    // Highlight uses the accent darkened by 170, the same colour the style sheet gives as %9 for
    // selections, so selected items match.
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, l.window},
        {QPalette::WindowText, l.text},
        {QPalette::Base, l.field},
        {QPalette::AlternateBase, l.window},
        {QPalette::Text, l.text},
        {QPalette::Button, l.item},
        {QPalette::ButtonText, l.text},
        {QPalette::BrightText, l.hover},
        {QPalette::Highlight, l.accent.darker(170)},
        {QPalette::HighlightedText, l.hover},
        {QPalette::ToolTipBase, l.window},
        {QPalette::ToolTipText, l.text},
        {QPalette::PlaceholderText, l.muted},
        {QPalette::Link, l.accent},
        {QPalette::Light, l.frame.lighter(130)},
        {QPalette::Midlight, l.frame},
        {QPalette::Mid, l.frame},
        {QPalette::Dark, l.window.darker(150)},
        {QPalette::Shadow, Qt::black},
    };
    QPalette p;
    // setColor without a group sets every group; the two loops below then override only the
    // Disabled group, so they must come after this one.
    for (const auto& [role, colour] : roles) p.setColor(role, colour);
    // Disabled controls lie flat on the ground with dimmed text.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        // Disabled fields and buttons take the window colour, so they show no raised surface.
        p.setColor(QPalette::Disabled, role, l.window);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, l.muted);
    }
    return p;
}

QString SkinStyleSheet(const GVar& g) {
    const Look l = LookOf(g);
    // Placeholders: %1 window, %2 frame, %3 text, %4 hover, %5 accent, %6 item, %7 field, %8
    // muted, %9 darkened accent; each may appear many times. QColor::name gives #rrggbb, dropping
    // alpha.
    return QStringLiteral(
               "QMenu{background:%1;color:%3;border:1px solid %2;padding:4px 0;}"
               "QMenu::item{padding:5px 24px 5px 20px;background:transparent;}"
               "QMenu::item:selected{background:%6;color:%4;}"
               "QMenu::item:disabled{color:%8;}"
               "QMenu::separator{height:1px;background:%2;margin:4px 8px;}"
               "QDialog{background:%1;color:%3;}"
               "QLineEdit,QComboBox,QAbstractItemView,QAbstractSpinBox{background:%7;color:%3;"
               "border:1px solid %2;border-radius:3px;selection-background-color:%9;selection-color:%4;}"
               "QLineEdit,QComboBox{padding:2px 6px;min-height:20px;}"
               "QComboBox::drop-down{border:none;width:18px;}"
               "QComboBox QAbstractItemView{background:%1;}"
               "QLineEdit:focus,QComboBox:focus,QAbstractItemView:focus{border-color:%5;}"
               "QPushButton{background:%6;color:%3;border:1px solid %2;border-radius:3px;padding:4px 14px;"
               "min-width:64px;}"
               "QPushButton:hover{color:%4;border-color:%5;}"
               "QPushButton:pressed{color:%5;}"
               "QPushButton:disabled{color:%8;}"
               "QToolButton{background:transparent;color:%3;border:1px solid transparent;border-radius:3px;"
               "padding:2px;}"
               "QToolButton:hover{border-color:%2;background:%6;}"
               "QHeaderView::section{background:%1;color:%3;border:none;border-right:1px solid %2;"
               "border-bottom:1px solid %2;padding:3px 4px;}"
               "QScrollBar{background:%1;border:none;width:10px;height:10px;}"
               "QScrollBar::handle{background:%2;border-radius:4px;min-height:18px;min-width:18px;margin:1px;}"
               "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
               "QScrollBar::add-page,QScrollBar::sub-page{background:none;}"
               "QSplitter::handle{background:%1;}"
               "QLabel,QCheckBox{color:%3;background:transparent;}")
        .arg(l.window.name(), l.frame.name(), l.text.name(), l.hover.name(), l.accent.name(), l.item.name(),
             l.field.name(), l.muted.name(), l.accent.darker(170).name());
}

void ApplySkinLook(QWidget* w, const GVar& g) {
    // A null widget is ignored.
    if (w == nullptr) return;
    w->setPalette(SkinPalette(g));
    // A style sheet set on w applies to its children too.
    w->setStyleSheet(SkinStyleSheet(g));
}

}  // namespace quobel
