// Materials as scenes write them, and what the quality settings switch.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/mesh_renderer.hpp"

namespace {

// Parses the text and returns the codec's verdict: false means refused, with the reason in error.
// The tests reuse one material for several reads, so what an earlier read left in m is still there
// when the next one starts.
bool read(const char* json, eng::Material& m, std::string& error) {
    eng::ReadContext ctx;
    return eng::Codec<eng::Material>::read(eng::Json::parse(json), m, ctx, error);
}

}  // namespace

TEST(Material, ReadsNamesColoursAndObjects) {
    eng::Runtime rt;
    eng::Material m;
    std::string error;
    ASSERT_TRUE(read(R"("Rock_Desert")", m, error));
    EXPECT_EQ(m.name, "Rock_Desert");
    ASSERT_TRUE(read(R"("#ff8000")", m, error));
    // Hex 80 is 128, and 128 / 255 is about 0.502. The tolerance is smaller than one step of 1 /
    // 255, so 127 or 129 would fail.
    EXPECT_NEAR(m.color.g, 128 / 255.0, 1e-3);
    EXPECT_TRUE(m.texture.empty());
    ASSERT_TRUE(read(R"({"name": "Water", "offset": [0, 2.5], "tiling": [1, 4], "unlit": true})", m, error));
    EXPECT_EQ(m.texture, "water") << "the library entry is the base";
    EXPECT_EQ(m.main_texture_offset(), (eng::Vec2{0, 2.5f}));
    EXPECT_TRUE(m.unlit);
    EXPECT_TRUE(m.transparent());
    eng::Material again;
    // The dumped string is a temporary, but it lives until the whole statement ends, so the
    // pointer stays good while read parses it.
    ASSERT_TRUE(read(eng::Codec<eng::Material>::write(m).dump().c_str(), again, error));
    EXPECT_EQ(again, m) << "what is written reads back the same";
}

TEST(Material, BadInputIsRefusedOrLogged) {
    eng::Runtime rt;
    eng::Material m;
    std::string error;
    EXPECT_FALSE(read(R"({"colour": [1, 0, 0]})", m, error));
    // The message has to name the key that was not understood, so that whoever wrote the scene can
    // find it.
    EXPECT_NE(error.find("colour"), std::string::npos);
    // An offset needs both numbers; one alone is refused, not filled up with a zero.
    EXPECT_FALSE(read(R"({"offset": [1]})", m, error));
    EXPECT_FALSE(read("12", m, error));
    // A misspelt name costs a grey object and a log line, not the scene.
    ASSERT_TRUE(read(R"("Rock_Dessert")", m, error));
    EXPECT_EQ(m.color, eng::find_material("Default")->color);
    EXPECT_TRUE(eng::Log::contains("unknown material 'Rock_Dessert'"));
}

TEST(Material, RendererMaterialIsTheObjectsOwnCopyOfTheKindsLook) {
    eng::Runtime rt;
    auto* fall = eng::GameObject::create("Fall")->add_component<eng::MeshRenderer>();
    fall->mesh = "waterfall";
    // The mesh kind is set before this call because the look is taken from it. The reference is
    // kept and changed below, and the later call must give back that same entry, not a new copy.
    eng::Material& own = fall->material();
    EXPECT_EQ(own.texture, "waterfall");
    own.set_main_texture_offset({0, 3});
    EXPECT_EQ(fall->materials.size(), 1u);
    EXPECT_EQ(fall->material().texture_offset.y, 3);
}

// Out of range settings are pulled to the nearest end. Level 5 acts as 3 and level -3 as 0; a
// vsync of 7 gives a swap interval of 2; 16 samples with a limit of 4 give 4, and a limit of 0
// gives none whatever was asked for.
TEST(Quality, LevelsVsyncAndAntiAliasingMapToEffects) {
    struct Case {
        int level, vsync, aa, max_samples;
        bool shadows, blobs;
        float distance;
        int samples, swap;
    } cases[] = {
        {0, 0, 0, 8, false, false, 0.6f, 0, 0},  {1, 0, 0, 8, false, true, 0.8f, 0, 0},  // the game's low and medium
        {2, 0, 1, 8, true, false, 1.0f, 2, 0},  // the game's high: anti-aliasing 1
        {3, 1, 4, 8, true, false, 1.0f, 4, 1},   {5, 2, 16, 4, true, false, 1.0f, 4, 2},
        {-3, 7, 4, 0, false, false, 0.6f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        eng::DisplaySettings s;
        s.quality_level = c.level;
        s.vsync_count = c.vsync;
        s.anti_aliasing = c.aa;
        eng::QualityEffects q = eng::quality_effects(s, c.max_samples);
        EXPECT_EQ(q.shadow_map_size > 0, c.shadows);
        EXPECT_EQ(q.blob_shadows, c.blobs);
        EXPECT_FLOAT_EQ(q.draw_distance, c.distance);
        EXPECT_EQ(q.msaa_samples, c.samples);
        EXPECT_EQ(q.swap_interval, c.swap);
    }
}

TEST(Quality, PropThinningIsStableAndNearTheDensity) {
    int kept = 0;
    for (std::uint64_t id = 0; id < 4000; ++id) {
        bool k = eng::keep_prop(id, 0.4f);
        EXPECT_EQ(k, eng::keep_prop(id, 0.4f));
        if (k) {
            EXPECT_TRUE(eng::keep_prop(id, 0.7f)) << "a denser level keeps what a sparser one kept";
        }
        kept += k;
    }
    // Of 4000 ids about 1600 should stay at density 0.4; the tolerance lets the count run from
    // 1400 to 1800.
    EXPECT_NEAR(kept / 4000.0, 0.4, 0.05);
    EXPECT_TRUE(eng::keep_prop(7, 1.0f));
    EXPECT_FALSE(eng::keep_prop(7, 0.0f));
}
