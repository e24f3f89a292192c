// The menu with the keyboard only: on every screen and dialog a player meets, each
// button that can be tapped can also be reached with the arrow keys from where
// the focus starts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/input.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

using Keys = std::vector<const char*>;

struct MenuFocus : test::MenuSceneTest {
    eng::UiInput& ui() { return rt.service<eng::UiInput>(); }
    void press(const std::string& method, std::optional<eng::MethodArg> arg = {}) {
        auto result = ui().press_button_calling(method, arg ? &*arg : nullptr);
        ASSERT_TRUE(result.handled) << method;
        rt.frame(dt);
    }
    // Scroll views as the screen opened: focusing a list item scrolls the list, and the
    // first arrow's button depends on where the list stands, so every walk starts there.
    std::vector<std::pair<eng::RectTransform*, eng::Vec2>> lists;
    void note_lists() {
        lists.clear();
        for (auto& t : ui().focus().targets(ui()))
            if (eng::ScrollRect* sr = eng::scroll_view_holding(t.control()->game_object()))
                lists.emplace_back(sr->content.get(), sr->content->anchored_position);
    }
    // The focused button or slider after these arrows from a fresh focus.
    eng::GameObject* walk(const Keys& keys) {
        ui().focus().clear();
        for (auto& [content, at] : lists) content->anchored_position = at;
        for (const char* key : keys) {
            eng::InputState in;
            in.set_key(key, true);
            ui().focus().step(ui(), in);
        }
        return ui().focus().focused_object();
    }
    // Buttons and sliders that take focus but that no walk of arrows from a fresh focus reaches.
    std::set<std::string> unreachable() {
        std::set<std::string> missing;
        note_lists();
        for (auto& t : ui().focus().targets(ui())) missing.insert(t.control()->game_object().path());
        EXPECT_FALSE(missing.empty()) << "nothing on this screen takes focus";
        std::map<eng::GameObject*, Keys> found;
        std::vector<Keys> todo{{"down"}};
        while (!todo.empty()) {
            Keys keys = todo.back();
            todo.pop_back();
            eng::GameObject* b = walk(keys);
            if (!b || found.count(b)) continue;
            found[b] = keys;
            missing.erase(b->path());
            for (const char* key : {"up", "down", "left", "right"}) {
                Keys next = keys;
                next.push_back(key);
                todo.push_back(next);
            }
        }
        ui().focus().clear();
        return missing;
    }
};

TEST_F(MenuFocus, EveryButtonOnEveryScreenCanBeReachedWithTheArrows) {
    eng::Prefs::set_int("Levels Unlocked", 2);
    eng::Prefs::set_int("XP", 10000);
    open_menu();
    seconds(2.2);
    const double interstitial = eng::AdsClient::get().interstitial_seconds + 0.5;
    for (eng::Vec2 size : {eng::Vec2{1280, 720}, eng::Vec2{800, 480}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        ui().screen_size = size;
        auto screen = [&](const char* name) {
            rt.frame(dt);
            EXPECT_EQ(unreachable(), std::set<std::string>{}) << name;
        };
        screen("home");
        msh()->quitDialogObj->set_active(true);
        screen("quit dialog");
        msh()->quitDialogObj->set_active(false);
        press("settingsDialoug", true);
        screen("settings");
        press("settingsDialoug", false);
        press("RateUsDialgueActive");
        screen("rate us");
        press("not_now_rate");
        press("playButton");
        screen("mode");
        press("SinglePlayer_Mode");
        seconds(interstitial);
        screen("level list");
        press("PlayLevel", 2);
        screen("world from levels");
        press("ForestSelect");
        seconds(interstitial);
        screen("garage, first bike");
        press("OnNextButton");
        seconds(0.5);
        screen("garage, a locked bike");
        press("BackButton");
        press("playButton");
        press("MultiPlayer_Mode");
        seconds(interstitial);
        screen("difficulty");
        press("Normal_Opponent");
        screen("world from difficulty");
        press("Back_WorldSelection_DS");
        seconds(interstitial);
        press("Back_Difficulty_level");
        seconds(interstitial);
        press("Back_ModeSelection");
    }
}

// The first thing a player meets: the consent panel of the start-up scene.
TEST_F(MenuFocus, TheConsentPanelAnswersFromTheKeyboard) {
    load(0);
    rt.frame(dt);
    for (eng::Vec2 size : {eng::Vec2{1280, 720}, eng::Vec2{800, 480}}) {
        ui().screen_size = size;
        rt.frame(dt);
        EXPECT_EQ(unreachable(), std::set<std::string>{});
    }
}

// The level list opens scrolled to the newest open level; the first arrow lands there,
// never on a locked level that happens to sit in the middle of the screen.
TEST_F(MenuFocus, TheFirstArrowOnTheLevelListLandsOnTheNewestOpenLevel) {
    for (int unlocked : {1, 2, 5}) {
        SCOPED_TRACE(std::to_string(unlocked) + " levels open");
        eng::Prefs::set_int("Levels Unlocked", unlocked);
        open_menu();
        seconds(2.2);
        press("playButton");
        press("SinglePlayer_Mode");
        seconds(eng::AdsClient::get().interstitial_seconds + 0.5);
        note_lists();
        eng::GameObject* first = walk({"down"});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, msh()->level[std::size_t(unlocked - 1)].get());
    }
}

}  // namespace
