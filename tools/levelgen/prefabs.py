"""The prefabs the gameplay scene repeats: the player's bike, the opponent, the
course triggers and obstacles. Each function returns one prefab document."""

from tables import CLIPS, ENEMY_DAMAGE_RATE, OPPONENT_CAREFULNESS, RAM_CLOSING_SPEED

# Shared by both bikes: the body the physics moves and the collider the triggers see.
BIKE_BODY_SIZE = [0.5, 0.9, 2.0]
BIKE_BODY_CENTER = [0, 0.85, 0]


def _bike_model(variant, rider_variant, rider_audio):
    rider = [{"type": "Animator", "controller": "rider"}]
    if rider_audio:
        rider.append({"type": "AudioSource"})
    rider.append({"type": "MeshRenderer", "mesh": "rider", "variant": rider_variant})
    return {
        "name": "Model",
        "components": [{"type": "MeshRenderer", "mesh": "bike", "variant": variant}],
        "children": [{"name": "Rider", "position": [0, 0.92, -0.2], "components": rider}],
    }


def _body(tag):
    return {
        "name": "Body",
        "children": [{
            "name": "Collider", "tag": tag,
            "components": [{"type": "BoxCollider", "size": BIKE_BODY_SIZE, "center": BIKE_BODY_CENTER}],
        }],
    }


def player_bike():
    """One prefab for all six player bikes; the scene tunes each. Child 4 is the wreck effect."""
    return {
        "name": "PlayerBike",
        "tag": "Player",
        "active": False,
        "components": [
            {"type": "Rigidbody", "mass": 200},
            {"type": "VehicleController", "can_drive": False, "lean_visual": "Model"},
            {"type": "CharacterControllerBikeScript", "CharAnim": "Model/Rider", "ASSS": "Model/Rider",
             "winClip": CLIPS["win"], "StuntClip": CLIPS["stunt"], "bikeHitTraffic": CLIPS["traffic_hit"]},
            {"type": "Distance_Covered_Script"},
            # Idle until the autopilot takes over; it then rides the level's own path.
            {"type": "VehicleAI", "enabled": False, "carefulness": 0.7, "lane_offset": 1.3, "road_half_width": 2.4},
            {"type": "Vexo_Player_Hit_Script", "damageRate": 0.2},
            # Back on the road after a few seconds off it, stuck or overturned.
            {"type": "VehicleRecovery"},
            {"type": "EngineSound", "source": "Engine", "wind": "Wind", "tyres": "Tyres"},
        ],
        "children": [
            _body("Player"),
            _bike_model(0, 0, rider_audio=True),
            {
                "name": "CloseCall",
                "components": [
                    {"type": "BoxCollider", "is_trigger": True, "size": [5, 2.2, 6], "center": [0, 1.1, 0]},
                    {"type": "AudioSource"},
                    {"type": "stuntcontrollerScriptPlayer", "CCBS": "", "ASSS": "CloseCall",
                     "closeCall": CLIPS["close_call"]},
                ],
            },
            # The engine's own voice, kept apart from the rider's one-shot sounds.
            {"name": "Engine", "position": [0, 0.6, 0.3], "components": [{"type": "AudioSource", "loop": True}]},
            {
                "name": "WreckEffect",
                "active": False,
                "children": [
                    {"name": "Fire", "position": [0, 0.9, 0.1],
                     "components": [{"type": "MeshRenderer", "mesh": "cone", "size": [0.9, 1.3, 0.9],
                                     "materials": [{"name": "Fire", "color": "#ff7a1acc", "unlit": True}],
                                     "cast_shadows": False}]},
                    {"name": "Smoke", "position": [0.1, 2.0, -0.2],
                     "components": [{"type": "MeshRenderer", "mesh": "sphere", "size": [1.4, 1.2, 1.4],
                                     "materials": ["#3a3a3ccc"], "cast_shadows": False}]},
                    {"name": "Smoke 2", "position": [-0.2, 2.9, -0.5],
                     "components": [{"type": "MeshRenderer", "mesh": "sphere", "size": [1.0, 0.9, 1.0],
                                     "materials": ["#5a5a5eaa"], "cast_shadows": False}]},
                ],
            },
            # The rush of air at speed (after the wreck effect: child 4 stays where the game looks).
            {"name": "Wind", "position": [0, 1.4, 0], "components": [{"type": "AudioSource", "loop": True}]},
            {"name": "Tyres", "position": [0, 0.1, 0], "components": [{"type": "AudioSource", "loop": True}]},
        ],
    }


def opponent_bike():
    """The computer rider with its 3D health bar; the level wires its path."""
    return {
        "name": "Opponent",
        "active": False,
        "components": [
            # Only real rams count: a brush or a scrape alongside closes slower than this (m/s).
            {"type": "Rigidbody", "mass": 200, "min_contact_speed": RAM_CLOSING_SPEED},
            {"type": "VehicleController", "can_drive": False, "max_speed": 100, "engine_torque": 3100,
             "lean_visual": "Model"},
            {"type": "VehicleAI", "carefulness": OPPONENT_CAREFULNESS, "lane_offset": -1.3, "road_half_width": 2.4},
            {"type": "Distance_Covered_Script"},
            {"type": "Enemy_Hit_Script", "enemy_damageRate": ENEMY_DAMAGE_RATE, "health": "HealthBar"},
            {"type": "VehicleRecovery"},
            # Only the player's own ride carries the rush of air.
            {"type": "EngineSound", "source": "Engine", "wind": "Wind", "wind_volume": 0, "tyres": "Tyres"},
        ],
        "children": [
            _body("Enemy"),
            _bike_model(3, 3, rider_audio=False),
            {"name": "Engine", "position": [0, 0.6, 0.3], "components": [{"type": "AudioSource", "loop": True}]},
            {"name": "Wind", "position": [0, 1.4, 0], "components": [{"type": "AudioSource", "loop": True}]},
            {"name": "Tyres", "position": [0, 0.1, 0], "components": [{"type": "AudioSource", "loop": True}]},
            {"name": "HealthBar", "position": [-0.6, 2.35, 0], "rotation": [0, 90, 0],
             "components": [{"type": "MeshRenderer", "mesh": "health_bar", "size": [1, 1, 1.2],
                             "cast_shadows": False}, {"type": "Enemy_Health_Bar_Script", "nearest": 9}]},
        ],
    }


def checkpoint():
    """A distance checkpoint across the road; the level sets its share of the course."""
    return {
        "name": "Checkpoint",
        "components": [
            {"type": "BoxCollider", "is_trigger": True, "size": [24, 8, 3], "center": [0, 3, 0]},
            {"type": "Distance_Calculate_Script", "percentage_complete": 0,
             "playericon": "/Canvas/DistancePanel/PlayerIcon", "enemyicon": "/Canvas/DistancePanel/EnemyIcon"},
        ],
    }


def turn_zone():
    """A sharp bend: the chase camera comes in close while the player rides through."""
    return {
        "name": "TurnZone",
        "components": [
            {"type": "BoxCollider", "is_trigger": True, "size": [30, 10, 60], "center": [0, 3, 0]},
            {"type": "Turn_Cameras_Script"},
        ],
    }


def hurdle():
    """A roadside barrier. Kinematic, so the riders' drivers see it and steer round it."""
    return {
        "name": "Hurdle",
        "tag": "hurdle",
        "components": [
            {"type": "Rigidbody", "mass": 300, "is_kinematic": True, "use_gravity": False},
            {"type": "BoxCollider", "size": [0.7, 1.0, 1.8], "center": [0, 0.5, 0]},
        ],
        "children": [
            {"name": "Block", "position": [0, 0.5, 0],
             "components": [{"type": "MeshRenderer", "mesh": "box", "size": [0.7, 1.0, 1.8],
                             "materials": ["#d8362a"]}]},
            {"name": "Stripe", "position": [0, 0.72, 0],
             "components": [{"type": "MeshRenderer", "mesh": "box", "size": [0.72, 0.18, 1.82],
                             "materials": ["#f4f4f0"]}]},
        ],
    }


def finish_line():
    """Where the course ends: the gate and a trigger across the road."""
    return {
        "name": "FinishLine",
        "components": [{"type": "BoxCollider", "is_trigger": True, "size": [18, 8, 2], "center": [0, 3, 0]},
                       {"type": "Game_Finish_Line_Script", "rcccamera": "/RCC Camera",
                        "banner": "/Canvas/FinishBanner"}],
        "children": [
            {"name": "Gate", "components": [{"type": "MeshRenderer", "mesh": "finish_gate",
                                             "size": [0.95, 1, 1]}]},
        ],
    }


def all_prefabs():
    return {
        "player_bike.json": player_bike(),
        "opponent_bike.json": opponent_bike(),
        "checkpoint.json": checkpoint(),
        "turn_zone.json": turn_zone(),
        "hurdle.json": hurdle(),
        "finish_line.json": finish_line(),
    }
