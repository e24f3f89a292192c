"""The gameplay HUD and its dialogs on a 1280x720 reference canvas: time bar and
health top left, the rival's progress strip top centre, pause and camera top
right, driving buttons in the bottom corners, dialogs centred over a dim."""

from ui_json import BOLD, WHITE, icon, image, label, node, rect, stretch, text, bindings_to  # noqa: F401

GSH = "/GameplayController"
CONTROLS = "/Canvas/RccCanvas"

PANEL = [0.07, 0.09, 0.15, 0.9]
DARK = [0.05, 0.06, 0.1, 0.72]
TRACK = [0.22, 0.24, 0.3, 1]
ORANGE = [1, 0.55, 0.1, 1]
GREEN = [0.18, 0.74, 0.3, 1]
RED = [0.88, 0.24, 0.2, 1]
BLUE = [0.2, 0.55, 0.95, 1]
YELLOW = [1, 0.8, 0.1, 1]
GREY = [0.5, 0.52, 0.58, 1]
LOADING_GROUND = [0.04, 0.05, 0.09, 1]


def calls(*bindings, target=GSH):
    return bindings_to(target, *bindings)


def round_button(name, sprite, anchor, pos, bindings, size=76, color=ORANGE, active=True, target=GSH):
    return node(name, rect(anchor, pos, (size, size)), image("button", color), {"type": "Button", "on_click": calls(
        *bindings, target=target)}, children=[icon(sprite, int(size * 0.5))], active=active)


def wide_button(name, caption, pos, bindings, color=GREEN, w=220, h=70, sprite=None, active=True, components=()):
    kids = [label(caption, 26, w - 20, h, pos=(18 if sprite else 0, 0))]
    if sprite:
        kids.insert(0, icon(sprite, 34, pos=(-w / 2 + 34, 0)))
    return node(name, rect((0.5, 0.5), pos, (w, h)), image("button", color),
                {"type": "Button", "on_click": calls(*bindings)}, *components, children=kids, active=active)


def dim():
    return node("Dim", stretch(), image("", [0, 0, 0, 0.55]))


def dialog(name, title, w, h, body, active=False, components=(), title_color=YELLOW):
    """A dim over the game and a centred panel with a title and its contents."""
    panel = node("Panel", rect((0.5, 0.5), (0, 0), (w, h)), image("panel", PANEL),
                 children=[label(title, 40, w - 40, 60, pos=(0, h / 2 - 50), color=title_color, name="Title")] + body)
    return node(name, stretch(), *components, children=[dim(), panel], active=active)


# ---- the race HUD ----

def time_bar():
    timer = node("Timer", rect((0.5, 0.5), (26, 0), (170, 60)), text("0", 40, WHITE, True),
                 {"type": "Vexo_Time_Script", "TimerText": "/Canvas/TimeBar/Timer", "mm_ss": True})
    return node("TimeBar", rect((0, 1), (24, -24), (250, 70)), image("panel", DARK),
                children=[timer, icon("clock", 46, YELLOW, pos=(16, 0), anchor=(0, 0.5))], active=False)


def health_panel():
    fill = node("HealthFill", rect((0, 0.5), (52, 0), (232, 22)),
                image("pill", GREEN, fill_method="horizontal", fill_amount=1))
    return node("HealthPanel", rect((0, 1), (24, -106), (300, 44)), image("pill", DARK),
                children=[fill, icon("heart", 30, RED, pos=(12, 0), anchor=(0, 0.5))], active=False)


def distance_panel():
    strip = lambda name, y, color, fill: node(
        name, rect((0.5, 0.5), (7, y), (290, 10)),
        image("pill", color, **({"fill_method": "horizontal", "fill_amount": 0} if fill else {})))
    marker = lambda name, y, color: node(name, rect((0.5, 0.5), (0, 0), (24, 24)),
                                         image("marker", color, raycast_target=False), position=[-138, y, 0])
    return node("DistancePanel", rect((0.5, 1), (0, -20), (360, 64)), image("panel", DARK), children=[
        strip("PlayerTrack", 11, TRACK, False), strip("EnemyTrack", -11, TRACK, False),
        strip("PlayerFill", 11, BLUE, True), strip("EnemyFill", -11, RED, True),
        marker("PlayerIcon", 11, BLUE), marker("EnemyIcon", -11, RED),
        node("Flag", rect((0.5, 0.5), (166, 0), (26, 26)), image("flag", WHITE, raycast_target=False)),
    ], active=False)


def speedometer():
    # Bottom centre, between the pads; hidden while the START button holds that place.
    return node("Speedometer", stretch(), {
        "type": "Speedometer_Script", "speedText": "/Canvas/Speedometer/Panel/Speed",
        "speedFill": "/Canvas/Speedometer/Panel/Fill", "panel": "/Canvas/Speedometer/Panel",
        "hideWhile": "/Canvas/EngineButton"}, children=[
        node("Panel", rect((0.5, 0), (0, 16), (210, 92)), image("panel", DARK), children=[
            node("Speed", rect((0.5, 0.5), (-38, 10), (130, 64)), text("0", 54, WHITE, True, "middle_right")),
            label("km/h", 22, 70, 40, pos=(68, 2), color=YELLOW),
            node("Track", rect((0.5, 0), (0, 12), (176, 10)), image("pill", TRACK, raycast_target=False)),
            node("Fill", rect((0.5, 0), (0, 12), (176, 10)),
                 image("pill", ORANGE, fill_method="horizontal", fill_amount=0, raycast_target=False)),
        ], active=False),
    ])


def rival_gap():
    # The time race's answer to the opponent race's progress strip, in the same place.
    return node("RivalGap", stretch(), {
        "type": "Rival_Gap_Script", "panel": "/Canvas/RivalGap/Panel", "gapText": "/Canvas/RivalGap/Panel/Text"},
        children=[node("Panel", rect((0.5, 1), (0, -20), (380, 56)), image("panel", DARK), children=[
            icon("marker", 26, RED, pos=(-160, 0)),
            node("Text", rect((0.5, 0.5), (14, 0), (320, 50)), text("SIDE BY SIDE", 28, WHITE, True)),
        ], active=False)])


def finish_banner():
    banner = node("Banner", rect((0.5, 0.5), (0, 140), (660, 140)), image("panel", PANEL),
                  {"type": "Pop_In_Script", "from_scale": 1.8, "seconds": 0.3}, children=[
                      icon("flag", 70, pos=(-255, 0)), icon("flag", 70, pos=(255, 0)),
                      node("Caption", rect((0.5, 0.5), (0, 0), (440, 120)), text("FINISH!", 76, YELLOW, True)),
                  ], active=False)
    return node("FinishBanner", stretch(), {
        "type": "Finish_Banner_Script", "banner": "/Canvas/FinishBanner/Banner",
        "caption": "/Canvas/FinishBanner/Banner/Caption", "holdSeconds": 2.5}, children=[banner])


def driving_controls():
    def pad(name, sprite, anchor, pos, action, lean, w=130, h=130):
        # Held, not clicked: the input and the rider's lean last from press to release.
        return node(name, rect(anchor, pos, (w, h)), image("button", [1, 1, 1, 0.35]),
                    {"type": "Button",
                     "on_pointer_down": calls("press_" + action, target=CONTROLS) + calls((lean, True)),
                     "on_pointer_up": calls("release_" + action, target=CONTROLS) + calls((lean, False))},
                    children=[icon(sprite, 64)])
    # The controller shows and hides Controls; the device shows and hides TouchPads in it.
    pads = node("Controls", children=[node("TouchPads", stretch(), children=[
        pad("LeftButton", "arrow_left", (0, 0), (36, 36), "left", "TurnLeft"),
        pad("RightButton", "arrow_right", (0, 0), (186, 36), "right", "TurnRight"),
        pad("BrakeButton", "arrow_down", (1, 0), (-186, 36), "brake", "TurnBack", h=110),
        pad("GasButton", "pedal", (1, 0), (-36, 36), "throttle", "TurnUp", h=150),
    ], active=False)], active=False)
    return node("RccCanvas", {"type": "DrivingControls"}, {"type": "Touch_Controls_Script", "touchOnly": [
        "/Canvas/RccCanvas/Controls/TouchPads", "/Canvas/GP3/TouchSchemes"]}, children=[pads])


def button_groups():
    # The arrows ride the bike: these buttons never take the keyboard's focus.
    driving = {"type": "DrivingScreen"}
    gp1 = node("GP1", driving, children=[round_button("PauseButton", "pause", (1, 1), (-24, -24), ["pause_game_play"])])
    gp2 = node("GP2", driving, children=[
        round_button("CameraButton", "camera", (1, 1), (-112, -24), ["ChangeCameraButton"], color=BLUE),
        round_button("ResetButton", "restart", (1, 1), (-200, -24), ["ResetCarButton"], color=BLUE),
    ])
    # The scheme selectors are for touch players (tilt and on-screen buttons); the
    # scheme actions show and hide each one inside TouchSchemes.
    gp3 = node("GP3", driving, children=[node("TouchSchemes", stretch(), children=[
        round_button("SteeringButton", "wheel", (0, 0.5), (24, 60), ["SteeringControlsActive"], active=False),
        round_button("TiltButton", "tilt", (0, 0.5), (24, 60), ["TiltControlsActive"]),
        round_button("ArrowButton", "arrow_right", (0, 0.5), (24, 60), ["ArrowsControlsActive"], active=False),
    ], active=False)])
    return [gp1, gp2, gp3]


def countdown():
    digits = [node(d, rect((0.5, 0.5), (0, 40), (300, 220)), text(d, 170, YELLOW, True), active=False)
              for d in ("3", "2", "1")]
    return node("CountDown", stretch(), children=digits, active=False)


def engine_button():
    # Shown through the countdown, which starts the engine itself: not pressable, so
    # nobody jumps the start. A level opening with a cut-scene would make it pressable.
    return node("EngineButton", rect((0.5, 0), (0, 36), (240, 80)), image("button", RED),
                {"type": "Button", "on_click": calls("StartEngine"), "interactable": False},
                children=[icon("play", 36, pos=(-80, 0)), label("START", 30, 150, 70, pos=(20, 0))])


def objective_dialog():
    return dialog("ObjectiveDialog", "OBJECTIVE", 640, 340, [
        node("Text", rect((0.5, 0.5), (0, 10), (560, 150)), text("", 28, WHITE)),
        wide_button("OkButton", "OK", (0, -115), ["Ok_dailoug_pressed"], w=200),
    ])


def pause_dialog():
    return dialog("PauseDialog", "PAUSED", 520, 440, [
        wide_button("ResumeButton", "RESUME", (0, 70), ["resume_game_play"], w=300, sprite="play"),
        wide_button("RestartButton", "RESTART", (0, -20), ["restart_game_play"], ORANGE, w=300, sprite="restart"),
        wide_button("HomeButton", "HOME", (0, -110), ["home"], BLUE, w=300, sprite="home"),
    ], components=[GAMEPLAY_BANNER])


def rate_dialog():
    stars = [node(f"Star{k}", rect((0.5, 0.5), (-120 + 60 * k, 60), (52, 52)), image("star", YELLOW))
             for k in range(5)]
    return dialog("RateUs", "ENJOYING THE RIDE?", 620, 420, stars + [
        label("Give us five stars and keep the roads coming!", 24, 560, 50, pos=(0, -5), bold=False),
        wide_button("RateButton", "RATE NOW", (0, -80), ["rateUSButton"], w=280),
        wide_button("NotNowButton", "NOT NOW", (-150, -165), ["not_now_rate"], GREY, w=260, h=60),
        wide_button("DislikeButton", "FEEDBACK", (150, -165), ["dont_like_rate"], BLUE, w=260, h=60,
                    sprite="mail"),
    ])


OFFER_SECONDS = 8
# The offers' videos: the dialog's own component shows one and hands its completion
# to the controller while the dialog is open.
VIDEO = {"type": "GameplayRewardedVideo"}
# Adverts of the screens that stop the race: the gameplay banner while a dialog is up,
# and the game-end interstitial when a result dialog opens.
GAMEPLAY_BANNER = {"type": "BannerGamePlayEnable", "ID": "unit-test-banner", "EnableCheck": True, "DisableCheck": False}
GAME_END_INTERSTITIAL = {"type": "PreLoadInterstitailEnableAndDisableScript"}


def show_video(path):
    return {"target": path, "method": "showRewardedAd"}


def offer_countdown(dialog_name):
    return {"type": "Reward_Timer_Script", "TimerText": f"/Canvas/{dialog_name}/Panel/OfferTimer/Text",
            "TimerVal": OFFER_SECONDS}


def offer_timer():
    """The offer countdown's panel: hidden when the offer runs out."""
    return node("OfferTimer", rect((0.5, 0.5), (0, 10), (120, 120)), children=[
        node("Text", rect((0.5, 0.5), (0, 0), (110, 80)), text(str(OFFER_SECONDS), 56, WHITE, True)),
    ])


def hit_offer():
    ring = node("TimerFiller", rect((0.5, 0.5), (0, 10), (130, 130)),
                image("ring", ORANGE, fill_method="radial360", fill_origin=2, fill_amount=1))
    close = round_button("CrossButton", "close", (1, 1), (10, 10), ["CrossButton"], size=64, color=RED)
    return dialog("HitOffer", "WRECKED!", 600, 440, [
        label("Watch a video to fix your bike and ride on with +20 s", 24, 540, 40, pos=(0, 115), bold=False),
        ring, offer_timer(),
        wide_button("WatchButton", "CONTINUE", (0, -150),
                    ["WatchVideoClicked_Hit", show_video("/Canvas/HitOffer")], w=300, sprite="video"),
        close,
    ], components=[offer_countdown("HitOffer"), VIDEO])


def time_offer():
    return dialog("TimeOffer", "TIME'S UP!", 600, 440, [
        label("Watch a video for 70 more seconds", 24, 540, 40, pos=(0, 115), bold=False),
        offer_timer(),
        wide_button("WatchButton", "+70 SECONDS", (0, -100),
                    ["WatchVideoClicked_Time", show_video("/Canvas/TimeOffer")], w=320, sprite="video"),
        wide_button("GiveUpButton", "NO, THANKS", (0, -175),
                    ["level_fail_dailoug", {"target": "/Canvas/TimeOffer", "method": "GameObject.SetActive", "arg": False}],
                    GREY, w=240, h=56),
    ], components=[offer_countdown("TimeOffer"), VIDEO])


def hud():
    return node("Canvas", {"type": "Canvas", "reference_resolution": [1280, 720]}, children=[
        *button_groups(),
        time_bar(),
        health_panel(),
        distance_panel(),
        rival_gap(),
        driving_controls(),
        speedometer(),
        engine_button(),
        finish_banner(),
        countdown(),
        objective_dialog(),
        pause_dialog(),
        rate_dialog(),
        hit_offer(),
        time_offer(),
        # The fade starts in the loading screen's own colour and the loading screen
        # has no ground of its own: when it goes after its 0.1 s the fade is already
        # lifting from under it, with no black frame between (and it matches the
        # menu's loading screen, which is up until the scene starts).
        node("ScreenFade", stretch(), image("", LOADING_GROUND, raycast_target=False)),
        node("Loading", stretch(), children=[
            node("Backdrop", stretch(), image("picture_title", [0.55, 0.55, 0.6, 1], raycast_target=False)),
            label("LOADING...", 48, 600, 80, pos=(0, 30), color=YELLOW),
            node("Spinner", rect((0.5, 0.5), (0, -60), (70, 70)), image("ring", ORANGE), {"type": "LoadingSpinner"}),
            label("Tip: tap the camera button to change the view", 22, 800, 40, pos=(0, -130), bold=False),
        ], active=False),
    ])


# ---- result screens, above the HUD ----

def level_complete():
    slots = [node(f"Slot{k}", rect((0.5, 0.5), (-90 + 90 * k, 0), (80, 80)), image("star_empty", YELLOW))
             for k in range(3)]
    lit = [node(str(k + 1), rect((0.5, 0.5), (-90 + 90 * k, 0), (80, 80)), image("star", YELLOW),
                {"type": "Pop_In_Script", "from_scale": 2.2, "seconds": 0.3}, active=False) for k in range(3)]
    badge = lambda name, caption, color: node(name, rect((0.5, 0.5), (0, 10), (260, 56)), image("pill", color),
                                              children=[icon("crown", 34, pos=(-95, 0)),
                                                        label(caption, 28, 180, 50, pos=(20, 0))], active=False)
    panel = node("Panel", rect((0.5, 0.5), (0, 0), (680, 500)), image("panel", PANEL), children=[
        label("LEVEL COMPLETE!", 44, 640, 60, pos=(0, 200), color=YELLOW, name="Title"),
        node("Stars", rect((0.5, 0.5), (0, 110), (300, 90)), children=slots + lit),
        badge("RankFirst", "1ST PLACE", ORANGE), badge("RankSecond", "2ND PLACE", GREY),
        node("XpIcon", rect((0.5, 0.5), (-110, -45), (44, 44)), image("coin", YELLOW)),
        node("XpText", rect((0.5, 0.5), (20, -45), (200, 50)), text("   0", 34, WHITE, True, "middle_left")),
        label("XP", 26, 80, 50, pos=(150, -45), color=YELLOW, name="XpLabel"),
        wide_button("DoubleXp", "DOUBLE XP", (0, -115),
                    ["WatchVideoClicked_DoubleXp", show_video("/LevelComplete/Panel/DoubleXp")], ORANGE, w=300,
                    sprite="video", active=False, components=[VIDEO]),
        wide_button("HomeButton", "HOME", (-200, -200), ["home"], BLUE, w=170, sprite="home"),
        wide_button("RestartButton", "RETRY", (0, -200), ["restart_game_play"], ORANGE, w=170, sprite="restart"),
        wide_button("NextButton", "NEXT", (200, -200), ["next_button_pressed"], GREEN, w=170, sprite="next"),
    ])
    stars = [f"/LevelComplete/Panel/Stars/{k}" for k in (1, 2, 3)]
    return node("LevelComplete", {"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 10},
                {"type": "starFxController", "starFX": stars, "delay": 0.5}, GAME_END_INTERSTITIAL, GAMEPLAY_BANNER,
                children=[dim(), panel], active=False)


def level_fail():
    reason = lambda name, caption: node(name, rect((0.5, 0.5), (0, 40), (560, 60)),
                                        text(caption, 30, WHITE, True), active=False)
    panel = node("Panel", rect((0.5, 0.5), (0, 0), (640, 420)), image("panel", PANEL), children=[
        label("LEVEL FAILED", 44, 600, 60, pos=(0, 160), color=RED, name="Title"),
        reason("HitReason", "Your bike is wrecked!"),
        reason("TimeoverReason", "Time is up!"),
        reason("SecondReason", "Your rival reached the finish first!"),
        wide_button("HomeButton", "HOME", (-120, -140), ["home"], BLUE, w=200, sprite="home"),
        wide_button("RestartButton", "RETRY", (120, -140), ["restart_game_play"], ORANGE, w=200, sprite="restart"),
    ])
    return node("LevelFail", {"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 10},
                GAME_END_INTERSTITIAL, GAMEPLAY_BANNER, children=[dim(), panel], active=False)


# The controller's HUD references, by field.
HUD_FIELDS = {
    "gp_1": "/Canvas/GP1", "gp_2": "/Canvas/GP2", "gp_3": "/Canvas/GP3",
    "engineButton": "/Canvas/EngineButton",
    "timeBar": "/Canvas/TimeBar",
    "healthFiller": "/Canvas/HealthPanel/HealthFill",
    "player_DistanceFiller": "/Canvas/DistancePanel/PlayerFill",
    "enemy_DistanceFiller": "/Canvas/DistancePanel/EnemyFill",
    "countDown": "/Canvas/CountDown",
    "screenFadeInOut": "/Canvas/ScreenFade",
    "loadingScreenObject": "/Canvas/Loading",
    "RccCanvas": "/Canvas/RccCanvas",
    "rccControls": "/Canvas/RccCanvas/Controls",
    "steeringButton": "/Canvas/GP3/TouchSchemes/SteeringButton",
    "tiltButton": "/Canvas/GP3/TouchSchemes/TiltButton",
    "arrowButton": "/Canvas/GP3/TouchSchemes/ArrowButton",
    "objective_dailoug": "/Canvas/ObjectiveDialog",
    "objectives": "/Canvas/ObjectiveDialog/Panel/Text",
    "pause_dailoug": "/Canvas/PauseDialog",
    "rate_us_dialoug": "/Canvas/RateUs",
    "RewardedVideoDialogue": "/Canvas/HitOffer",
    "RewardedVideoDialogue_timeover": "/Canvas/TimeOffer",
    "timerFiller_sprite": "/Canvas/HitOffer/Panel/TimerFiller",
    "primary_Canvas": "/Canvas",
    "level_complete_canvas": "/LevelComplete",
    "stars": "/LevelComplete",
    "rank_first_image": "/LevelComplete/Panel/RankFirst",
    "rank_second_image": "/LevelComplete/Panel/RankSecond",
    "watchVideo_reward_doublexp": "/LevelComplete/Panel/DoubleXp",
    "Xptext": "/LevelComplete/Panel/XpText",
    "level_fail": "/LevelFail",
    "hitReason": "/LevelFail/Panel/HitReason",
    "timeoverReason": "/LevelFail/Panel/TimeoverReason",
    "secondReason": "/LevelFail/Panel/SecondReason",
}
