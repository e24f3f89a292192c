// The consent step on the game's start-up scene: asked once, remembered, handed
// to the advertising client, then the menu after the fixed delays.
#include <gtest/gtest.h>

#include "game/startup/UserConsentManager.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

struct Consent : test::MenuSceneTest {
    static eng::AdsClient& ads() { return eng::AdsClient::get(); }
    static UserConsentManager& step() {
        return *eng::GameObject::find("/ConsentController")->get_component<UserConsentManager>();
    }
    // Runs frames until the active scene changes or `limit` seconds pass; the time it took.
    double until_scene_changes(double limit) {
        std::string name = eng::Scenes::active_name();
        double t = 0;
        while (eng::Scenes::active_name() == name && t < limit) rt.frame(dt), t += dt;
        return t;
    }
};

TEST_F(Consent, FirstRunAnsweredNoInitialisesWithoutConsentThenOpensTheMenu) {
    load(0);
    rt.frame(dt);
    EXPECT_TRUE(on("/Canvas/TermsPanel"));
    seconds(30);  // no timeout: the panel waits for the player
    EXPECT_EQ(eng::Scenes::active_name(), "Startup");
    EXPECT_FALSE(ads().initialised());

    eng::Log::clear();
    step().OnClickNo();
    EXPECT_EQ(prefs("userConsent"), 0);
    EXPECT_EQ(prefs("TermsShown"), 1);
    EXPECT_FALSE(ads().slots.userConsent);
    EXPECT_TRUE(eng::Log::contains("***** Setting User Consent For Consoli: False *****"));
    EXPECT_FALSE(on("/Canvas/TermsPanel"));

    seconds(0.9);
    EXPECT_FALSE(ads().initialised());
    seconds(0.2);
    ASSERT_TRUE(ads().initialised());
    ASSERT_FALSE(ads().calls().empty());
    EXPECT_EQ(ads().calls().back().op, "initiliazePlugin");
    EXPECT_NEAR(until_scene_changes(10), 5.0 - 0.1, 0.1);
    EXPECT_EQ(eng::Scenes::active_name(), "Main_Menu");
}

TEST_F(Consent, AnsweringYesStoresConsent) {
    load(0);
    rt.frame(dt);
    step().OnClickYes();
    EXPECT_EQ(prefs("userConsent"), 1);
    EXPECT_EQ(prefs("TermsShown"), 1);
    EXPECT_TRUE(ads().slots.userConsent);
    EXPECT_TRUE(eng::Log::contains("***** Setting User Consent For Consoli: True *****"));
    EXPECT_NEAR(until_scene_changes(10), 6.0, 0.1);
}

// Later runs: no panel, the stored answer (any non-zero value is consent), the
// client after 2 s and the menu 5 s after that.
TEST_F(Consent, LaterRunsRestoreTheStoredAnswer) {
    for (int stored : {0, 1, 7, -1}) {
        SCOPED_TRACE(stored);
        eng::Runtime run;
        eng::install_scene_file_loader(run);
        run.set_build_list(rt.build_list());
        eng::Prefs::set_int("TermsShown", 1);
        eng::Prefs::set_int("userConsent", stored);
        eng::Log::clear();
        ASSERT_TRUE(run.load_scene_now(0));
        run.frame(dt);
        EXPECT_FALSE(on("/Canvas/TermsPanel"));
        EXPECT_EQ(eng::AdsClient::get().slots.userConsent, stored != 0);
        EXPECT_TRUE(eng::Log::contains(std::string("***** Setting User Consent For Consoli: ") +
                                       (stored ? "True" : "False") + " *****"));
        run.frames(int(1.9 / dt), dt);
        EXPECT_FALSE(eng::AdsClient::get().initialised());
        run.frames(int(0.2 / dt), dt);
        EXPECT_TRUE(eng::AdsClient::get().initialised());
        run.frames(int(4.8 / dt), dt);
        EXPECT_EQ(eng::Scenes::active_name(), "Startup");
        run.frames(int(0.2 / dt), dt);
        EXPECT_EQ(eng::Scenes::active_name(), "Main_Menu");
        EXPECT_EQ(prefs("TermsShown"), 1) << "nothing clears the answer";
    }
}

// The same component in the menu scene only shows its privacy control.
TEST_F(Consent, InTheMenuItShowsThePrivacyControlWhateverIsStored) {
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        eng::Prefs::set_int("TermsShown", shown);
        open_menu();
        EXPECT_TRUE(on("/Canvas/Home/PrivacyButton"));
        EXPECT_FALSE(on("/Canvas/ConsentBackdrop"));
        EXPECT_FALSE(on("/ConsentManager/TermsPanel"));
        seconds(8);
        EXPECT_EQ(eng::Scenes::active_name(), "Main_Menu");
        EXPECT_FALSE(eng::AdsClient::get().initialised());
    }
}

// Answering from outside the start-up scene stores the answer and loads nothing.
TEST_F(Consent, AnswerOutsideTheStartUpSceneLoadsNothing) {
    open_menu();
    auto* manager = eng::GameObject::find("/ConsentManager")->get_component<UserConsentManager>();
    manager->OnClickYes();
    EXPECT_EQ(prefs("userConsent"), 1);
    seconds(8);
    EXPECT_EQ(eng::Scenes::active_name(), "Main_Menu");
}

}  // namespace
