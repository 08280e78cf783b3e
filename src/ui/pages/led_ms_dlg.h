#pragma once
// CLedMsDlg_5307Std: the mouse lighting page: the effect list of the mouse description,
// speed, brightness, the multicolour box, the direction and up to seven colour swatches;
// every change is stored, previewed on the mouse picture and, with ApplyNow, sent.

#include "device/apply_flags.h"
#include "ui/pages/led_dlg.h"

namespace quobel {

class CKeyMarkDlg;
class CPngBtn;
class CPngSliderBar;

class CLedMsDlg_5307Std : public CLedDlg {
    Q_OBJECT
public:
    static constexpr int kLastEffect = 13;
    static constexpr std::uint32_t kApplyLighting = kMsApplyGeneral;
    static constexpr std::int32_t kUp = 3;
    static constexpr std::int32_t kDown = 4;
    // The page's height follows its shown rows within these bounds.
    static constexpr int kMinHeight = 100;
    static constexpr int kMaxHeight = 330;

    CLedMsDlg_5307Std(PageHost& host, QWidget* parent);

    // The mouse picture that shows the preview.
    void SetMarkPage(CKeyMarkDlg* page) { m_pMark = page; }
    void RefreshFromProfile() override;
    void StoreToProfile() override;

    [[nodiscard]] CPngSliderBar* SpeedSlider() const { return m_speed.bar; }
    [[nodiscard]] CPngSliderBar* BrightSlider() const { return m_bright.bar; }
    [[nodiscard]] CPngBtn* UpButton() const { return m_pUp; }
    [[nodiscard]] CPngBtn* DownButton() const { return m_pDown; }
    [[nodiscard]] CPngBtn* MultiBox() const { return m_pMulti; }
    // The brightness value as the page shows it: "%x %%".
    [[nodiscard]] QString BrightnessText() const;

signals:
    // The page took the height of what the effect shows: the sections below follow.
    void HeightChanged();

protected:
    void FillEffectList() override;
    void OnEffectCommand() override;

private:
    void ShowOptions(int effect);
    void OnSlider(int value, int id);
    void OnDirection(bool up);
    void Changed() override;
    void StartPreview();

    CKeyMarkDlg* m_pMark = nullptr;
    SliderRow m_speed, m_bright;
    CPngBtn* m_pMulti = nullptr;
    CPngBtn* m_pUp = nullptr;
    CPngBtn* m_pDown = nullptr;
    int m_capDir = -1, m_capMulti = -1;
    bool m_bFilled = false;
};

}  // namespace quobel
