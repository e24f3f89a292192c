// A level of the real gameplay scene that opens with a cut-scene, ridden to the start.
// No shipped level has one yet, so the test marks level 2's file as one.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_input.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

namespace {

// Plays a level start that goes through a cut-scene, an objective dialog and the engine-start
// button instead of a countdown. SetUp writes an edited copy of the level file into a temporary
// folder and puts that folder ahead of the game's content, so the normal load finds the copy
// first. The test then steps time and presses buttons in the order a player would, checking at
// each stage what is shown and whether the bike may drive. TearDown deletes the folder.
struct CutSceneLevel : test::MainSceneTest {
    // The process id keeps test processes running at the same time from sharing, and deleting, one
    // folder.
    std::filesystem::path front =
        std::filesystem::temp_directory_path() / ("bikerace-cut-scene-" + std::to_string(getpid()));
    void SetUp() override {
        MainSceneTest::SetUp();
        const std::string file = Vexo_Gameplay_Script_Handler::level_file(2);
        std::ifstream in(eng::content_path(file));
        eng::Json level = eng::Json::parse(in);
        // Relies on the level's settings being the first component in the file; the test's first
        // assertion catches it if the flag does not arrive.
        level["components"][0]["containsCutScene"] = true;
        // An output stream does not create missing folders, so the file's own subfolders have to
        // exist first.
        std::filesystem::create_directories((front / file).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any load reads the file.
        std::ofstream(front / file) << level.dump();
        // The edited level in front of the game's content.
        eng::set_content_roots({front, BIKERACE_SOURCE_DIR "/content"});
    }
    void TearDown() override {
        MainSceneTest::TearDown();
        std::filesystem::remove_all(front);
    }
    eng::UiInput& ui() { return rt.service<eng::UiInput>(); }
    eng::Vec2 centre(const char* path) { return ui().screen_rect_of(*at(path)).center(); }
};

TEST_F(CutSceneLevel, TheSceneShowsThenTheObjectiveThenTheStartButtonStartsTheRace) {
    load_level(2);
    ASSERT_TRUE(level().containsCutScene);
    auto& bike = *gsh()->Player->get_component<eng::VehicleController>();
    seconds(0.1 + 1.05);
    eng::GameObject* fade = at("/Canvas/ScreenFade");
    // Either way of lifting passes: the fade object switched off, or still on with an alpha of at
    // most 0.01.
    EXPECT_FALSE(fade->active_in_hierarchy() && fade->get_component<eng::Image>()->alpha() > 0.01f)
        << "the screen fade has lifted off the cut-scene";
    EXPECT_FALSE(at("/Canvas/CountDown")->active_in_hierarchy()) << "no countdown";
    seconds(3);
    ASSERT_TRUE(at("/Canvas/ObjectiveDialog")->active_in_hierarchy());
    EXPECT_EQ(gsh()->objectives->text, level().objectiveText);
    EXPECT_FALSE(bike.can_drive);
    // Tried while the dialog is up, so an unhandled press is the expected result; the same call
    // must succeed once the dialog is dismissed.
    EXPECT_FALSE(ui().press_button_calling("StartEngine").handled) << "the objective's dim covers the start";
    ASSERT_TRUE(ui().press_button_calling("Ok_dailoug_pressed").handled);
    // Lets the dismissal take effect before the start button is tried again.
    seconds(0.1);
    auto result = ui().press_button_calling("StartEngine");
    ASSERT_TRUE(result.handled) << "the engine-start button starts a cut-scene level";
    EXPECT_TRUE(bike.can_drive);
    EXPECT_FALSE(at("/Canvas/EngineButton")->active_in_hierarchy());
    EXPECT_TRUE(at("/Canvas/RccCanvas/Controls")->active_in_hierarchy());
    EXPECT_TRUE(gsh()->bikeAnimController->CharAnim->get_bool("Start"));
    // The opponent has to be released by the same press as the player.
    auto* rival = level().opponentPlayer->get_component<eng::VehicleController>();
    ASSERT_NE(rival, nullptr);
    EXPECT_TRUE(rival->can_drive);

    // Drives through a real touch on the gas pad, which shows that the controls work after this
    // start and not just that can_drive is set.
    rt.input().set_touch(1, centre("/Canvas/RccCanvas/Controls/TouchPads/GasButton"), true);
    seconds(2);
    EXPECT_GT(bike.speed, 20) << "ridden off the start";
    rt.input().set_touch(1, centre("/Canvas/RccCanvas/Controls/TouchPads/GasButton"), false);
}

}  // namespace
