"""The design tables: courses, allowances, bikes and worlds. Everything a level
designer tunes lives here; the rest of the tool only turns it into scene data."""

# One line per level, level 1 first (see course.py for the tokens). Levels 10 and
# 11 are the opponent race's courses: long, fast and open. From level 4 on the
# courses carry roadside barriers.
COURSES = [
    # 1: a gentle first ride with one low bridge.
    "S180 R160:35 S140 L140:45^6 S120 B70 S140 R100:60^-4 S160 L180:30 S120",
    # 2
    "S150 L120:60 S100 R80:80^8 S120 B90 S100 L100:70^-6 S150 R140:40 S120",
    # 3: the first hairpin.
    "S120 R70:90 S80 L90:60^10 S150^6 B80 S100 R60:100^-8 S120 L150:45 S100 B60 S140",
    # 4
    "S150 L80:70^8 S120^10 R60:110 S90 B100 S120^-10 L70:80^-6 S100 R120:50 S160 L90:60 S150",
    # 5
    "S140 R90:60 S90 L60:120^6 S110 B110 S90 R75:90^-8 S130^8 L110:50 S100 R60:80 S150",
    # 6: two bridges in the hills.
    "S120 L60:90^6 S80 R60:90 S140^12 B90 S80 L80:110^-10 S120 R100:60 S90 B70 S120 L70:70 S140",
    # 7
    "S160 R70:100^8 S70 L55:130 S120^-6 B120 S90 R90:60^10 S80 L60:90 S140^-8 R80:70 S150",
    # 8
    "S130 L65:120 S90 R65:120^10 S110 B100 S70 L90:70^-10 S150 R55:140 S90^6 B80 S100 L120:60 S150",
    # 9
    "S150 R60:95^8 S80 L50:150^-4 S120 R70:80 S100 B130 S90 L80:100^12 S110^-12 R65:110 S160",
    # 10: opponent race, first course.
    "S200 R120:50 S160 L90:80^8 S140 B100 S160 R80:90^-8 S180 L140:60 S200 R100:70 S160",
    # 11: opponent race, second course.
    "S180 L100:70^6 S150 R70:100 S140^-8 B120 S140 L80:90^10 S160 R130:60^-6 S180 L90:80 S170",
    # 12: the hardest, tight and hilly.
    "S140 L55:140^8 S80 R50:160 S120^10 B140 S70 L60:120^-12 S100 R55:130 S90 B90 S80 L70:100^6 S140 R60:90^-8 S150",
]

# Whole seconds per level (entry N-1 for level N). The careful autopilot on the
# first bike must finish with a quarter of it left; see the report table.
TIME_ALLOW = [90, 90, 100, 110, 100, 115, 110, 120, 115, 130, 120, 140]

# The level's objective and the texts the controller may show later.
OBJECTIVES = [
    "Reach the finish line before the time runs out",
    "Beat the clock and keep your bike in one piece",
    "Ride through the hairpin and make it to the finish in time",
    "Watch out for the barriers on the roadside",
    "Mind the barriers and the traffic: the clock is ticking",
    "Two bridges, one clock: get to the finish",
    "Tight bends ahead. Beat the time to the finish",
    "Climb, dive and cross the bridges before time is up",
    "Stay ahead of the rival and the clock",
    "Race your rival to the finish",
    "Race your rival over the hills",
    "The hardest road yet: finish before the time runs out",
]
SECONDARY_OBJECTIVES = ["Avoid the traffic for the no-crash star", "Stay ahead of your rival"]

# Barriers begin at this level; each later level has one more.
HURDLES_FROM = 4
HURDLES_FIRST = 3

# The garage's six bikes, in its order: mesh variant, top speed (km/h), engine
# torque, and the share of health one crash costs.
VEHICLES = [
    {"name": "Street Runner", "variant": 0, "max_speed": 110, "engine_torque": 3000, "damage_rate": 0.25},
    {"name": "Dirt Hawk", "variant": 1, "max_speed": 120, "engine_torque": 3200, "damage_rate": 0.22},
    {"name": "Road King", "variant": 2, "max_speed": 130, "engine_torque": 3400, "damage_rate": 0.2},
    {"name": "Thunderbolt", "variant": 3, "max_speed": 140, "engine_torque": 3600, "damage_rate": 0.18},
    {"name": "Night Fury", "variant": 4, "max_speed": 150, "engine_torque": 3800, "damage_rate": 0.15},
    {"name": "Phantom X", "variant": 5, "max_speed": 160, "engine_torque": 4100, "damage_rate": 0.12},
]

# Worlds: sky, sun and fog. The sun shines along its object's forward axis.
WORLDS = {
    "forest": {"sky": "Sky_Forest", "fog": "#b2d6f0", "sun_rotation": [50, -35, 0],
               "light": {"color": [1.0, 0.95, 0.85], "intensity": 1.05,
                         "ambient_color": [0.62, 0.7, 0.82], "ambient_intensity": 0.6}},
    "desert": {"sky": "Sky_Desert", "fog": "#f0cc98", "sun_rotation": [58, 20, 0],
               "light": {"color": [1.0, 0.9, 0.74], "intensity": 1.15,
                         "ambient_color": [0.82, 0.72, 0.6], "ambient_intensity": 0.62}},
    "snow": {"sky": "Sky_Snow", "fog": "#d6e0ec", "sun_rotation": [35, -60, 0],
             "light": {"color": [0.92, 0.95, 1.0], "intensity": 0.95,
                       "ambient_color": [0.74, 0.8, 0.9], "ambient_intensity": 0.7}},
}

CLIPS = {"win": "win", "stunt": "stunt", "traffic_hit": "traffic_hit", "close_call": "close_call"}

TRAFFIC_LANES = [-4.0, 4.0]  # the outer lanes, one each way; the riders race in the middle one
ROAD_WIDTH = 12.0
ROAD_LANES = 3

# Ramming the rival in the time race: a contact counts as a ram only when the bikes
# close faster than this (m/s, about 11 km/h), and each ram takes this share of its
# health. The rival starts this far ahead of the player (negative: behind), in the
# other half of the road: a rammer has to let it come up first.
RAM_CLOSING_SPEED = 3.0
ENEMY_DAMAGE_RATE = 0.25
OPPONENT_START_AHEAD = -8.0
# How carefully the rival rides bends (0 bold .. 1 careful): a careful player on
# the first bike must be able to beat it to the finish.
OPPONENT_CAREFULNESS = 0.7

# The chase camera on top of the distance and height the game sets (per bend):
# further back and higher so the road ahead shows over the rider, aiming down the
# road; the view widens with speed and trembles a little at top speed.
CHASE_CAMERA = {"pull_back": 2.4, "raise": 1.0, "look_ahead": 10.0, "speed_fov": 14.0, "shake": 0.04}
