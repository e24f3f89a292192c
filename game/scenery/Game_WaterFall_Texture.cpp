/*
 * Moves the material's texture offset a little each frame, in proportion to the frame time: at
 * speed 0.5 a frame of 0.1 s adds 0.05. start() fetches the renderer; without one it warns once
 * and update() does nothing.
 */
#include "game/scenery/Game_WaterFall_Texture.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(Game_WaterFall_Texture) {
    REG_FIELD(mat);
    REG_FIELD(speed);
}

void Game_WaterFall_Texture::start() {
    mat.renderer = get_component<eng::MeshRenderer>();
    if (!mat) eng::Log::warning("Game_WaterFall_Texture on '" + game_object().path() + "': no MeshRenderer to scroll");
}

void Game_WaterFall_Texture::update() {
    if (!mat) return;
    const eng::Vec2 offset = mat->main_texture_offset();
    // Sideways drift is always cleared; the fall itself never wraps.
    mat->set_main_texture_offset({0, offset.y + speed * eng::Time::delta_time()});
}
