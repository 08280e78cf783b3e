#pragma once
// CColorPanelDlg: the modal colour panel: preset grid, spectrum bar, preview box and the
// R, G, B fields. Ends with 1 and a colour (OK) or 2 (closed).

#include <QRect>

#include <array>
#include <optional>

#include "base/geometry.h"
#include "ui/skin/accessible.h"
#include "ui/skin/skin_dlg.h"

class QLineEdit;

namespace quobel {

class CColorPanelDlg;
class CPngBtn;
class PageHost;

// The preset grid's keyboard and reader side: it lies over the cells the panel's face
// draws, lets the pointer through to the panel, and moves a current cell by the arrows.
class CColorGrid : public QWidget, public AccessibleParts {
public:
    CColorGrid(CColorPanelDlg& panel, const SkinContext& ctx);

    void SetCurrentCell(int index);

    [[nodiscard]] QAccessible::Role AccessibleContainerRole() const override { return QAccessible::List; }
    [[nodiscard]] int AccessiblePartCount() const override;
    [[nodiscard]] AccessibleInfo AccessiblePart(int index) const override;
    void PressAccessiblePart(int index) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] QRect CellRect(int index) const;

    CColorPanelDlg& m_panel;
    const SkinContext& m_ctx;
    int m_nCur = 0;
};

class CColorPanelDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr int kWidth = 385;
    static constexpr int kHeight = 265;
    static constexpr int kRows = 5;
    static constexpr int kCols = 8;
    static constexpr const char* kRangeMessage = "The maximum RGB value is 255.";

    CColorPanelDlg(PageHost& host, QWidget* parent, Colour initial);

    // Runs the panel over the host's window; the colour on OK.
    static std::optional<Colour> Run(PageHost& host, Colour initial);

    [[nodiscard]] Colour Current() const { return m_clr; }
    // 0 red, 1 green, 2 blue.
    [[nodiscard]] QLineEdit* Field(int i) const { return m_fields.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] CPngBtn* OkButton() const { return m_pOk; }
    [[nodiscard]] CPngBtn* CloseButton() const { return m_pClose; }
    [[nodiscard]] static QRect CellRect(int row, int col);
    [[nodiscard]] static QRect SpectrumRect() { return {30, 185, 230, 60}; }
    [[nodiscard]] static QRect PreviewRect() { return {292, 25, 70, 70}; }
    // The colour a preset cell shows.
    [[nodiscard]] static Colour CellColour(int row, int col);
    // Picks the colour under a point of the grid or the spectrum, as a release there does.
    void PickAt(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The colour of the three fields; nullopt when one is not a number 0..255.
    [[nodiscard]] std::optional<Colour> ReadFields() const;
    void ShowFields();
    void OnEdited();
    void OnOk();

    PageHost& m_host;
    Colour m_clr = 0x0000FF;
    std::array<QLineEdit*, 3> m_fields{};
    CPngBtn* m_pOk = nullptr;
    CPngBtn* m_pClose = nullptr;
    CColorGrid* m_pGrid = nullptr;
    bool m_bPressed = false;
};

}  // namespace quobel
