// The gameplay scene keeps each level in a file of its own: a start reads only the
// level it plays, and a level file that is broken leaves that level empty, said in
// the log, with the rest of the scene running.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/game/scene/main_scene_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using GC = Game_Constant_Script;

struct LevelFiles : test::MainSceneTest {
    fs::path front = fs::temp_directory_path() / ("bikerace-level-files-" + std::to_string(getpid()));
    void TearDown() override {
        MainSceneTest::TearDown();
        fs::remove_all(front);
    }
    // Level `n`'s file replaced by `text`, in a content folder in front of the game's.
    void replace_level_file(int n, const std::string& text) {
        const fs::path file = front / Vexo_Gameplay_Script_Handler::level_file(n);
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        eng::set_content_roots({front, BIKERACE_SOURCE_DIR "/content"});
    }
    static std::vector<int> filled_levels() {
        std::vector<int> out;
        eng::GameObject* levels = gsh()->totalLevels_Parent.get();
        for (int n = 0; n < levels->child_count(); ++n)
            if (levels->child(n)->child_count() > 0) out.push_back(n);
        return out;
    }
};

TEST_F(LevelFiles, OnlyThePlayedLevelIsRead) {
    struct Case {
        int stored_level, mode;
        std::vector<std::vector<int>> allowed;
    };
    const Case cases[] = {
        {4, 0, {{4}}},
        {99, 0, {{1}}},        // out of range: level 1 stands in
        {3, 1, {{10}, {11}}},  // the opponent race picks one of its two levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored_level) + ", mode " + std::to_string(c.mode));
        load({{GC::currentLevelpref, c.stored_level}, {GC::ModePref, c.mode}});
        std::vector<int> filled = filled_levels();
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), filled), c.allowed.end());
        ASSERT_EQ(filled.size(), 1u);
        EXPECT_EQ(filled[0], gsh()->selectedLevel_Prefs);
        ASSERT_NE(gsh()->returnCurrentLevelViewModel(), nullptr);
        EXPECT_EQ(int(gsh()->totalLevels.size()), 13) << "every level keeps its place";
        EXPECT_TRUE(gsh()->totalLevels[std::size_t(filled[0])]->active_self());
    }
}

TEST_F(LevelFiles, ABrokenLevelFileLeavesTheLevelEmptyAndTheSceneRunning) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "{\"name\": \"Level_3\", \"children\": ["},
        {"another level", "{\"name\": \"Level_4\"}"},
        {"a bad reference late in the file",
         R"({"name": "Level_3", "children": [{"name": "Road"}, {"name": "Opponent", "components": [
            {"type": "Vexo_Level_View_Model_Handler", "opponentPlayer": "/Levels/Level_3/Nowhere"}]}]})"},
    };
    for (auto [what, text] : cases) {
        SCOPED_TRACE(what);
        eng::Log::clear();
        replace_level_file(3, text);
        load_level(3);
        EXPECT_TRUE(eng::Log::contains("level 3 has no content"));
        eng::GameObject* lv = gsh()->totalLevels[3].get();
        EXPECT_EQ(lv->child_count(), 0) << "nothing of a broken file is added";
        EXPECT_TRUE(lv->components().empty());
        EXPECT_EQ(gsh()->returnCurrentLevelViewModel(), nullptr);
        seconds(5);  // the countdown runs out on a scene without a level
    }
}

}  // namespace
