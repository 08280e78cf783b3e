#pragma once
// The skin's dark look for the widgets Qt draws itself where no skin picture does: the
// tray menu, the window menu and the file choosers. Their colours come from the
// configuration's popup, list and menu colours, so they sit with the skinned windows
// instead of the desktop's default light style.

#include <QPalette>
#include <QString>

class QWidget;

namespace quobel {

struct GVar;

[[nodiscard]] QPalette SkinPalette(const GVar& g);
[[nodiscard]] QString SkinStyleSheet(const GVar& g);
// Gives w and everything in it the look (palette and style sheet).
void ApplySkinLook(QWidget* w, const GVar& g);

}  // namespace quobel
