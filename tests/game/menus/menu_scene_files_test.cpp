// The start-up and menu scene files are written by tools/menugen: an edit of one
// without the other is caught here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(MenuSceneFiles, MatchTheirGenerator) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    std::string command = "cd '" BIKERACE_SOURCE_DIR "' && python3 tools/menugen/menugen.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/menugen/menugen.py and commit both files";
}
