// The small pictures: device list icons, tree folders, macro event marks, the message
// and fire-key signs, the mouse button badges and the mouse page pictures.

#include <QLinearGradient>

#include <functional>

#include "mouse_page_pictures.h"
#include "pictures.h"

namespace quobel {
namespace {

// Each icon starts as a transparent square of the given side with a 1.5 px round-capped pen in the
// theme text colour; draw receives the painter and the full square, so callers that draw at fixed
// coordinates can ignore the rectangle.
QImage Icon(const Theme& t, int size, const std::function<void(QPainter&, QRectF)>& draw) {
    QImage img = Canvas(size, size);
    Painter p(&img);
    p.setPen(QPen(t.text, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p, QRectF(0, 0, size, size));
    return img;
}

}  // namespace

void DrawIcons(Output& out, const Theme& t) {
    // The 14 x 18 mouse shape inside a 20 px icon is shifted by (3, 1) to centre it across (3 + 14
    // + 3). The split line at x 7 is half of 14, the middle of the shape, and runs from near its
    // top down to y 7.
    out.Save(Icon(t, 20, [](QPainter& p, QRectF) {
        QPainterPath m;
        MouseShape(m, 14, 18);
        p.translate(3, 1);
        p.drawPath(m);
        p.drawLine(QPointF(7, 1.5), QPointF(7, 7));
    }), "ms.png");
    out.Save(Icon(t, 20, [](QPainter& p, QRectF) {
        p.drawRoundedRect(QRectF(1.5, 5.5, 17, 10), 2, 2);
        // Four key dots at x 5, 8.3, 11.6 and 14.9 on row 9, with a space bar below them.
        for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(5 + i * 3.3, 9));
        p.drawLine(QPointF(6, 12.5), QPointF(14, 12.5));
    }), "kb.png");
    out.Save(Icon(t, 20, [&t](QPainter& p, QRectF) {
        p.drawRoundedRect(QRectF(1.5, 4.5, 17, 12), 3, 3);
        p.setPen(QPen(t.accent, 1.5));
        p.drawLine(QPointF(4, 14), QPointF(16, 14));
    }), "pad.png");
    out.Save(Icon(t, 16, [&t](QPainter& p, QRectF) {  // expanded group
        // Only the expanded folder is filled (accent at alpha 60). Its bottom edge runs from 14.5
        // back to 13, giving a slanted front, while the collapsed folder is a plain box.
        p.setBrush(Alpha(t.accent, 60));
        p.drawPath([] { QPainterPath f; f.moveTo(1.5, 4); f.lineTo(6, 4); f.lineTo(7.5, 5.5); f.lineTo(14.5, 5.5);
                        f.lineTo(13, 13.5); f.lineTo(1.5, 13.5); f.closeSubpath(); return f; }());
    }), "open.png");
    out.Save(Icon(t, 16, [](QPainter& p, QRectF) {  // collapsed group
        p.drawPath([] { QPainterPath f; f.moveTo(1.5, 3.5); f.lineTo(6, 3.5); f.lineTo(7.5, 5); f.lineTo(14.5, 5);
                        f.lineTo(14.5, 13.5); f.lineTo(1.5, 13.5); f.closeSubpath(); return f; }());
    }), "close.png");
    // kind 0 is a green arrow pointing up, 1 an accent arrow pointing down, and 2 an amber clock
    // face with two hands; t is captured by reference, which holds because each icon is painted
    // before event_icon returns.
    auto event_icon = [&](int kind) {
        return Icon(t, 16, [&t, kind](QPainter& p, QRectF r) {
            const QPointF c = r.center();
            if (kind == 2) {
                p.setPen(QPen(QColor(230, 180, 80), 1.4));
                p.drawEllipse(c, 6, 6);
                p.drawLine(c, c + QPointF(0, -3.5));
                p.drawLine(c, c + QPointF(2.5, 1.5));
                return;
            }
            const bool down = kind == 1;
            p.setPen(QPen(down ? t.accent : QColor(120, 200, 140), 1.8, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            // d flips the arrow on screen, where y grows downward: with d = 1 the head's tip is at
            // c + (0, 5), below the centre, and with d = -1 it is at c + (0, -5), above it.
            const double d = down ? 1 : -1;
            p.drawLine(c + QPointF(0, -5 * d), c + QPointF(0, 5 * d));
            p.drawPolyline(QPolygonF{c + QPointF(-4, 1 * d), c + QPointF(0, 5 * d), c + QPointF(4, 1 * d)});
        });
    };
    out.Save(event_icon(0), "UP_N.png");
    out.Save(event_icon(1), "DN_N.png");
    out.Save(event_icon(2), "TM_N.png");
    // The message signs: one 40 x 40 disc (a triangle for the warning) each, in the
    // accent for information and questions, amber for warnings, red for errors.
    const auto disc = [](QPainter& p, QRectF r, const QColor& c) {
        // Both circles are centred in the 40 px square: a faint halo of radius 19 at alpha 40
        // leaves one pixel at the edges, and the solid core has radius 14.
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(c, 40));
        p.drawEllipse(r.center(), 19, 19);
        p.setBrush(c);
        p.drawEllipse(r.center(), 14, 14);
    };
    out.Save(Icon(t, 40, [&](QPainter& p, QRectF r) {  // information
        disc(p, r, t.accent);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 13), 2.2, 2.2);
        p.drawRoundedRect(QRectF(18.2, 17, 3.6, 12), 1.6, 1.6);
    }), "msgico.png");
    out.Save(Icon(t, 40, [&](QPainter& p, QRectF r) {  // error: a cross
        disc(p, r, QColor(214, 64, 64));
        p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 14.5), QPointF(25.5, 25.5));
        p.drawLine(QPointF(25.5, 14.5), QPointF(14.5, 25.5));
    }), "msgerr.png");
    // The warning does not use disc. Its inner triangle is stroked with a 3 px round-joined pen in
    // the same amber, which rounds its corners, and the mark is dark rather than white.
    out.Save(Icon(t, 40, [&](QPainter& p, QRectF) {  // warning: "!" in a triangle
        const QColor amber(232, 170, 48);
        const QPolygonF outer{{20, 1.5}, {38.5, 36}, {1.5, 36}};
        const QPolygonF inner{{20, 7}, {34, 33}, {6, 33}};
        p.setPen(QPen(Alpha(amber, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Alpha(amber, 40));
        p.drawPolygon(outer);
        p.setPen(QPen(amber, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(amber);
        p.drawPolygon(inner);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 20, 12));
        p.drawRoundedRect(QRectF(18.3, 14, 3.4, 11), 1.5, 1.5);
        p.drawEllipse(QPointF(20, 29), 2, 2);
    }), "msgwarn.png");
    out.Save(Icon(t, 40, [&](QPainter& p, QRectF r) {  // question
        disc(p, r, t.accent);
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath q;
        q.moveTo(15.5, 16);
        q.cubicTo(15.5, 10.5, 24.5, 10.5, 24.5, 16);
        q.cubicTo(24.5, 19.5, 20, 19.5, 20, 23.5);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 28.5), 2.1, 2.1);
    }), "msgask.png");
    // The gradient runs from y 8 to y 40, about the bolt's own height (7 to 41), so the bolt
    // shades from yellow at the top to red at the bottom.
    out.Save(Icon(t, 48, [&](QPainter& p, QRectF) {  // fire key: a bolt in a ring
        p.setPen(QPen(Alpha(t.accent, 120), 2));
        p.drawEllipse(QPointF(24, 24), 21, 21);
        p.setPen(Qt::NoPen);
        QLinearGradient g(0, 8, 0, 40);
        g.setColorAt(0, QColor(255, 200, 90));
        g.setColorAt(1, QColor(235, 95, 60));
        p.setBrush(g);
        p.drawPolygon(QPolygonF{{27, 7}, {14, 27}, {23, 27}, {20, 41}, {34, 19}, {25, 19}});
    }), "firekeylogo.png");
    // Mouse button badges.
    for (int n = 1; n <= 21; ++n) {
        // Badges cover button numbers 1 to 21. Two-digit numbers use a 10 px font instead of 12 so
        // they fit inside the 21 px disc. The painter is ended before Save so the image is
        // complete when it is written.
        QImage badge = Canvas(26, 26);
        Painter p(&badge);
        p.setPen(QPen(Alpha(t.accent, 200), 1.2));
        p.setBrush(Mix(t.base, t.accent, 0.16));
        p.drawEllipse(QPointF(13, 13), 10.5, 10.5);
        p.setPen(QColor(230, 236, 242));
        p.setFont(Font(n > 9 ? 10 : 12, 700));
        p.drawText(QRectF(0, 0, 26, 26), Qt::AlignCenter, QString::number(n));
        p.end();
        out.Save(badge, QStringLiteral("mouse/number%1.png").arg(n));
    }
    // Every name and picture pair returned for these four theme colours is saved unchanged.
    for (const auto& [name, picture] : MousePagePictures({t.accent, t.panel, t.line, t.base})) out.Save(picture, name);
}


}  // namespace quobel
