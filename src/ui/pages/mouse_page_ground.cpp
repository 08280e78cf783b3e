/*
 * Builds the ground picture and frame for the small mouse pages. PagePainter paints a whole page
 * off screen: its constructor lays down the ground, the frame, the text colour and the font, and
 * its destructor puts the finished image on the widget in one step.
 */
#include "ui/pages/mouse_page_ground.h"

#include <QPainter>
#include <QWidget>

#include "ui/skin/skin.h"

namespace quobel {

QString MousePageGroundPath(const SkinContext& ctx) { return ctx.SkinPath(QStringLiteral("mouse/page_bk.png")); }

QImage MousePageGround(const SkinContext& ctx, QSize size) {
    QImage ground(size, QImage::Format_ARGB32_Premultiplied);
    // The fill shows wherever the picture is missing or does not reach; the picture is drawn
    // unscaled, so a larger one is cut at the page's size.
    ground.fill(QColor(22, 25, 31));
    const QImage picture = LoadPicture(MousePageGroundPath(ctx));
    if (!picture.isNull()) {
        QPainter p(&ground);
        p.drawImage(0, 0, picture);
    }
    return ground;
}

void PaintPageFrame(QPainter& p, const SkinContext& ctx, QSize size) {
    const Colour frame = ctx.gvar->clrPopWndFrame;
    // A configured frame colour of 0 falls back to the built-in grey.
    p.setPen(frame != 0 ? ToQColor(frame) : QColor(48, 53, 64));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the right and bottom edges of the frame inside the image.
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
}

PagePainter::PagePainter(QWidget& page, const SkinContext& ctx, const QImage& ground)
    : page_(page), frame_(page.size(), QImage::Format_ARGB32_Premultiplied), painter_(&frame_) {
    painter_.drawImage(0, 0, ground);
    PaintPageFrame(painter_, ctx, page.size());
    painter_.setPen(ToQColor(ctx.gvar->clrTxt));
    painter_.setFont(ctx.font);
}

PagePainter::~PagePainter() {
    // The painter is ended before frame_ is read. Qt lets a widget be painted only while it
    // handles a paint event, so the destructor must run inside one.
    painter_.end();
    QPainter(&page_).drawImage(0, 0, frame_);
}

}  // namespace quobel
