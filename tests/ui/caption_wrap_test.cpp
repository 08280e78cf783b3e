// A wrapped caption's box narrowed so that its lines come out about equally long.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "ui/skin/caption.h"
#include "ui/ui_fixture.h"

namespace quobel::test {
namespace {

constexpr int kWrap = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

QFont Face() {
    QFont f;
    f.setPixelSize(13);
    return f;
}

TEST(BalancedWrapBox, ATextOfTwoLinesSplitsNearItsMiddle) {
    (void)App();
    // Just too long for one line of the box: wrapped plainly it leaves a word or a
    // character or two alone on the second line.
    for (const QString& text : {QStringLiteral("リストを右クリックすると、マクロの作成・インポート・エクスポートができます。"),
                               QStringLiteral("Right-click the list to create, import or export macros, or rename them.")}) {
        const int one_line = QFontMetrics(Face()).horizontalAdvance(text);
        const QRect box(10, 20, one_line * 9 / 10, 40);
        const QRect narrowed = BalancedWrapBox(Face(), box, kWrap, text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(narrowed.topLeft(), box.topLeft());
        EXPECT_EQ(narrowed.height(), box.height());
        EXPECT_LE(narrowed.width(), one_line * 6 / 10);
        // Still two lines at the same face: nothing shrinks or is cut.
        const QFont face = FittedCaptionFont(Face(), box, kWrap, text);
        const QFontMetrics fm(face);
        EXPECT_EQ(FittedCaptionFont(Face(), narrowed, kWrap, text).pixelSize(), face.pixelSize());
        EXPECT_EQ(fm.boundingRect(narrowed, kWrap, text).height(), fm.boundingRect(box, kWrap, text).height());
    }
}

TEST(BalancedWrapBox, LeavesOneLineAndSingleLineTextsAsTheyAre) {
    (void)App();
    const QRect box(0, 0, 400, 40);
    EXPECT_EQ(BalancedWrapBox(Face(), box, kWrap, QStringLiteral("Short")), box);
    EXPECT_EQ(BalancedWrapBox(Face(), box, Qt::AlignLeft | Qt::TextSingleLine,
                              QStringLiteral("A long single-line text that would never wrap in this box at all")),
              box);
}

}  // namespace
}  // namespace quobel::test
