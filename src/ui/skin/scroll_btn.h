/*
 * The spin control's interface: a fixed 67x17 layout of three rectangles, a range with a value and
 * step, and input overrides that all change the value through SetValue.
 */
#pragma once
// CScrollBtn: the small spin control: a value with an up and a down arrow.

#include <QImage>
#include <QWidget>

#include "ui/skin/skin.h"

namespace quobel {

class CScrollBtn : public QWidget {
    Q_OBJECT
public:
    // These are widget coordinates fitted to the size the constructor sets: both arrows share the
    // left 20 pixels and the text box takes the rest.
    static constexpr QRect kTextRect{20, 1, 47, 15};   // (20,1)-(66,15)
    static constexpr QRect kUpRect{0, 0, 20, 9};       // (0,0)-(19,8)
    static constexpr QRect kDownRect{0, 9, 20, 8};     // (0,9)-(19,16)

    CScrollBtn(const SkinContext& ctx, QWidget* parent);
    void SetBackground(const QImage& parent_background);
    void SetRange(int min, int max);
    // Clamped into the range; emits ValueChanged only on change.
    void SetValue(int value);
    [[nodiscard]] int Value() const { return m_nValue; }
    // The step is stored unchecked; a step wider than the range lands on a bound, so 0..10 with
    // step 25 goes from 0 to 10.
    void SetStep(int step) { m_nStep = step; }
    [[nodiscard]] int Minimum() const { return m_nMin; }
    [[nodiscard]] int Maximum() const { return m_nMax; }
    [[nodiscard]] int Step() const { return m_nStep; }

signals:
    void ValueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Only a reference is kept, so the context must outlive the control.
    const SkinContext& m_ctx;
    ParentGround m_ground;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    int m_nStep = 1;
    int m_nPressed = 0;  // 1 up, -1 down
};

}  // namespace quobel
