// Pause, resume and the leaving commands; the double-XP reward and the rate prompt.
#include "engine/core/input.hpp"
#include "engine/core/time.hpp"
#include "game/ads/GameplayRewardedVideo.hpp"
#include "kits/ads/ads_client.hpp"
#include "tests/game/gameplay/part2_helpers.hpp"

using test::RaceTest;

namespace {

// The tests call the controller's commands directly and then compare the advert calls recorded by
// the client, line by line, with what the command should have sent.
struct GameplayCommands : RaceTest {
    static std::vector<std::string> ad_calls() { return eng::AdsClient::get().call_lines(); }
};

TEST_F(GameplayCommands, PauseFreezesHalfASecondLaterAndResumeUndoesIt) {
    race();
    c().pause_game_play();
    EXPECT_TRUE(shown("/HUD/PauseDialog"));
    EXPECT_FALSE(shown("/HUD/GP1"));
    // The two waits stand on either side of the half second: at 0.4 s time still runs at full
    // speed, at 0.6 s the near freeze must be in place. The dialog itself is checked before any
    // time has passed.
    seconds(0.4);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    seconds(0.2);
    EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale);
    EXPECT_TRUE(eng::Log::contains("Interstitial Call Sent Now Show Ad = Pause Interstitial"));
    c().resume_game_play();
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    EXPECT_FALSE(shown("/HUD/PauseDialog"));
    EXPECT_TRUE(shown("/HUD/GP1"));
    EXPECT_TRUE(Vexo_Sound_Manager_Script::get()->source(0)->is_playing()) << "the race music is back";
}

TEST_F(GameplayCommands, AResumeWithinHalfASecondCancelsThePendingFreeze) {
    race();
    c().pause_game_play();
    seconds(0.2);
    c().resume_game_play();
    // This wait runs well past the moment the first pause would have frozen the game, so a freeze
    // that was only postponed would be caught.
    seconds(1);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    c().pause_game_play();  // a later pause still freezes
    seconds(0.6);
    EXPECT_EQ(eng::Time::time_scale(), Vexo_Gameplay_Script_Handler::near_frozen_time_scale);
}

TEST_F(GameplayCommands, TheBackKeyOnAResultDialogPausesLikeAnyOtherTime) {
    race();
    c().level_fail_dailoug();
    // The back key goes in through the input system and takes effect in the next frame, not at the
    // call.
    rt.input().press_back();
    rt.frame(dt);
    EXPECT_TRUE(shown("/HUD/PauseDialog"));
    EXPECT_TRUE(shown("/LevelFail"));
}

TEST_F(GameplayCommands, RestartReloadsTheLevelAndKeepsTheStoredProgress) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    c().level_complete_dailoug();
    seconds(5);
    // Progress must already have been stored before the restart, otherwise the equal values
    // checked later would prove nothing.
    ASSERT_EQ(stored::levels_unlocked(), 2);
    const int xp = stored::xp();
    // Kept only to compare addresses. The reload puts another handler in its place, so this
    // pointer must not be dereferenced after the restart.
    auto* old = gsh();
    c().restart_game_play();
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
    // The new scene is looked at only after a frame has run, while the time scale is already back
    // to 1 when the command returns.
    rt.frame(dt);
    ASSERT_TRUE(gsh());
    EXPECT_NE(gsh(), old);
    EXPECT_FALSE(c().level_complete_or_fail_event);
    EXPECT_EQ(stored::levels_unlocked(), 2);
    EXPECT_EQ(stored::xp(), xp);
    EXPECT_TRUE(Vexo_Sound_Manager_Script::get()) << "the sound manager survives";
    EXPECT_TRUE(ad_calls().empty()) << "restart shows no advert";
}

TEST_F(GameplayCommands, HomeAndNextSetTheMenuScreenAndOnlyHomeShowsAnAdvert) {
    // An advert is two calls in this order on the same slot: the request to preload, then the
    // show.
    const std::vector<std::string> inter = {
        R"({"op":"requestInterstitialPreLoadAd","slot":"interOnModeSelection"})",
        R"({"op":"showInterstitialPreLoadAd","slot":"interOnModeSelection"})"};
    struct Case {
        void (Vexo_Gameplay_Script_Handler::*command)();
        bool home, mode;
        bool advert;
    };
    // The third row shows an advert without choosing a menu screen. It therefore skips the time
    // scale and menu checks below, which apply to the two commands that leave the race.
    for (Case k : {Case{&Vexo_Gameplay_Script_Handler::home, true, false, true},
                   {&Vexo_Gameplay_Script_Handler::next_button_pressed, false, true, false},
                   {&Vexo_Gameplay_Script_Handler::Show_Inter_Ad2, false, false, true}}) {
        race();
        // Both flags are static, so they are cleared here to keep one row's result from deciding
        // the next.
        Game_Constant_Script::isHomeScreen = Game_Constant_Script::isModeScreen = false;
        c().pause_game_play();
        // One second is past the half-second delay, so the game is nearly frozen here and the
        // later check for scale 1 shows that the command itself restored it.
        seconds(1);
        // The pause sends an interstitial of its own. Clearing after it leaves only the calls and
        // log lines of the command under test.
        eng::AdsClient::get().clear_calls();
        eng::Log::clear();
        (c().*k.command)();
        EXPECT_EQ(Game_Constant_Script::isHomeScreen, k.home);
        EXPECT_EQ(Game_Constant_Script::isModeScreen, k.mode);
        EXPECT_EQ(ad_calls(), k.advert ? inter : std::vector<std::string>{});
        if (k.home || k.mode) {
            EXPECT_EQ(eng::Time::time_scale(), 1.0f);
            EXPECT_TRUE(eng::Log::contains("Main_Menu")) << "no menu yet: the load is logged";
        }
        rt.frame(dt);
        EXPECT_TRUE(gsh()) << "without a menu scene the gameplay scene stays";
    }
}

TEST_F(GameplayCommands, DoubleXpCountsASecondFullAward) {
    race({{GC::currentLevelpref, 1}, {"XP", 500}});
    c().level_complete_dailoug();
    seconds(1);
    // Completion pays 2200 on top of the starting 500, which makes 2700. The reward pays the same
    // 2200 again, so 4900 is expected below, not twice the total.
    ASSERT_EQ(stored::xp(), 2700);
    c().WatchVideoClicked_DoubleXp();
    // Stands for the end of the video: the completion handler is called directly, so no playing
    // time has to pass.
    c().RewardedVideoComplete();
    seconds(1);
    EXPECT_EQ(stored::xp(), 4900);
    EXPECT_EQ(eng::Time::time_scale(), 1.0f);
}

TEST_F(GameplayCommands, TheRatePromptsButtons) {
    struct Case {
        void (Vexo_Gameplay_Script_Handler::*button)();
        int rated;
        bool url, mail, prompt_stays;
    };
    for (Case k : {Case{&Vexo_Gameplay_Script_Handler::rateUSButton, 1, true, false, true},
                   {&Vexo_Gameplay_Script_Handler::not_now_rate, 0, false, false, true},
                   {&Vexo_Gameplay_Script_Handler::dont_like_rate, 0, false, true, false}}) {
        // Completing this level with RatedByUser at 0 brings up the rate prompt, which the
        // assertion below needs before a button can be tried.
        race({{GC::currentLevelpref, 3}, {"RatedByUser", 0}});
        c().level_complete_dailoug();
        ASSERT_TRUE(shown("/HUD/RateUs"));
        host().urls.clear();
        host().mails.clear();
        (c().*k.button)();
        EXPECT_EQ(eng::Prefs::get_int("RatedByUser", 0), k.rated);
        EXPECT_TRUE(at("/LevelComplete")->active_self());
        EXPECT_FALSE(at("/HUD")->active_self());
        // This reads the prompt's own active flag, not whether it can be seen. In the first two
        // rows the prompt stays active although its parent, the HUD, has been switched off.
        EXPECT_EQ(at("/HUD/RateUs")->active_self(), k.prompt_stays);
        EXPECT_EQ(host().urls, k.url ? std::vector<std::string>{c().rateUsUrl} : std::vector<std::string>{});
        // The assertion on the count guards the index 0 used below, which would be out of bounds
        // if no mail had been recorded.
        ASSERT_EQ(host().mails.size(), k.mail ? 1u : 0u);
        if (k.mail) {
            EXPECT_EQ(host().mails[0].address, c().supportMail);
            EXPECT_EQ(host().mails[0].subject, c().gameTitle);
            EXPECT_EQ(host().mails[0].body, "Email\r\nBody");
        }
    }
}

TEST_F(GameplayCommands, AfterATimeOverContinuationLosingAtTheFinishShowsTheTimeOverReason) {
    race();
    c().timeoverToFail = true;  // as the level timer's zero left it
    c().WatchVideoClicked_Time();
    c().RewardedVideoComplete();
    // The order decides the race: the opponent crosses first, so the player loses at the line. The
    // flag set above then selects the time-over reason in place of the second-place one.
    cross(opponent_collider());
    cross(player_collider());
    seconds(1.1);
    EXPECT_TRUE(failed_with("TimeoverReason"));
    EXPECT_FALSE(shown("/LevelFail/SecondReason"));
}

}  // namespace

namespace {

TEST_F(GameplayCommands, AWatchedVideoOnTheHitOfferReachesTheController) {
    race();
    auto* offer = at("/HUD/HitOffer");
    offer->set_active(true);
    c().WatchVideoClicked_Hit();
    auto* route = offer->get_component<GameplayRewardedVideo>();
    ASSERT_TRUE(route);
    // Here the video really plays and its end has to travel through the offer's own component to
    // the controller, unlike the tests that call RewardedVideoComplete themselves.
    route->showRewardedAd();
    // Frames run at 60 a second with five to spare, so a video of 3 seconds gets 185 frames.
    frames(int(eng::AdsClient::get().video_seconds * 60) + 5);
    EXPECT_TRUE(c().isRewardedVideo_hit);
    EXPECT_FALSE(shown("/HUD/HitOffer"));
}

}  // namespace
