/*
 * Holds the page's host and cuts the page's own background out of the window's background, at the
 * page's place in the window.
 */
#include "ui/pages/page.h"

#include "ui/skin/skin.h"

namespace quobel {

CPage::CPage(PageHost& host, QWidget* parent) : QWidget(parent), m_host(host) {}

QImage CPage::BackgroundUnder(const QImage& window_background) const {
    return CropBackground(window_background, RectInWindow());
}

QRect CPage::RectInWindow() const {
    QWidget* window = m_host.Window();
    // Falls back to pos(), which is relative to the page's own parent, when the page is not inside
    // the host window.
    const QPoint at = window != nullptr && window->isAncestorOf(this) ? mapTo(window, QPoint(0, 0)) : pos();
    return {at, size()};
}

}  // namespace quobel
