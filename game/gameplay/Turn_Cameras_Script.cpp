/*
 * Moves the chase camera between two fixed distance and height pairs as a collider tagged Player
 * enters or leaves the trigger. Both handlers go through set_camera, which reaches the camera by
 * way of the gameplay handler's rccCamera.
 */
#include "game/gameplay/Turn_Cameras_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "kits/vehicle/vehicle_camera.hpp"

ENG_REGISTER(Turn_Cameras_Script) {}

// Expects the gameplay handler to be awake with rccCamera assigned. The VehicleCamera is looked
// for on the root of that object's hierarchy, not on the object itself; without one the view stays
// as it is.
void Turn_Cameras_Script::set_camera(float distance, float height) {
    const eng::Ref<eng::GameObject>& rig = Vexo_Gameplay_Script_Handler::gsh->rccCamera;
    auto* camera = rig->root()->get_component<eng::VehicleCamera>();
    if (!camera) return eng::Log::warning("Turn_Cameras_Script: no VehicleCamera on the root of '" + rig->path() + "'");
    // Fixed values both ways: leaving does not restore what was there before.
    camera->set_third_person(distance, height);
}

void Turn_Cameras_Script::on_trigger_enter(eng::Collider& other) {
    if (other.game_object().compare_tag("Player")) set_camera(insideDistance, insideHeight);
}

void Turn_Cameras_Script::on_trigger_exit(eng::Collider& other) {
    if (other.game_object().compare_tag("Player")) set_camera(outsideDistance, outsideHeight);
}
