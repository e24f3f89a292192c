// The sun is the light the game picked, held by reference: it stays the sun
// through renames, and a sun that is off or gone gives way to the first live light.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/scene/light.hpp"
#include "engine/scene/render_settings.hpp"

namespace {

// Members are built in order of declaration: the runtime must exist before objects are created,
// and first comes before chosen, which is what makes it the first light.
struct Sun : ::testing::Test {
    eng::Runtime rt;
    eng::Light* first = eng::GameObject::create("ForestLight")->add_component<eng::Light>();
    eng::Light* chosen = eng::GameObject::create("SnowLight")->add_component<eng::Light>();
};

}  // namespace

TEST_F(Sun, UnsetTheFirstLiveLightShines) {
    // RenderSettings::sun() reports the explicit choice alone, while Light::sun() works out which
    // light shines and falls back when there is no usable choice.
    EXPECT_EQ(eng::RenderSettings::sun(), nullptr);
    EXPECT_EQ(eng::Light::sun(), first);
}

TEST_F(Sun, TheChosenLightShinesWhateverItsObjectIsCalled) {
    eng::RenderSettings::set_sun(chosen);
    chosen->game_object().set_name("Renamed");
    // The other light takes over the chosen one's old name, so a lookup by name would pick the
    // wrong one.
    first->game_object().set_name("SnowLight");
    EXPECT_EQ(eng::RenderSettings::sun(), chosen);
    EXPECT_EQ(eng::Light::sun(), chosen);
}

TEST_F(Sun, AChosenLightThatIsOffOrGoneGivesWay) {
    eng::RenderSettings::set_sun(chosen);
    chosen->set_enabled(false);
    EXPECT_EQ(eng::Light::sun(), first) << "disabled";
    chosen->set_enabled(true);
    chosen->game_object().set_active(false);
    EXPECT_EQ(eng::Light::sun(), first) << "inactive";
    EXPECT_EQ(eng::RenderSettings::sun(), chosen) << "still the choice for when it comes back";
    chosen->game_object().set_active(true);
    EXPECT_EQ(eng::Light::sun(), chosen);

    rt.destroy(&chosen->game_object());
    rt.frames(1, 1 / 60.0);
    EXPECT_EQ(eng::RenderSettings::sun(), nullptr) << "the reference reads empty, never dangles";
    EXPECT_EQ(eng::Light::sun(), first);
    // With the chosen light gone and now the first one too, no live light is left and the answer
    // is null.
    rt.destroy(&first->game_object());
    rt.frames(1, 1 / 60.0);
    EXPECT_EQ(eng::Light::sun(), nullptr);
}

TEST_F(Sun, ClearingTheChoiceFallsBackToTheFirstLight) {
    eng::RenderSettings::set_sun(chosen);
    eng::RenderSettings::set_sun(nullptr);
    EXPECT_EQ(eng::Light::sun(), first);
}
