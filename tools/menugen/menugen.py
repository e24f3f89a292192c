#!/usr/bin/env python3
"""Writes the start-up scene and the menu scene (content/scenes/Startup.json and
Main_Menu.json) on a 1280x720 reference canvas, in the race HUD's style: dark
navy panels, bright rounded buttons, yellow titles.

    python3 tools/menugen/menugen.py          # write both files
    python3 tools/menugen/menugen.py --check  # exit 1 when they are out of date
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "levelgen"))
from tables import WORLDS  # noqa: E402  the worlds' sky, sun and fog
from ui_json import BOLD, WHITE, icon, image, label, node, rect, stretch, text, bindings_to  # noqa: E402,F401

FOREST = WORLDS["forest"]
SCENES = ROOT / "content" / "scenes"

# The number of levels of the gameplay scene: one list button each.
LEVELS = 12
LEVEL_STEP = 300  # the controller scrolls the list by this much per unlocked level

# The scroll view's components, once engine/ui has them: the list then drags,
# flicks, takes the wheel and clips to its viewport. Without them the list is a
# plain row that the controller moves.
WITH_SCROLL_VIEW = True

# The garage (prefabs/garage.json, with Vexo_Vehicle_Selection on its root) as the
# menu controller's object, in place of the vehicle screen placeholders.
WITH_GARAGE_PREFAB = True

PANEL = [0.07, 0.09, 0.15, 0.92]
CARD = [0.12, 0.15, 0.24, 0.95]
DARK = [0.05, 0.06, 0.1, 0.72]
ORANGE = [1, 0.55, 0.1, 1]
GREEN = [0.18, 0.74, 0.3, 1]
RED = [0.88, 0.24, 0.2, 1]
BLUE = [0.2, 0.55, 0.95, 1]
PURPLE = [0.55, 0.35, 0.9, 1]
YELLOW = [1, 0.8, 0.1, 1]
GREY = [0.5, 0.52, 0.58, 1]
SOFT = [0.82, 0.86, 0.95, 1]

MSH = "/MenuController"


# ---- building blocks ----

def calls(*bindings, target=MSH):
    return bindings_to(target, *bindings)


def show(path, active):
    return {"target": path, "method": "GameObject.SetActive", "arg": active}


def button(bindings):
    return {"type": "Button", "on_click": bindings}


def wide_button(name, caption, pos, bindings, color=GREEN, w=260, h=76, sprite=None, active=True, anchor=(0.5, 0.5),
                size=30, children=()):
    kids = [label(caption, size, w - (70 if sprite else 20), h, pos=(22 if sprite else 0, 2))]
    if sprite:
        kids.insert(0, icon(sprite, int(h * 0.48), pos=(-w / 2 + h * 0.5, 2)))
    return node(name, rect(anchor, pos, (w, h)), image("button", color), button(calls(*bindings)),
                children=kids + list(children), active=active)


def round_button(name, sprite, anchor, pos, bindings, size=84, color=ORANGE, active=True):
    return node(name, rect(anchor, pos, (size, size)), image("button", color), button(calls(*bindings)),
                children=[icon(sprite, int(size * 0.5), pos=(0, 2))], active=active)


def dim(alpha=0.6):
    return node("Dim", stretch(), image("", [0, 0, 0, alpha]))


def title(caption, y=-70, size=54):
    return node("Title", rect((0.5, 1), (0, y), (1000, 80)), text(caption, size, YELLOW, True),
                children=[])


def back_button(method):
    return round_button("BackButton", "back", (0, 1), (70, -70), [method], color=BLUE)


def home_button():
    return round_button("HomeButton", "home", (1, 1), (-70, -70), ["backButton"], color=BLUE)


def backdrop():
    # Each screen brings its own, so the garage's 3D showcase shows behind its screen.
    return [node("Backdrop", stretch(), image("picture_forest", WHITE)),
            node("Shade", stretch(), image("", [0.03, 0.04, 0.1, 0.3], raycast_target=False))]


def screen(name, body, active=False, components=(), with_backdrop=True):
    return node(name, stretch(), *components, children=(backdrop() if with_backdrop else []) + body,
                active=active)


def dialog(name, caption, w, h, body, active=False, title_color=YELLOW):
    panel = node("Panel", rect((0.5, 0.5), (0, 0), (w, h)), image("panel", PANEL),
                 children=[label(caption, 40, w - 60, 60, pos=(0, h / 2 - 52), color=title_color, name="Title")]
                 + body)
    return node(name, stretch(), children=[dim(), panel], active=active)


def card(name, caption, blurb, pos, bindings, color, sprite, w=340, h=380, picture=None, children=()):
    """A big choice: a coloured face with an icon or a picture, a caption and a line."""
    face = []
    if picture:
        face.append(node("Picture", rect((0.5, 1), (0, -16), (w - 32, h * 0.52), pivot=(0.5, 1)),
                         image(picture, WHITE, raycast_target=False)))
    else:
        face.append(node("Badge", rect((0.5, 1), (0, -30), (130, 130), pivot=(0.5, 1)),
                         image("circle", [1, 1, 1, 0.16], raycast_target=False),
                         children=[icon(sprite, 84, WHITE)]))
    face += [
        label(caption, 34, w - 30, 50, pos=(0, -h * 0.14 if picture else -h * 0.06), name="Caption"),
        label(blurb, 21, w - 50, 70, pos=(0, -h * 0.3), color=SOFT, bold=False, name="Blurb"),
        node("Strip", rect((0.5, 0), (0, 14), (w - 40, 8), pivot=(0.5, 0)), image("pill", color, raycast_target=False)),
    ]
    return node(name, rect((0.5, 0.5), pos, (w, h)), image("panel", CARD), button(bindings),
                children=face + list(children))


# ---- the menu's screens ----

def home():
    play = wide_button("PlayButton", "PLAY", (0, -40), ["playButton"], GREEN, w=340, h=110, sprite="play", size=46)
    tools = [
        round_button("SettingsButton", "settings", (0.5, 0), (-150, 90), [("settingsDialoug", True)], color=BLUE),
        round_button("RateButton", "star", (0.5, 0), (-50, 90), ["RateUsDialgueActive"], color=YELLOW),
        round_button("MoreGamesButton", "more", (0.5, 0), (50, 90), ["moreAppsButton"], color=PURPLE),
        # Shown by the consent component outside the start-up scene.
        round_button("PrivacyButton", "info", (0.5, 0), (150, 90), ["privacyButton_Click"], color=GREY, active=False),
    ]
    others = node("OtherGames", rect((1, 0.5), (-110, -40), (180, 330)), image("panel", DARK), {"type": "links"},
                  children=[
                      label("OUR GAMES", 20, 160, 30, pos=(0, 135), color=YELLOW),
                      wide_button("TrainButton", "TRAIN", (0, 70), calls("train", target="/Canvas/Home/OtherGames"),
                                  ORANGE, w=150, h=60, size=22),
                      wide_button("RobotButton", "ROBOT", (0, -10), calls("robot", target="/Canvas/Home/OtherGames"),
                                  BLUE, w=150, h=60, size=22),
                      wide_button("AirjetButton", "AIR JET", (0, -90),
                                  calls("airjet", target="/Canvas/Home/OtherGames"), PURPLE, w=150, h=60, size=22),
                  ])
    return screen("Home", [
        node("Logo", rect((0.5, 0.5), (0, 175), (760, 170)), children=[
            icon("bike", 110, ORANGE, pos=(0, 30)),
            label("BIKE RACE", 88, 760, 100, pos=(0, -55), color=YELLOW, name="Title"),
        ]),
        # On a pill, as on the start-up screen: pale type alone is lost against the sky and hills.
        node("Tagline", rect((0.5, 0.5), (0, 45), (460, 48)), image("pill", DARK), children=[
            label("Beat the clock. Beat your rival.", 26, 440, 40, color=SOFT, bold=False)]),
        play, *tools, others,
    ], active=True, components=[{"type": "BannerEnableAndDisableScript", "ShowBanner": True}])


def mode():
    lock = node("Lock", stretch(), image("panel", [0.02, 0.03, 0.06, 0.78]), children=[
        icon("lock", 96, WHITE, pos=(0, 40)),
        label("Unlock level 2 to race", 22, 300, 40, pos=(0, -40), color=SOFT, bold=False),
    ])
    # The world screen's back control goes to the screen this mode came from.
    to_ls = [show("/Canvas/World/BackToLevels", True), show("/Canvas/World/BackToDifficulty", False)]
    to_ds = [show("/Canvas/World/BackToLevels", False), show("/Canvas/World/BackToDifficulty", True)]
    return screen("Mode", [
        title("CHOOSE A MODE"),
        back_button("Back_ModeSelection"),
        card("TimeRaceCard", "TIME RACE", "Pick a level and beat the clock", (-200, -20),
             calls("SinglePlayer_Mode") + to_ls, ORANGE, "clock"),
        card("OpponentRaceCard", "OPPONENT RACE", "One rival, one road, first to the flag", (200, -20),
             calls("MultiPlayer_Mode") + to_ds, RED, "trophy", children=[lock]),
    ])


def level_button(n):
    # Each slot is one scroll step wide; the tile sprite leaves the gap.
    return node(f"Level{n}", rect((0, 0.5), (LEVEL_STEP * (n - 1), 0), (LEVEL_STEP, 300)),
                image("tile", CARD), button(calls(("PlayLevel", n))), children=[
                    node("Lock", rect((0.5, 0.5), (0, 0), (LEVEL_STEP - 28, 272)),
                         image("rounded", [0.02, 0.03, 0.06, 0.7]), children=[icon("lock", 70, WHITE, pos=(0, -50))]),
                    label("LEVEL", 24, 200, 34, pos=(0, 90), color=SOFT, name="Caption"),
                    label(str(n), 96, 200, 110, pos=(0, 20), color=YELLOW, name="Number"),
                    node("Strip", rect((0.5, 0), (0, 22), (LEVEL_STEP - 70, 8), pivot=(0.5, 0)),
                         image("pill", ORANGE, raycast_target=False)),
                ])


def level_selection():
    content = node("Content", rect((0, 0.5), (0, 0), (LEVEL_STEP * LEVELS, 300), pivot=(0, 0.5)),
                   children=[level_button(n) for n in range(1, LEVELS + 1)])
    viewport_components = [rect((0.5, 0.5), (0, -10), (1180, 320))]
    if WITH_SCROLL_VIEW:
        # Drag, flick and wheel on the row; nothing shows outside it.
        viewport_components += [
            {"type": "RectMask"},
            {"type": "ScrollRect", "content": "/Canvas/LevelSelection/Viewport/Content", "horizontal": True,
             "vertical": False, "movement_type": "elastic", "elasticity": 0.1, "inertia": True,
             "deceleration_rate": 0.135, "scroll_sensitivity": 40},
        ]
    viewport = node("Viewport", *viewport_components, children=[content])
    return screen("LevelSelection", [
        title("SELECT A LEVEL"),
        back_button("Back_LevelSelectionScreen"),
        home_button(),
        viewport,
        # Named by type: the garage on the same object has a showRewardedAd of its own, for XP.
        wide_button("UnlockButton", "UNLOCK NEXT LEVEL", (0, 80), ["Vexo_Menus_Script_Handler.showRewardedAd"], ORANGE,
                    w=400, h=80, sprite="video", anchor=(0.5, 0), size=26),
    ])


def difficulty():
    return screen("Difficulty", [
        title("CHOOSE YOUR RIVAL"),
        back_button("Back_Difficulty_level"),
        home_button(),
        card("EasyCard", "EASY", "A relaxed rider", (-380, -20), calls("Easy_Opponent"), GREEN, "badge", w=330),
        card("NormalCard", "NORMAL", "Keeps up with you", (0, -20), calls("Normal_Opponent"), ORANGE, "trophy",
             w=330),
        card("ExpertCard", "EXPERT", "Rides flat out", (380, -20), calls("Expert_Opponent"), RED, "crown", w=330),
    ])


def world():
    return screen("World", [
        title("CHOOSE A WORLD"),
        round_button("BackToLevels", "back", (0, 1), (70, -70), ["Back_WorldSelection_LS"], color=BLUE),
        round_button("BackToDifficulty", "back", (0, 1), (70, -70), ["Back_WorldSelection_DS"], color=BLUE,
                     active=False),
        home_button(),
        card("ForestCard", "FOREST", "Green hills and pines", (-380, -20), calls("ForestSelect"), GREEN, None,
             w=340, h=400, picture="picture_forest"),
        card("DesertCard", "DESERT", "Hot sand and cactus", (0, -20), calls("DesertSelect"), ORANGE, None, w=340,
             h=400, picture="picture_desert"),
        card("SnowCard", "SNOW", "Icy roads, cold air", (380, -20), calls("SnowSelect"), BLUE, None, w=340, h=400,
             picture="picture_snow"),
    ])


def xp_bar(name, text_name, anchor, pos, leading):
    return node(name, rect(anchor, pos, (260, 64)), image("pill", DARK), children=[
        icon("coin", 44, YELLOW, pos=(-95, 0)),
        node(text_name, rect((0.5, 0.5), (25, 0), (190, 56)), text(leading + "0", 30, WHITE, True, "middle_left")),
    ])


def garage_display():
    # Placeholder for the garage's showcase: a podium under the chosen bike.
    return node("Garage", stretch(), children=[
        node("Podium", rect((0.5, 0.5), (0, 10), (560, 330)), image("panel", DARK), children=[
            node("Floor", rect((0.5, 0), (0, 80), (420, 30), pivot=(0.5, 0)), image("pill", [0.3, 0.34, 0.45, 1])),
            icon("bike", 200, ORANGE, pos=(0, 50), name="Bike"),
        ]),
        xp_bar("GarageXp", "XpText", (0.5, 0.5), (0, -110), " "),
    ], active=False)


def vehicle_selection():
    return screen("VehicleSelection", with_backdrop=False, body=[
        title("CHOOSE YOUR BIKE"),
        back_button("Back_VehicleSelection_LS"),
        xp_bar("Xp", "XpText", (1, 1), (-40, -38), "   "),
        wide_button("SelectButton", "SELECT", (0, 80), ["GamePlaySceneLoad"], GREEN, w=320, h=96, sprite="check",
                    anchor=(0.5, 0), size=38),
    ])


def settings_dialog():
    def quality(name, caption, x, code):
        marker = node("Marker", rect((1, 1), (-2, -2), (40, 40), pivot=(0.5, 0.5)), image("circle", YELLOW),
                      children=[icon("check", 26, [0.1, 0.12, 0.2, 1])], active=False)
        b = wide_button(name, caption, (x, 95), [("changeQuality_Settings", code)], BLUE, w=170, h=70, size=26)
        b["children"].insert(0, marker)  # the marker is the control's first child
        return b

    def slider(name, caption, y, method, sprite):
        # The slider draws its own track, fill and knob; anything in it would cover them.
        return node(name + "Row", rect((0.5, 0.5), (0, y), (520, 60)), children=[
            icon(sprite, 40, WHITE, pos=(-235, 0)),
            label(caption, 22, 140, 40, pos=(-135, 0), color=SOFT, bold=False, align="middle_left"),
            node(name, rect((0.5, 0.5), (110, 0), (290, 40)),
                 {"type": "Slider", "value": 1,
                  "on_value_changed": calls(method, target="/Dialogs/SettingsDialog/Panel")}),
        ])
    d = dialog("SettingsDialog", "SETTINGS", 640, 520, [
        label("GRAPHICS", 22, 300, 30, pos=(0, 160), color=SOFT),
        quality("LowButton", "LOW", -190, 2),
        quality("MediumButton", "MEDIUM", 0, 3),
        quality("HighButton", "HIGH", 190, 4),
        slider("VolumeSlider", "SOUND", -15, "changeVolume", "sound_on"),
        slider("MusicSlider", "MUSIC", -95, "changeMusic_Vol", "music"),
        wide_button("DoneButton", "DONE", (0, -190), [("settingsDialoug", False)], GREEN, w=220, h=70),
        round_button("CloseButton", "close", (1, 1), (-10, -10), [("settingsDialoug", False)], size=64, color=RED),
    ])
    d["children"][1]["components"].append({"type": "MenuSoundSliders"})
    return d


def rate_dialog():
    stars = [node(f"Star{k}", rect((0.5, 0.5), (-120 + 60 * k, 80), (52, 52)), image("star", YELLOW))
             for k in range(5)]
    return dialog("RateDialog", "ENJOYING THE RIDE?", 640, 440, stars + [
        label("Give us five stars and keep the roads coming!", 24, 560, 50, pos=(0, 15), bold=False),
        wide_button("RateButton", "RATE NOW", (0, -65), ["rateUSButton"], GREEN, w=300),
        wide_button("NotNowButton", "NOT NOW", (-150, -160), ["not_now_rate"], GREY, w=260, h=64, size=24),
        wide_button("DislikeButton", "NO, THANKS", (150, -160), ["dont_like_rate"], BLUE, w=260, h=64, size=24),
        round_button("CloseButton", "close", (1, 1), (-10, -10), ["not_now_rate"], size=64, color=RED),
    ])


def quit_dialog():
    return dialog("QuitDialog", "LEAVING SO SOON?", 600, 340, [
        label("Your progress is saved.", 26, 520, 50, pos=(0, 20), bold=False),
        wide_button("QuitButton", "QUIT", (-140, -90), ["QuitGame"], RED, w=230),
        wide_button("CancelButton", "KEEP RIDING", (140, -90), [show("/Dialogs/QuitDialog", False)], GREEN, w=250,
                    size=26),
    ])


def locked_notice():
    return node("LockedNotice", rect((0.5, 0), (0, 40), (760, 90)), image("pill", [0.6, 0.12, 0.1, 0.95]),
                children=[icon("lock", 46, WHITE, pos=(-330, 0)),
                          label("Finish level 1 to unlock the opponent race", 26, 640, 60, pos=(30, 0))],
                active=False)


def loading():
    return node("Screen", stretch(), image("", [0.04, 0.05, 0.09, 1]), children=[
        node("Backdrop", stretch(), image("picture_title", [0.55, 0.55, 0.6, 1], raycast_target=False)),
        label("LOADING...", 48, 600, 80, pos=(0, 30), color=YELLOW),
        node("Spinner", rect((0.5, 0.5), (0, -60), (70, 70)), image("ring", ORANGE), {"type": "LoadingSpinner"}),
        label("Tip: ramming your rival wears its health down", 22, 800, 40, pos=(0, -130), bold=False,
              color=SOFT),
    ], active=False)


CONTROLLER_FIELDS = {
    "loadingScreenObject": "/Loading/Screen",
    "main_menu_screen": "/Canvas/Home",
    "level_selection": "/Canvas/LevelSelection",
    "DifficultiScreen": "/Canvas/Difficulty",
    "worldScreen": "/Canvas/World",
    "modeScreen": "/Canvas/Mode",
    "rewardedAdsButton": "/Canvas/LevelSelection/UnlockButton",
    "privacyButton": "/Canvas/Home/PrivacyButton",
    "settings_Dialoug": "/Dialogs/SettingsDialog",
    "lowButton": "/Dialogs/SettingsDialog/Panel/LowButton",
    "mediumButton": "/Dialogs/SettingsDialog/Panel/MediumButton",
    "highButton": "/Dialogs/SettingsDialog/Panel/HighButton",
    "levelParent": "/Canvas/LevelSelection/Viewport/Content",
    "volumeSilder_ref": "/Dialogs/SettingsDialog/Panel/VolumeSliderRow/VolumeSlider",
    "musicSilder_ref": "/Dialogs/SettingsDialog/Panel/MusicSliderRow/MusicSlider",
    "vehicleSelection": "/Canvas/VehicleSelection",
    "garage": "/Canvas/Garage",
    "rateusdialogue": "/Dialogs/RateDialog",
    "XPText": "/Canvas/VehicleSelection/Xp/XpText",
    "XPText_garage": "/Canvas/Garage/GarageXp/XpText",
    "multiplayerCardLock": "/Canvas/Mode/OpponentRaceCard/Lock",
    "modeunlockDilague": "/Dialogs/LockedNotice",
    "quitDialogObj": "/Dialogs/QuitDialog",
}


def showcase_view():
    """The camera and light of the garage's turntable at the origin, lit like the
    forest world (the gameplay scene's own table); with the showcase hidden they
    draw only the sky behind the menu's screens."""
    forest = FOREST
    return [
        node("ShowcaseCamera", {"type": "Camera", "fov": 40}, position=[0, 2.05, -7.2], rotation=[10, 0, 0]),
        node("ShowcaseLight", dict({"type": "Light"}, **forest["light"]),
             {"type": "ShowcaseLighting", "sun": "/ShowcaseLight", "skybox": forest["sky"], "fog": forest["fog"]},
             rotation=forest["sun_rotation"]),
    ]


def menu_scene():
    fields = dict(CONTROLLER_FIELDS)
    if WITH_GARAGE_PREFAB:
        fields.update({
            "vehicleSelection": "/MenuController/VehicleSelection",
            "garage": "/MenuController/Showcase",
            "XPText": "/MenuController/VehicleSelection/XpPanel/XpText",
            "XPText_garage": "/MenuController/VehicleSelection/XpPanel/XpText",
        })
    controller = {"type": "Vexo_Menus_Script_Handler", **fields, "privacyLinks": [], "privacyImages": []}
    if WITH_GARAGE_PREFAB:
        menu_controller = {"prefab": "prefabs/garage.json", "name": "MenuController",
                           "overrides": {"": {"components": {"Vexo_Vehicle_Selection": {
                               "main_menu_screen": "/Canvas/Home"}}}},
                           "components": [controller]}
    else:
        menu_controller = node("MenuController", controller)
    consent = node("ConsentManager", {"type": "UserConsentManager", "TermsPanel": "/ConsentManager/TermsPanel",
                                      "PrivacyButton": "/Canvas/Home/PrivacyButton",
                                      "Background": "/Canvas/ConsentBackdrop"},
                   children=[node("TermsPanel", active=False)])
    screens = [home(), mode(), level_selection(), difficulty(), world()]
    if not WITH_GARAGE_PREFAB:
        screens += [garage_display(), vehicle_selection()]
    canvas = node("Canvas", {"type": "Canvas", "reference_resolution": [1280, 720]}, children=[
        node("ConsentBackdrop", stretch(), image("", [0.03, 0.04, 0.1, 1], raycast_target=False)),
        *screens,
    ])
    # Above the garage's own canvases (10 and 20): the dialogs over its screen, and
    # the loading screen over everything while the race loads.
    dialogs = node("Dialogs", {"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 15},
                   children=[locked_notice(), settings_dialog(), rate_dialog(), quit_dialog()])
    loading_canvas = node("Loading", {"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 30},
                          children=[loading()])
    return {"objects": [
        {"prefab": "prefabs/sound_manager.json"},
        menu_controller,
        consent,
        *showcase_view(),
        canvas,
        dialogs,
        loading_canvas,
    ]}


# ---- the start-up scene ----

TERMS = ("Bike Race is free to play and shows adverts. With your permission our advertising partner may use "
         "information about this device to choose adverts that suit you. Without it you still get adverts, "
         "just less personal ones. You can read how we handle data in our privacy policy from the menu.")


def startup_scene():
    terms = node("TermsPanel", stretch(), children=[
        dim(0.55),
        node("Panel", rect((0.5, 0.5), (0, -20), (760, 470)), image("panel", PANEL), children=[
            label("BEFORE YOU RIDE", 40, 700, 60, pos=(0, 180), color=YELLOW, name="Title"),
            node("Terms", rect((0.5, 0.5), (0, 40), (660, 190)), text(TERMS, 23, WHITE, False, "upper_left")),
            label("Allow personalised adverts?", 26, 660, 40, pos=(0, -85)),
            wide_button("YesButton", "YES, ALLOW", (-160, -170), calls("OnClickYes", target="/ConsentController"),
                        GREEN, w=290, sprite="check", size=26),
            wide_button("NoButton", "NO, THANKS", (160, -170), calls("OnClickNo", target="/ConsentController"),
                        GREY, w=290, size=26),
        ]),
    ], active=False)
    canvas = node("Canvas", {"type": "Canvas", "reference_resolution": [1280, 720]}, children=[
        node("Background", stretch(), image("picture_title", WHITE)),
        node("Logo", rect((0.5, 0.5), (0, 170), (900, 220)), children=[
            icon("bike", 120, ORANGE, pos=(0, 40)),
            label("BIKE RACE", 100, 900, 120, pos=(0, -60), color=YELLOW, name="Title"),
        ]),
        node("Tagline", rect((0.5, 0.5), (0, 20), (420, 54)), image("pill", DARK), children=[
            label("Ride through the traffic", 28, 400, 44, color=SOFT, bold=False)]),
        node("Busy", rect((0.5, 0), (0, 90), (300, 110)), children=[
            node("Spinner", rect((0.5, 0.5), (0, 20), (64, 64)), image("ring", ORANGE), {"type": "LoadingSpinner"}),
            label("LOADING", 22, 300, 30, pos=(0, -38), color=SOFT),
        ]),
        node("PrivacyButton", rect((1, 0), (-60, 60), (70, 70)), image("button", GREY), button([]),
             children=[icon("info", 36)], active=False),
        terms,
    ])
    return {"objects": [
        {"prefab": "prefabs/sound_manager.json"},
        node("ConsentController", {"type": "UserConsentManager", "TermsPanel": "/Canvas/TermsPanel",
                                   "PrivacyButton": "/Canvas/PrivacyButton", "Background": "/Canvas/Background"}),
        # Draws only the sky under the opaque backdrop, but a scene without one is worth a warning.
        node("Camera", {"type": "Camera"}),
        # The splash goes straight to the menu when it starts; kept off so the
        # consent step is never skipped.
        node("SplashVideo", {"type": "SplashVideo_Script"}, active=False),
        canvas,
    ]}


def main():
    outputs = {SCENES / "Startup.json": startup_scene(), SCENES / "Main_Menu.json": menu_scene()}
    check = "--check" in sys.argv[1:]
    stale = []
    for path, doc in outputs.items():
        body = json.dumps(doc, indent=1) + "\n"
        if check:
            if not path.exists() or path.read_text() != body:
                stale.append(path.name)
        else:
            path.write_text(body)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run python3 tools/menugen/menugen.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
