#pragma once
// The builders behind the mesh catalogue (mesh_library.hpp), one per kind.
#include "engine/render/mesh_library.hpp"

namespace eng::models {

void tree(MeshBuilder& b, Model& m, int variant, World world);
void pine(MeshBuilder& b, Model& m, bool snowy);
void cactus(MeshBuilder& b, Model& m, int variant);
void rock(MeshBuilder& b, Model& m, int variant, World world, bool side_stone);
void bush(MeshBuilder& b, Model& m, World world);
void fence(MeshBuilder& b, Model& m);
void lamp(MeshBuilder& b, Model& m);
void waterfall(MeshBuilder& b, Model& m);
void finish_gate(MeshBuilder& b, Model& m);

void bike(MeshBuilder& b, Model& m, int variant);
void car(MeshBuilder& b, Model& m, int variant);
void truck(MeshBuilder& b, Model& m);
void ambulance(MeshBuilder& b, Model& m);

// Ends the current part with `material` as its default.
void close_part(MeshBuilder& b, Model& m, Material material);
Material plain(Color c);
Material named(const char* name);

}  // namespace eng::models
