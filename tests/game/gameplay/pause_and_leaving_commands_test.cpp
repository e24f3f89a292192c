// Pause, resume and the leaving commands; the double-XP reward and the rate prompt.
#include "engine/core/input.hpp"
#include "engine/core/time.hpp"
#include "game/ads/GameplayRewardedVideo.hpp"
#include "kits/ads/ads_client.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// Calls the controller's pause, resume, leaving, reward and rating commands as buttons would, and
// checks the time scale, dialogs, stored values and advert calls they leave behind. Pausing shows
// its dialog at once but slows time half a second later, so a resume in between has to cancel that
// pending step. A rewarded video takes two calls: a WatchVideoClicked method picks the reward,
// then RewardedVideoComplete grants it. Recorded adverts, logs, links and mails pile up, so tests
// clear them just before the command under test.
struct GameplayCommands : RaceTest {
    // The commands' own advert points; banners follow the dialogs' placement components.
    static std::vector<std::string> ad_calls() {
        std::vector<std::string> out;
        // Keeps call order, so a test can compare the whole list with the calls it expects.
        for (const std::string& line : eng::AdsClient::get().call_lines())
            if (line.find("Interstitial") != std::string::npos || line.find("Rewarded") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_P(GameplayCommands, PauseFreezesHalfASecondLaterAndResumeUndoesIt) {
    race();
    c().pause_game_play();
    EXPECT_TRUE(shown(c().pause_dailoug));
    EXPECT_FALSE(shown(c().gp_1));
    // The freeze is due at 0.5 s: at 0.4 s time still runs at full speed, at 0.6 s it is nearly
    // stopped.
    seconds(0.4);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    seconds(0.2);
    EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale);
    EXPECT_TRUE(eng::Log::contains("Interstitial Call Sent Now Show Ad = Pause Interstitial"));
    c().resume_game_play();
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    EXPECT_FALSE(shown(c().pause_dailoug));
    EXPECT_TRUE(shown(c().gp_1));
    EXPECT_TRUE(Vexo_Sound_Manager_Script::get()->source(0)->is_playing()) << "the race music is back";
}

TEST_P(GameplayCommands, AResumeWithinHalfASecondCancelsThePendingFreeze) {
    race();
    c().pause_game_play();
    seconds(0.2);
    c().resume_game_play();
    // Runs to 1.2 s after the pause, well beyond the 0.5 s at which an uncancelled freeze would
    // have struck.
    seconds(1);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    c().pause_game_play();  // a later pause still freezes
    seconds(0.6);
    EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale);
}

TEST_P(GameplayCommands, APauseAgainWhileTheFreezeIsPendingKeepsItsTime) {
    race();
    c().pause_game_play();
    seconds(0.3);
    rt.input().press_back();
    rt.frame(dt);
    EXPECT_TRUE(shown(c().pause_dailoug));
    // 0.3 s, one frame and 0.15 s make about 0.47 s, and the next 0.1 s about 0.57 s. A freeze
    // timed from the second pause would come near 0.8 s.
    seconds(0.15);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    seconds(0.1);
    EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale)
        << "0.5 s after the first pause, not after the second";
    c().resume_game_play();
    // Long enough to show that the second pause left no freeze of its own behind.
    seconds(1);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
}

// The pause dialog lies under the offers and the results, where its resume cannot be
// reached: those dialogs keep the screen, and the back key leaves them be.
TEST_P(GameplayCommands, TheBackKeyDoesNotPauseUnderAnOfferOrAResult) {
    struct Case {
        const char* what;
        // Offers are switched on directly while results go through the controller, so each case
        // brings its own way to open.
        void (*open)(Vexo_Gameplay_Script_Handler&);
        eng::Ref<eng::GameObject> Vexo_Gameplay_Script_Handler::*dialog;
    };
    using H = Vexo_Gameplay_Script_Handler;
    for (Case k :
         {Case{"hit offer", [](H& h) { h.RewardedVideoDialogue->set_active(true); }, &H::RewardedVideoDialogue},
          {"time-over offer", [](H& h) { h.RewardedVideoDialogue_timeover->set_active(true); },
           &H::RewardedVideoDialogue_timeover},
          {"fail dialog", [](H& h) { h.level_fail_dailoug(); }, &H::level_fail},
          {"completion dialog", [](H& h) { h.level_complete_dailoug(); }, &H::level_complete_canvas}}) {
        SCOPED_TRACE(k.what);
        race({{GC::currentLevelpref, 1}});
        k.open(c());
        rt.input().press_back();
        rt.frame(dt);
        c().pause_game_play();  // the pause button, had it been left on screen
        EXPECT_FALSE(shown(c().pause_dailoug));
        EXPECT_TRUE(shown(c().*k.dialog));
        seconds(0.6);
        EXPECT_EQ(eng::Time::time_scale(), 1.0f) << "no pause freeze";
    }
    // Without a dialog the key still pauses, so the refusals above don't come from a key press
    // that goes unnoticed.
    race();
    rt.input().press_back();  // racing, the back key pauses as before
    rt.frame(dt);
    EXPECT_TRUE(shown(c().pause_dailoug));
}

TEST_P(GameplayCommands, RestartReloadsTheLevelAndKeepsTheStoredProgress) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    c().level_complete_dailoug();
    seconds(5);
    ASSERT_EQ(stored::levels_unlocked(), 2);
    const int xp = stored::xp();
    // Kept for comparing addresses; the reload replaces the controller, so it must not be
    // dereferenced afterwards.
    auto* old = gsh();
    eng::AdsClient::get().clear_calls();  // the dialog's own interstitial is not the command's
    c().restart_game_play();
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    // The time scale is restored when the command returns, but the new controller is looked for
    // after a frame.
    rt.frame(dt);
    ASSERT_TRUE(gsh());
    EXPECT_NE(gsh(), old);
    EXPECT_FALSE(c().level_complete_or_fail_event);
    EXPECT_EQ(stored::levels_unlocked(), 2);
    EXPECT_EQ(stored::xp(), xp);
    EXPECT_TRUE(Vexo_Sound_Manager_Script::get()) << "the sound manager survives";
    EXPECT_TRUE(ad_calls().empty()) << "restart shows no advert";
}

TEST_P(GameplayCommands, HomeAndNextSetTheMenuScreenAndOnlyHomeShowsAnAdvert) {
    const std::vector<std::string> inter = {R"({"op":"requestInterstitialPreLoadAd","slot":"interOnModeSelection"})",
                                            R"({"op":"showInterstitialPreLoadAd","slot":"interOnModeSelection"})"};
    struct Case {
        void (Vexo_Gameplay_Script_Handler::*command)();
        bool home, mode;
        bool advert;
        bool leaves;
    };
    using H = Vexo_Gameplay_Script_Handler;
    race();  // without a menu scene the leaving commands stay here, so one race serves every case
    // The last case pauses a game that is already paused, which must add no advert call.
    for (Case k : {Case{&H::home, true, false, true, true},
                   {&H::next_button_pressed, false, true, false, true},
                   {&H::Show_Inter_Ad2, false, false, true, false},
                   {&H::resume_game_play, false, false, false, false},
                   {&H::pause_game_play, false, false, false, false}}) {
        // Both flags are static and would carry over from the case before.
        Game_Constant_Script::isHomeScreen = Game_Constant_Script::isModeScreen = false;
        c().pause_game_play();
        // Lets the freeze and the pause's own interstitial happen before the calls are cleared;
        // the leaving commands then have to bring time back to 1 themselves.
        seconds(1);
        eng::AdsClient::get().clear_calls();
        eng::Log::clear();
        (c().*k.command)();
        EXPECT_EQ(Game_Constant_Script::isHomeScreen, k.home);
        EXPECT_EQ(Game_Constant_Script::isModeScreen, k.mode);
        EXPECT_EQ(ad_calls(), k.advert ? inter : std::vector<std::string>{});
        if (k.leaves) {
            EXPECT_EQ(eng::Time::time_scale(), 1.0f);
            EXPECT_TRUE(eng::Log::contains("Main_Menu")) << "no menu yet: the load is logged";
        }
        rt.frame(dt);
        ASSERT_TRUE(gsh()) << "without a menu scene the gameplay scene stays";
        c().resume_game_play();
    }
}

TEST_P(GameplayCommands, DoubleXpCountsASecondFullAward) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    c().level_complete_dailoug();
    seconds(1);
    // One award is 2200 XP here: 500 becomes 2700, and the doubled reward adds the same again for
    // 4900.
    ASSERT_EQ(stored::xp(), 2700);
    c().WatchVideoClicked_DoubleXp();
    c().RewardedVideoComplete();
    seconds(1);
    EXPECT_EQ(stored::xp(), 4900);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
}

TEST_P(GameplayCommands, TheRatePromptsButtons) {
    struct Case {
        void (Vexo_Gameplay_Script_Handler::*button)();
        int rated;
        bool url, mail, prompt_stays;
    };
    for (Case k : {Case{&Vexo_Gameplay_Script_Handler::rateUSButton, 1, true, false, true},
                   {&Vexo_Gameplay_Script_Handler::not_now_rate, 0, false, false, true},
                   {&Vexo_Gameplay_Script_Handler::dont_like_rate, 0, false, true, false}}) {
        // RatedByUser is stored as 0 again each pass, because the first case leaves it at 1.
        race({{GC::currentLevelpref, 3}, {"RatedByUser", 0}});
        c().level_complete_dailoug();
        ASSERT_TRUE(shown(c().rate_us_dialoug));
        host().urls.clear();
        host().mails.clear();
        (c().*k.button)();
        EXPECT_EQ(eng::Prefs::get_int("RatedByUser", 0), k.rated);
        EXPECT_TRUE(active_self(c().level_complete_canvas));
        EXPECT_FALSE(active_self(c().primary_Canvas));
        EXPECT_EQ(active_self(c().rate_us_dialoug), k.prompt_stays);
        EXPECT_EQ(host().urls, k.url ? std::vector<std::string>{c().rateUsUrl} : std::vector<std::string>{});
        // Stops the test on a wrong count, so mails[0] below is read when it exists.
        ASSERT_EQ(host().mails.size(), k.mail ? 1u : 0u);
        if (k.mail) {
            EXPECT_EQ(host().mails[0].address, c().supportMail);
            EXPECT_EQ(host().mails[0].subject, c().gameTitle);
            EXPECT_EQ(host().mails[0].body, "Email\r\nBody");
        }
    }
}

TEST_P(GameplayCommands, AfterATimeOverContinuationLosingAtTheFinishShowsTheTimeOverReason) {
    race();
    c().timeoverToFail = true;  // as the level timer's zero left it
    c().WatchVideoClicked_Time();
    c().RewardedVideoComplete();
    // The opponent crosses first, which would normally give the second-place reason; the earlier
    // time-over flag outranks it.
    cross(opponent_collider());
    cross(player_collider());
    seconds(1.1);
    EXPECT_TRUE(failed_with(c().timeoverReason));
    EXPECT_FALSE(shown(c().secondReason));
}

TEST_P(GameplayCommands, AWatchedVideoOnTheHitOfferReachesTheController) {
    race();
    eng::GameObject& offer = must(c().RewardedVideoDialogue.get(), "hit offer");
    offer.set_active(true);
    c().WatchVideoClicked_Hit();
    auto* route = offer.get_component<GameplayRewardedVideo>();
    ASSERT_TRUE(route);
    route->showRewardedAd();
    // The video's length in frames plus five to spare. The reward has to arrive through the advert
    // route, as the test doesn't call RewardedVideoComplete itself.
    frames(int(eng::AdsClient::get().video_seconds * 60) + 5);
    EXPECT_TRUE(c().isRewardedVideo_hit);
    EXPECT_FALSE(shown(c().RewardedVideoDialogue));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameplayCommands,
                         ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene), test::scene_name);

}  // namespace
