/*
 * Swaps the renderer's material list once, according to the current area. awake() only starts the
 * routine, which waits first because the area may not be set yet when the object wakes.
 */
#include "game/scenery/SideStone_MaterialChange_Script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "game/game_state/Game_Constant_Script.hpp"

ENG_REGISTER(SideStone_MaterialChange_Script) {
    REG_FIELD(forest);
    REG_FIELD(desert);
    REG_FIELD(snow);
}

void SideStone_MaterialChange_Script::awake() { start_routine(MaterialChange()); }

eng::Routine SideStone_MaterialChange_Script::MaterialChange() {
    // A zero wait lets the whole scene come up and the level set-up publish its world first.
    co_await eng::seconds(0);
    auto* renderer = get_component<eng::MeshRenderer>();
    if (!renderer) {
        eng::Log::warning("SideStone_MaterialChange_Script on '" + game_object().path() + "': no MeshRenderer");
        co_return;
    }
    switch (Game_Constant_Script::area) {
        case 0: renderer->set_materials(forest); break;
        case 1: renderer->set_materials(desert); break;
        case 2: renderer->set_materials(snow); break;
        // Any other area keeps the materials the object already has.
        default: break;
    }
}
