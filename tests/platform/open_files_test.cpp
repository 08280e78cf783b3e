#include <gtest/gtest.h>

#include <fstream>

#include "common/holding_child.h"
#include "common/temp_dir.h"
#include "platform/open_files.h"

namespace quobel {
namespace {

// A file standing for a device node, held open by another process.
TEST(OpenFiles, NamesTheOtherProcessThatHoldsTheFile) {
    test::TempDir dir;
    const std::string node = dir / "hidraw7";
    std::ofstream(node) << "x";
    EXPECT_TRUE(ProcessesHolding(node).empty());
    {
        std::ifstream mine(node);  // this process's own handle is never named
        test::HoldingChild holder(node);
        ASSERT_GT(holder.pid(), 0);
        const std::vector<ProcessHolder> held = ProcessesHolding(node);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].pid, holder.pid());
        EXPECT_EQ(held[0].name, "sleep");
        EXPECT_EQ(FormatHolders(held), "sleep (pid " + std::to_string(holder.pid()) + ")");
        // The same file under another spelling of its path.
        EXPECT_EQ(ProcessesHolding(dir.path() + "/./hidraw7"), held);
        EXPECT_TRUE(ProcessesHolding(dir / "hidraw8").empty());
    }
    EXPECT_TRUE(ProcessesHolding(node).empty());  // the holder is gone
}

TEST(OpenFiles, AProcRootWithoutProcessesNamesNobody) {
    test::TempDir dir;
    std::ofstream(dir / "node") << "x";
    EXPECT_TRUE(ProcessesHolding(dir / "node", dir / "no-proc").empty());
    EXPECT_EQ(FormatHolders({{1, "a"}, {22, "b c"}}), "a (pid 1), b c (pid 22)");
}

}  // namespace
}  // namespace quobel
