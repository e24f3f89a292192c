/*
 * Loads the scene at a fixed build index, whatever index the current scene has.
 */
#include "game/startup/SplashVideo_Script.hpp"

#include "engine/core/scene.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(SplashVideo_Script) {}

namespace {
constexpr int menu_build_index = 1;
}

void SplashVideo_Script::start() { eng::Scenes::load(menu_build_index); }
