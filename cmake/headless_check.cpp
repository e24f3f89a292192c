// Linked with the game, the kits and the headless engine only: if any of them
// reaches for the window, GPU or sound card libraries, this program fails to link.
#include "engine/core/runtime.hpp"
#include "engine/scene/mesh_library.hpp"

int main() {
    eng::Runtime rt;
    // The game's art registers itself; without it the catalogue holds only the plain shapes.
    return eng::is_mesh_kind("bike") && eng::is_posed_kind("rider") ? 0 : 1;
}
