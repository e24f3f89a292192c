// The game's scenery and race props, registered as mesh kinds: trees, pines,
// cacti, rocks, bushes, fences, lamps, the waterfall, the finish gate and the
// health bar. Natural sizes in metres, standing on y = 0.
#include "engine/scene/mesh_library.hpp"

namespace {

using namespace eng;
using namespace eng::models;

namespace {

// Only the forest uses the variant; desert and snow each return one fixed colour. The double
// modulo keeps negative variants inside the table: -1 % 3 is -1, adding 3 gives 2, so -1 picks the
// third green.
Color leaf_color(World w, int variant) {
    static const Color forest[3] = {rgb(86, 160, 60), rgb(60, 138, 66), rgb(120, 170, 60)};
    if (w == World::desert) return rgb(140, 150, 70);
    if (w == World::snow) return rgb(70, 110, 80);
    return forest[(variant % 3 + 3) % 3];
}

// Tapers to 70 % of the base radius, so the round tree's 0.25 m trunk ends at 0.175 m. The builder
// is left set to brown, so a caller has to set its own colour before adding foliage.
void trunk(MeshBuilder& b, float height, float radius) {
    b.set_color(rgb(120, 84, 52));
    b.cylinder({0, 0, 0}, radius, radius * 0.7f, height, 6, false);
}

}  // namespace

// Shape and leaf colour come from the same wrapped variant, so in the forest each crown shape has
// one fixed green. In the other worlds the three shapes share a single leaf colour.
void tree(MeshBuilder& b, Model& m, int variant, World world) {
    Color leaf = leaf_color(world, variant);
    switch ((variant % 3 + 3) % 3) {
        case 0:  // round crown
            trunk(b, 2.6f, 0.25f);
            b.set_color(leaf);
            b.ball({0, 3.6f, 0}, {1.7f, 1.5f, 1.7f}, 1, 0.12f, 11);
            // The smaller balls are shaded lighter or darker than the main crown, so the
            // overlapping lumps stay distinct although they share one part.
            b.set_color(shade(leaf, 1.12f));
            b.ball({0.7f, 4.5f, 0.3f}, {1.0f, 0.9f, 1.0f}, 0, 0.1f, 12);
            b.set_color(shade(leaf, 0.9f));
            b.ball({-0.8f, 3.2f, -0.4f}, {0.9f, 0.8f, 0.9f}, 0, 0.1f, 13);
            break;
        case 1:  // tall poplar
            trunk(b, 1.8f, 0.2f);
            b.set_color(leaf);
            b.ball({0, 4.2f, 0}, {1.0f, 3.0f, 1.0f}, 1, 0.08f, 21);
            break;
        default:  // broad and low
            trunk(b, 1.6f, 0.3f);
            b.set_color(leaf);
            b.ball({0, 2.6f, 0}, {2.2f, 1.1f, 2.0f}, 1, 0.15f, 31);
            b.set_color(shade(leaf, 1.1f));
            b.ball({0.4f, 3.3f, 0.2f}, {1.3f, 0.8f, 1.2f}, 0, 0.1f, 32);
            break;
    }
    // The plain white material leaves the vertex colours as they are, which lets brown trunk and
    // green leaves share one part. Giving this material a tint would tint both.
    close_part(b, m, plain({1, 1, 1, 1}));
}

// Builds three stacked cones over a short trunk. The trunk top at 1.4 m is hidden inside the first
// cone, which starts at 1.0 m.
void pine(MeshBuilder& b, Model& m, bool snowy) {
    trunk(b, 1.4f, 0.22f);
    Color needles = rgb(44, 104, 64);
    float y = 1.0f, r = 1.9f, h = 2.4f;
    for (int tier = 0; tier < 3; ++tier) {
        // The colour must be set again on every pass, because the snow below leaves the builder
        // white. Tiers brighten upwards by factors of 1.0, 1.08 and 1.16.
        b.set_color(shade(needles, 1.0f + 0.08f * float(tier)));
        b.cylinder({0, y, 0}, r, 0, h, 7, true);
        if (snowy) {
            // Snow on the upper part of every tier.
            b.set_color(rgb(240, 246, 252));
            // The green cone has 55 % of its radius left at 45 % of its height. Starting the snow
            // at 58 % and making it 58 % as tall gives both cones the same slope, with the snow 3
            // % of r outside the green all the way up. On the first tier that is 1.102 m against
            // 1.045 m at y = 2.08, so the snow is never buried.
            b.cylinder({0, y + h * 0.45f, 0}, r * 0.58f, 0, h * 0.58f, 7, true);
        }
        // Each cone starts 62 % of the way up the one below, so the tiers overlap without a gap. y
        // must be advanced before h shrinks. The bases land at 1.0, about 2.49 and about 3.75 m,
        // and the tip at about 5.49 m.
        y += h * 0.62f;
        r *= 0.74f;
        h *= 0.85f;
    }
    close_part(b, m, plain({1, 1, 1, 1}));
}

void cactus(MeshBuilder& b, Model& m, int variant) {
    Color green = rgb(74, 150, 82);
    b.set_color(green);
    // The lowest bit picks the shape: even variants give the tall column, odd ones the barrel.
    // Both start from the green set above.
    if ((variant & 1) == 0) {
        b.cylinder({0, 0, 0}, 0.34f, 0.3f, 3.6f, 8, false);
        b.cylinder({0, 3.6f, 0}, 0.3f, 0.0f, 0.3f, 8, false);
        // Two arms: out, then up.
        b.set_color(shade(green, 0.92f));
        // The box spans x from 0.15 to 0.95, so its inner end is buried in the trunk, which is
        // over 0.3 m in radius. The upright then rises from 1.6 to 2.9 m, exactly where its
        // pointed cap begins; changing one height means moving the cap too.
        b.box({0.55f, 1.6f, 0}, {0.8f, 0.38f, 0.38f});
        b.cylinder({0.8f, 1.6f, 0}, 0.22f, 0.2f, 1.3f, 7, false);
        b.cylinder({0.8f, 2.9f, 0}, 0.2f, 0.0f, 0.2f, 7, false);
        b.box({-0.5f, 2.2f, 0}, {0.7f, 0.34f, 0.34f});
        b.cylinder({-0.75f, 2.2f, 0}, 0.2f, 0.18f, 0.9f, 7, false);
        b.cylinder({-0.75f, 3.1f, 0}, 0.18f, 0.0f, 0.18f, 7, false);
    } else {
        // A barrel cactus with a flower on top.
        b.ball({0, 0.55f, 0}, {0.6f, 0.6f, 0.6f}, 1, 0.05f, 41);
        // The flower is centred at 1.15 m, the top of the barrel (0.55 + 0.6), so its lower half
        // sinks into the green.
        b.set_color(rgb(236, 90, 120));
        b.ball({0, 1.15f, 0}, {0.18f, 0.1f, 0.18f}, 0, 0, 42);
    }
    close_part(b, m, plain({1, 1, 1, 1}));
}

// Material names are looked up with int(world), so both tables must follow the numeric order of
// World and cover every value passed in. The stone itself is white or light grey and takes its
// look from the named material.
void rock(MeshBuilder& b, Model& m, int variant, World world, bool side_stone) {
    static const char* rocks[3] = {"Rock_Forest", "Rock_Desert", "Rock_Snow"};
    static const char* stones[3] = {"Stone_Forest", "Stone_Desert", "Stone_Snow"};
    // The multiplier keeps the seeds of neighbouring variants far apart: variant 0 gives 3 and
    // variant 1 gives 7922. The seed + 1 and seed + 2 used below therefore don't run into the next
    // variant's.
    auto seed = std::uint32_t(variant * 7919 + 3);
    b.set_color({1, 1, 1, 1});
    if (side_stone) {
        // A roadside block: wide, low and rough, so it reads as a barrier.
        b.ball({0, 0.35f, 0}, {0.9f, 0.45f, 0.6f}, 1, 0.12f, seed);
    } else {
        b.ball({0, 0.55f, 0}, {1.1f, 0.8f, 0.95f}, 1, 0.22f, seed);
        b.set_color({0.9f, 0.9f, 0.9f, 1});
        b.ball({0.9f, 0.25f, 0.4f}, {0.5f, 0.35f, 0.45f}, 0, 0.2f, seed + 1);
    }
    close_part(b, m, named((side_stone ? stones : rocks)[int(world)]));
    // The snow cap needs its own part because it uses another material, so a snow rock has two
    // parts where other rocks have one. White is set again because the small stone left the
    // builder grey.
    if (!side_stone && world == World::snow) {
        b.set_color({1, 1, 1, 1});
        b.ball({0, 1.05f, 0}, {0.8f, 0.28f, 0.7f}, 0, 0.1f, seed + 2);
        close_part(b, m, named("Snow"));
    }
}

void bush(MeshBuilder& b, Model& m, World world) {
    // The fixed variant 2 gives every forest bush the lightest, yellowish green of the table.
    Color leaf = leaf_color(world, 2);
    b.set_color(leaf);
    b.ball({0, 0.45f, 0}, {0.8f, 0.55f, 0.8f}, 0, 0.15f, 51);
    b.set_color(shade(leaf, 1.12f));
    b.ball({0.5f, 0.4f, 0.2f}, {0.5f, 0.4f, 0.5f}, 0, 0.15f, 52);
    b.set_color(shade(leaf, 0.9f));
    b.ball({-0.45f, 0.35f, -0.1f}, {0.5f, 0.35f, 0.5f}, 0, 0.15f, 53);
    close_part(b, m, plain({1, 1, 1, 1}));
}

void fence(MeshBuilder& b, Model& m) {
    // Four metres along Z.
    b.set_color(rgb(150, 104, 62));
    // Posts stand at z = -2, 0 and 2, so sections placed 4 m apart put their end posts in the same
    // spot. The 4.1 m rails end at 2.05, just inside the end posts' outer faces at 2.07.
    for (int i = 0; i < 3; ++i) b.box({0, 0.55f, -2.0f + 2.0f * float(i)}, {0.14f, 1.1f, 0.14f});
    b.set_color(rgb(176, 124, 76));
    b.box({0, 0.85f, 0}, {0.08f, 0.14f, 4.1f});
    b.box({0, 0.45f, 0}, {0.08f, 0.14f, 4.1f});
    close_part(b, m, named("Wood"));
}

void lamp(MeshBuilder& b, Model& m) {
    b.set_color(rgb(90, 96, 104));
    b.cylinder({0, 0, 0}, 0.12f, 0.08f, 6.0f, 6, false);
    // The arm runs from x = -0.05 to 1.25, starting inside the pole, so the lamp head hangs out on
    // the +X side.
    b.box({0.6f, 5.95f, 0}, {1.3f, 0.1f, 0.12f});
    close_part(b, m, named("Metal"));
    b.set_color({1, 1, 1, 1});
    b.box({1.15f, 5.8f, 0}, {0.5f, 0.16f, 0.3f});
    close_part(b, m, plain(rgb(255, 240, 190)));
    // Must follow the close_part() just above: back() has to be the head's material, or the metal
    // pole would become unlit instead.
    m.materials.back().unlit = true;
}

void waterfall(MeshBuilder& b, Model& m) {
    // A 4 m wide sheet falling 8 m, towards -Z, with foam and rocks at its foot.
    b.set_color({1, 1, 1, 1});
    Vec3 top_l{-2, 8, 0.6f}, top_r{2, 8, 0.6f}, mid_l{-2.1f, 4, 0.15f}, mid_r{2.1f, 4, 0.15f};
    Vec3 bot_l{-2.2f, 0, 0}, bot_r{2.2f, 0, 0};
    for (float side : {-1.0f, 1.0f}) {
        // Both faces: the sheet is seen from the road at any angle.
        b.quad(bot_l, bot_r, mid_r, mid_l, {0, 0, side}, {0, 0}, {1, 0.5f});
        // The lower quad ends at texture height 0.5 and this one starts there, so the water
        // pattern runs on across the fold at y = 4.
        b.quad(mid_l, mid_r, top_r, top_l, {0, 0, side}, {0, 0.5f}, {1, 1});
    }
    close_part(b, m, named("Waterfall"));
    b.set_color({1, 1, 1, 1});
    for (int i = 0; i < 5; ++i)
        b.ball({-2.0f + float(i), 0.15f, -0.3f}, {0.6f, 0.3f, 0.5f}, 0, 0.2f, std::uint32_t(60 + i));
    close_part(b, m, plain(rgb(236, 244, 250)));
    // The cliff it falls from, and boulders either side.
    b.set_color({1, 1, 1, 1});
    // The cliff's front comes to z = 0.6 before roughening (2.6 - 2.0), level with the top edge of
    // the sheet. The sheet leans forward to z = 0 at its foot, which keeps the water in front of
    // the rock.
    b.ball({0.0f, 4.2f, 2.6f}, {4.6f, 5.0f, 2.0f}, 1, 0.12f, 70);
    b.ball({-3.0f, 1.5f, 0.5f}, {1.1f, 1.8f, 1.0f}, 1, 0.2f, 71);
    b.ball({3.0f, 2.0f, 0.6f}, {1.2f, 2.2f, 1.0f}, 1, 0.2f, 72);
    b.ball({0.0f, 8.6f, 1.4f}, {3.2f, 0.8f, 1.4f}, 0, 0.2f, 73);
    close_part(b, m, named("Rock_Forest"));
}

void finish_gate(MeshBuilder& b, Model& m) {
    // Spans 14 m across X; the road runs through it along Z.
    for (int side = -1; side <= 1; side += 2) {
        float x = 7.0f * float(side);
        for (int k = 0; k < 6; ++k) {
            b.set_color(k & 1 ? rgb(240, 240, 240) : rgb(220, 40, 40));
            // Six one-metre blocks centred at 0.5 to 5.5 fill each post from the ground to 6 m,
            // red at the bottom and white at the top.
            b.box({x, 0.5f + float(k), 0}, {0.6f, 1.0f, 0.6f});
        }
    }
    close_part(b, m, plain({1, 1, 1, 1}));
    b.set_color({1, 1, 1, 1});
    // The banner is the 14 m span plus one post width, so it ends flush with the posts' outer
    // faces. Its lower edge is at 5.2 m, which is the headroom under the gate.
    b.box({0, 5.9f, 0}, {14.6f, 1.4f, 0.3f});
    close_part(b, m, named("Finish"));
}

void health_bar(MeshBuilder& b, Model& m, Vec3 s) {
    // Grows from its object's origin along +Z, so scaling z shortens it from the far end.
    b.set_color({1, 1, 1, 1});
    // s.x and s.y are factors on a 0.14 m thickness, while s.z is the length in metres. The centre
    // at half the length keeps the near end at z = 0.
    b.box({0, 0, s.z * 0.5f}, {0.14f * s.x, 0.14f * s.y, s.z});
    close_part(b, m, named("Glow_Red"));
}

// The tree of the world the sky shows.
void world_tree(MeshBuilder& b, Model& m, int variant, World w) {
    // The pine ignores the variant, so in the snow every variant gives the same tree, while the
    // desert alternates between two cacti.
    if (w == World::desert)
        cactus(b, m, variant);
    else if (w == World::snow)
        pine(b, m, true);
    else
        tree(b, m, variant, w);
}

using R = const MeshRequest&;

// Designated initialisers must keep the order in which the fields are declared, so build comes
// first, then detail, then blob_shadow. Lambdas that leave their request unnamed build the same
// mesh for every variant and world.
ENG_MESH_KINDS() {
    register_mesh_kind(
        "tree",
        {.build = [](auto& b, auto& m, R r) { tree(b, m, r.variant, r.world); }, .detail = true, .blob_shadow = true});
    register_mesh_kind("pine",
                       {.build = [](auto& b, auto& m, R) { pine(b, m, false); }, .detail = true, .blob_shadow = true});
    register_mesh_kind("snowy_pine",
                       {.build = [](auto& b, auto& m, R) { pine(b, m, true); }, .detail = true, .blob_shadow = true});
    register_mesh_kind(
        "cactus",
        {.build = [](auto& b, auto& m, R r) { cactus(b, m, r.variant); }, .detail = true, .blob_shadow = true});
    register_mesh_kind("rock",
                       {.build = [](auto& b, auto& m, R r) { rock(b, m, r.variant, r.world, false); }, .detail = true});
    register_mesh_kind("side_stone", {.build = [](auto& b, auto& m, R r) { rock(b, m, r.variant, r.world, true); }});
    register_mesh_kind("bush", {.build = [](auto& b, auto& m, R r) { bush(b, m, r.world); }, .detail = true});
    register_mesh_kind("fence", {.build = [](auto& b, auto& m, R) { fence(b, m); }});
    register_mesh_kind("lamp", {.build = [](auto& b, auto& m, R) { lamp(b, m); }});
    register_mesh_kind("waterfall", {.build = [](auto& b, auto& m, R) { waterfall(b, m); }});
    register_mesh_kind("world_tree", {.build = [](auto& b, auto& m, R r) { world_tree(b, m, r.variant, r.world); },
                                      .detail = true,
                                      .blob_shadow = true});
    register_mesh_kind("world_rock",
                       {.build = [](auto& b, auto& m, R r) { rock(b, m, r.variant, r.world, false); }, .detail = true});
    register_mesh_kind("finish_gate", {.build = [](auto& b, auto& m, R) { finish_gate(b, m); }});
    // The one builder here that reads r.size, and the one kind marked sized.
    register_mesh_kind("health_bar", {.build = [](auto& b, auto& m, R r) { health_bar(b, m, r.size); }, .sized = true});
}

}  // namespace
