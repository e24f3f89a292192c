// The opponent's picture, and the names scenes and the runner reach the garage
// and scenery components by.
#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/sprites.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/garage/Opponent_Selection.hpp"

namespace {

// Checks that the garage and scenery components can be reached by name, and how the opponent's
// picture is picked. The first test splits the lists in names at blanks and looks up each word in
// the type registry, so a renamed or unregistered member fails with its name. The picture tests
// build a bare screen in code, run a frame so the component picks, and read the sprite back from
// the image.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One row for each type. Its members sit in single strings, parted by blanks, and must be spelled
// exactly as they are registered, odd spellings included.
struct Names {
    const char* type;
    const char* fields;
    const char* methods;  // "name" takes nothing, "name:i" an int
};

const Names names[] = {
    {"Vexo_Vehicle_Selection",
     "left right cars main_menu_screen truckselection characterSelectScreen garage XPText Lockeddialoge "
     "selectButton carNo xps states buyText notEnoughCash busNames currentBus_name Strength Speed Handling "
     "Acceleration",
     "CheckCar:i OnNextButton OnBackButton BuyButtonClicked SelectButton BackButton showRewardedAd "
     "RewardedVideoComplete onRewardedVideoAdShownEvent car_Rewawd"},
    {"Vexo_States_Handler_Script", "sterngth speed handling accelaration", ""},
    {"Opponent_Selection", "selectedOpponent lastSprite", ""},
    {"Game_WaterFall_Texture", "mat speed", ""},
    {"SideStone_MaterialChange_Script", "forest desert snow", ""},
    {"rotating_y_axis_Script", "x", ""},
    {"Object_Rotator_Script", "_sensitivity _mouseReference _mouseOffset _rotation _isRotating", "TouchDown TouchUp"},
    {"civilianAnimationControllerScript", "", ""},
};

TEST(GarageAndSceneryNames, EveryFieldAndOperationIsReachableByItsName) {
    const auto& reg = eng::Registry::instance();
    for (const Names& n : names) {
        const eng::TypeInfo* type = reg.find(n.type);
        ASSERT_NE(type, nullptr) << n.type;
        // Without a create function the type could be found but not built by its name.
        EXPECT_TRUE(type->create) << n.type;
        for (const auto& f : words(n.fields)) EXPECT_NE(type->field(f), nullptr) << n.type << "." << f;
        for (const auto& m : words(n.methods)) {
            auto colon = m.find(':');
            // For CheckCar:i the part before the colon is looked up and int_ is expected. With no
            // colon, find gives npos, substr returns the whole word and none is expected.
            const eng::MethodInfo* method = type->method(m.substr(0, colon));
            ASSERT_NE(method, nullptr) << n.type << "." << m;
            EXPECT_EQ(method->arg, colon == std::string::npos ? eng::ArgKind::none : eng::ArgKind::int_) << m;
        }
    }
}

eng::Image* opponent_screen(const std::vector<std::string>& pictures) {
    eng::GameObject* o = eng::GameObject::create("Picture");
    // 10 by 10 differs from the pictures' 256 by 320, so the resize can be seen.
    o->add_component<eng::RectTransform>()->size_delta = {10, 10};
    auto* image = o->add_component<eng::Image>();
    auto* pick = o->add_component<Opponent_Selection>();
    // Filled in before the first frame, in which the component makes its pick.
    pick->selectedOpponent = pictures;
    pick->lastSprite = image;
    return image;
}

TEST(OpponentSelection, TheLastPictureIsNeverDrawnAndTheImageTakesThePicturesSize) {
    std::set<std::string> seen;
    // Forty seeds, each in a fresh runtime, let both allowed pictures turn up; with three pictures
    // the index is 0 or 1.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::Runtime rt;
        eng::Random::init_state(seed);
        eng::Image* image = opponent_screen({"opponent_1", "opponent_2", "opponent_3"});
        rt.frame(1.0 / 60);
        seen.insert(image->sprite);
        EXPECT_EQ(image->game_object().get_component<eng::RectTransform>()->size_delta, (eng::Vec2{256, 320}));
        const std::string first = image->sprite;
        // Five more frames give a second pick the chance to show.
        rt.frames(5, 1.0 / 60);
        EXPECT_EQ(image->sprite, first) << "picked once per life";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"opponent_1", "opponent_2"}));

    eng::Runtime rt;
    eng::Image* one = opponent_screen({"opponent_3"});
    rt.frame(1.0 / 60);
    EXPECT_EQ(one->sprite, "opponent_3") << "one picture: index 0";
    eng::Image* none = opponent_screen({});
    // Set by hand, so that an empty list can be seen to leave the image as it was.
    none->sprite = "opponent_1";
    rt.frame(1.0 / 60);
    EXPECT_EQ(none->sprite, "opponent_1");
    EXPECT_TRUE(eng::Log::contains("no pictures in selectedOpponent"));
}

TEST(OpponentSelection, ThePortraitsAreSpritesOfTheirOwn) {
    for (const char* name : {"opponent_1", "opponent_2", "opponent_3", "opponent_4"}) {
        // The name check and the list are separate calls, and both must know the portrait.
        EXPECT_TRUE(eng::is_sprite_name(name)) << name;
        auto names = eng::sprite_names();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

}  // namespace
