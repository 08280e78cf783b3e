// The sound module: found beside the programs, it brings Qt Multimedia with it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ui/looping_sound.h"
#include "ui/ui_fixture.h"

namespace quobel::test {
namespace {

bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) return true;
    }
    return false;
}

TEST(LoopingSound, TheModuleBesideTheProgramsBringsQtMultimedia) {
    App();
    const std::unique_ptr<LoopingSound> sound =
        MakeLoopingSound(SoundModuleFolders(QStringLiteral(QUOBEL_PROGRAM_DIR)));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(Mapped("libQt6Multimedia"));
    // Playing is left to the settings dialog's tests: here it once hung in the audio
    // backend while other tests ran beside it.
}

}  // namespace
}  // namespace quobel::test
