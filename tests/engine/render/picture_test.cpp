// Pictures drawn offscreen (Mesa's software rasteriser, no display), checked by
// regions: the sky, the road, and UI elements where their rect transforms put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/ui/rect_transform.hpp"

namespace {

// Channel means from 0 to 255, kept as signed ints so that the tests can subtract them without
// wrapping round.
struct Rgb {
    int r, g, b;
};

// Takes the mean of each channel over the pixels of area, with row 0 at the top. The edges are cut
// to whole pixels and the far ones are left out: {70, 2, 20, 4} covers columns 70 to 89 and rows 2
// to 5. The area has to lie inside the image, since the index is not checked. An area without
// pixels gives black.
Rgb average(const eng::PixelImage& img, eng::Rect area) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = int(area.y); y < int(area.y + area.height); ++y)
        for (int x = int(area.x); x < int(area.x + area.width); ++x) {
            const std::uint8_t* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
            r += p[0], g += p[1], b += p[2], ++n;
        }
    return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{0, 0, 0};
}

// The middle part of a rectangle, clear of its smoothed edges.
eng::Rect inner(eng::Rect r, float from = 0.2f, float to = 0.8f) {
    // From and to are fractions of the width; the height is fixed to the middle 40 %. A rectangle
    // 100 wide and 20 high at the origin gives columns 20 to 80 and rows 6 to 14 by default.
    return {r.x + r.width * from, r.y + r.height * 0.3f, r.width * (to - from), r.height * 0.4f};
}

// Makes the fixture the only scene in the build list and loads it as scene 0. The loader holds its
// own copy of the file name, because the runtime keeps the loader after this function has
// returned. The result is false when the scene does not load.
bool load_fixture(eng::Runtime& rt, const std::string& file) {
    rt.set_build_list({{"fixture", "", [file](eng::Scene& s, std::string& error) {
                            std::ifstream in(std::string(BIKERACE_SOURCE_DIR "/tests/fixtures/render/") + file);
                            return eng::load_scene_json(eng::Json::parse(in), file, s, error);
                        }}});
    return rt.load_scene_now(0);
}

void keep(const eng::PixelImage& img, const std::string& name) {
    // BIKERACE_KEEP_PICTURES=dir keeps what the tests drew, for a look.
    if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES")) {
        // A failed write is ignored on purpose: the pictures are only for looking at and must not
        // decide a test.
        std::string e;
        eng::write_png(std::string(dir) + "/" + name + ".png", img, e);
    }
}

// Gives the element's rectangle in pixels of a w by h screen, the same top-left coordinates that
// average takes. The path must name an object with a RectTransform, as the results of both lookups
// are used at once.
eng::Rect ui_rect(const char* path, int w, int h) {
    return eng::GameObject::find(path)->get_component<eng::RectTransform>()->screen_rect({float(w), float(h)});
}

}  // namespace

// No GL here (a machine without Mesa) is a skip with the reason, not a failure.
#define RENDER_OR_SKIP(rt, w, h, img) \
    eng::PixelImage img; \
    { \
        std::string why; \
        if (!eng::render_to_image(rt, w, h, img, why)) GTEST_SKIP() << "cannot draw offscreen: " << why; \
    }

// GoogleTest builds a new fixture object for each test, so each one starts with its own runtime
// and a freshly loaded scene, and settings or pointer state changed by one test do not reach the
// next.
class Showcase : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can count on the
        // scene's objects being there.
        ASSERT_TRUE(load_fixture(rt, "showcase.json"));
        eng::RenderSettings::set_skybox("Sky_Forest");
        eng::RenderSettings::set_fog_color({0.72f, 0.82f, 0.9f, 1});
        rt.frames(2, 1.0 / 60);
    }
    eng::Runtime rt;
};

TEST_F(Showcase, SkyRoadAndTheHealthBarWhereItsRectPutsIt) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{640, 360}}) {
        SCOPED_TRACE(w);
        RENDER_OR_SKIP(rt, w, h, img);
        keep(img, "showcase-" + std::to_string(w));
        // The regions are written for a 1280 wide picture and scaled by k. At 640 k is 0.5, so the
        // bar's 412 pixels become 206.
        float k = float(w) / 1280;
        Rgb sky = average(img, {600 * k, 95 * k, 80 * k, 20 * k});
        EXPECT_GT(sky.b, sky.r + 25) << "blue sky";
        EXPECT_GT(sky.b, 150);
        Rgb road = average(img, {300 * k, 590 * k, 60 * k, 30 * k});
        EXPECT_LT(std::abs(road.r - road.g), 15) << "grey asphalt";
        EXPECT_LT(std::abs(road.g - road.b), 20);
        EXPECT_GT(road.r, 60);
        EXPECT_LT(road.r, 170);

        eng::Rect bar = ui_rect("/Canvas/TopBar/HealthBar", w, h);
        EXPECT_NEAR(bar.width, 412 * k, 1);
        // The fill ends at 0.7 of the width. Sampling 0.1 to 0.6 and then 0.78 to 0.95 stays clear
        // of that edge on both sides, so smoothing there cannot tip either average.
        Rgb filled = average(img, inner(bar, 0.1f, 0.6f));
        EXPECT_GT(filled.g, filled.r + 80) << "green up to the fill amount (0.7)";
        Rgb empty = average(img, inner(bar, 0.78f, 0.95f));
        EXPECT_LT(empty.g, 60) << "dark past it";
        Rgb above = average(img, {bar.x + bar.width * 0.3f, bar.y - 12 * k, bar.width * 0.2f, 4 * k});
        EXPECT_LT(above.g, 100) << "nothing green above the bar";
    }
}

TEST_F(Showcase, RadialFillStarsTextAndPressedButton) {
    RENDER_OR_SKIP(rt, 1280, 720, before);
    // The timer ring fills 65% clockwise from the top: 3 o'clock is lit, 9 o'clock is not.
    eng::Rect ring = ui_rect("/Canvas/Timer/Fill", 1280, 720);
    // Six pixels in from the rim lands on the ring's band. Going clockwise from the top, 65 % is
    // 234 degrees, so 3 o'clock at 90 is inside the fill and 9 o'clock at 270 is outside.
    float cx = ring.x + ring.width / 2, cy = ring.y + ring.height / 2, r = ring.width / 2 - 6;
    Rgb east = average(before, {cx + r - 3, cy - 3, 6, 6});
    Rgb west = average(before, {cx - r - 3, cy - 3, 6, 6});
    EXPECT_GT(east.r, 200);
    EXPECT_GT(east.g, 150);
    EXPECT_LT(west.r, 120);
    Rgb star = average(before, inner(ui_rect("/Canvas/TopBar/Stars/Star1", 1280, 720), 0.4f, 0.6f));
    EXPECT_GT(star.r, 200);
    EXPECT_LT(star.b, 100) << "gold star";
    // White digits in the timer's middle.
    eng::Rect digits = inner(ui_rect("/Canvas/Timer/Seconds", 1280, 720), 0.3f, 0.7f);
    // Counts bright pixels instead of averaging, because thin digits cover only part of the area
    // and a mean would be mostly background. The red channel alone is looked at.
    int white = 0;
    for (int y = int(digits.y); y < int(digits.y + digits.height); ++y)
        for (int x = int(digits.x); x < int(digits.x + digits.width); ++x)
            white += before.rgba[std::size_t((y * 1280 + x) * 4)] > 230;
    EXPECT_GT(white, 30);

    eng::Rect pause = ui_rect("/Canvas/TopBar/Pause", 1280, 720);
    // Despite its name this point is a fifth in from the left and 30 % down. The pointer is
    // pressed here, and the same 4 by 4 patch is compared before and after.
    eng::Vec2 centre{pause.x + pause.width * 0.2f, pause.y + pause.height * 0.3f};
    rt.input().set_pointer(centre, true);
    // The press is only input until a frame has run; without this step the second picture would be
    // drawn before the button could react.
    rt.frame(1.0 / 60);
    RENDER_OR_SKIP(rt, 1280, 720, pressed);
    Rgb up = average(before, {centre.x - 2, centre.y - 2, 4, 4});
    Rgb down = average(pressed, {centre.x - 2, centre.y - 2, 4, 4});
    EXPECT_LT(down.r, up.r - 20) << "a pressed button is drawn darker";
}

TEST_F(Showcase, QualityLevelsLookDifferent) {
    // No runtime frame runs between the two pictures, so the scene stands still and the
    // differences come from the display settings.
    rt.display().quality_level = 1;
    RENDER_OR_SKIP(rt, 640, 360, low);
    rt.display().quality_level = 3;
    rt.display().anti_aliasing = 4;
    RENDER_OR_SKIP(rt, 640, 360, high);
    keep(low, "quality-1");
    keep(high, "quality-3");
    int differ = 0;
    // Looks at the red byte of each pixel. The bytes widen to int before the subtraction, so a
    // negative difference is fine. The 2000 asked for below is just under 1 % of the 230400
    // pixels.
    for (std::size_t i = 0; i < low.rgba.size(); i += 4) differ += std::abs(low.rgba[i] - high.rgba[i]) > 24;
    EXPECT_GT(differ, 2000) << "shadows, props and the draw distance change";
}

namespace {

// A camera looking along +Z over flat nothing, and one red box ahead.
void red_box_at(eng::Runtime&, float distance, float far_clip) {
    // Other tests look these two objects up by the names Camera and Box, so the names have to stay
    // as they are.
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->far_clip = far_clip;
    cam->transform().set_position({0, 2, 0});
    auto* box = eng::GameObject::create("Box")->add_component<eng::MeshRenderer>();
    box->mesh = "box";
    // Large enough to cover the 20 by 20 pixel patch in the middle of the picture at each distance
    // where the tests expect to see red.
    box->size = {30, 30, 2};
    box->materials = {eng::Material{}};
    box->materials[0].color = {1, 0, 0, 1};
    box->transform().set_position({0, 2, distance});
}

}  // namespace

TEST(Picture, FarClipAndFogHideWhatIsTooFar) {
    struct Case {
        float distance, far_clip;
        bool red;
    } cases[] = {{40, 200, true}, {150, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        eng::Runtime rt;
        eng::RenderSettings::set_fog_color({0.5f, 0.5f, 0.5f, 1});
        red_box_at(rt, c.distance, c.far_clip);
        RENDER_OR_SKIP(rt, 320, 180, img);
        Rgb mid = average(img, {150, 80, 20, 20});
        // One comparison serves both cases: at 40 m inside a clip of 200 the patch must be red,
        // and at 150 m beyond a clip of 100 it must not be.
        EXPECT_EQ(mid.r > mid.g + 80, c.red);
    }
    // Just inside the far clip the fog has all but swallowed the box.
    eng::Runtime rt;
    eng::RenderSettings::set_fog_color({0.5f, 0.5f, 0.5f, 1});
    red_box_at(rt, 95, 100);
    RENDER_OR_SKIP(rt, 320, 180, img);
    Rgb mid = average(img, {150, 80, 20, 20});
    // Fog of 0.5 is about 128 in a byte. A red box still showing through would lift red and lower
    // green, so both have to be near 128.
    EXPECT_NEAR(mid.r, 128, 12);
    EXPECT_NEAR(mid.g, 128, 12);
}

TEST(Picture, WhatTheFogHasAllButSwallowedIsNotDrawn) {
    // Far clip 100: the fog has 98 % of a thing from about 92 m on.
    for (float distance : {88.0f, 96.0f}) {
        SCOPED_TRACE(distance);
        eng::Runtime rt;
        red_box_at(rt, distance, 100);
        // Cut down from 30 m so that the whole box sits at the distance being tested: at 88 it
        // reaches from 87.5 to 88.5.
        eng::GameObject::find("Box")->get_component<eng::MeshRenderer>()->size = {1, 1, 1};
        eng::PixelImage img;
        std::string why;
        if (!eng::render_to_image(rt, 320, 180, img, why)) GTEST_SKIP() << why;
        // The box is the only mesh in the scene, so the triangle count tells whether it was drawn.
        // At 88 it must be above 0, and at 96 it must be 0.
        EXPECT_EQ(rt.service<eng::FrameRenderer>().stats().triangles > 0, distance < 90);
    }
}

TEST(Picture, DrawsOfOneShaderGoTogetherAndEachKeepsItsLook) {
    // Plain, textured and unlit boxes in a row going away, their kinds mixed:
    // near to far alone would change shader at nearly every draw.
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->transform().set_position({0, 2, 0});
    // One letter a box: p plain, t textured, u unlit. No two neighbours are alike, so drawing in
    // row order would need a shader switch for each of the eight boxes.
    const char* kinds = "ptuptupt";
    for (int n = 0; kinds[n]; ++n) {
        auto* box = eng::GameObject::create("Box")->add_component<eng::MeshRenderer>();
        box->mesh = "box";
        box->size = {1.5f, 1.5f, 1.5f};
        box->materials = {eng::Material{}};
        box->materials[0].color = {0.9f, 0.2f, 0.2f, 1};
        if (kinds[n] == 't') box->materials[0].texture = "checker";
        box->materials[0].unlit = kinds[n] == 'u';
        // Each box is 2 m further right and 1 m further away than the last. With boxes 1.5 m wide
        // that leaves the front of each one in view, which the pixel checks below rely on.
        box->transform().set_position({-7 + 2.0f * float(n), 2, 10 + float(n)});
    }
    RENDER_OR_SKIP(rt, 320, 180, img);
    const eng::RenderStats& stats = rt.service<eng::FrameRenderer>().stats();
    // One switch for each kind, the first one of the frame included. Adding a fourth kind to the
    // row would change this number.
    EXPECT_EQ(stats.shader_switches, 3);
    // Each box still shows its own kind: the checker's dark squares, the flat
    // colour of the unlit one, lit red for the plain ones.
    const eng::ViewSetup& view = rt.service<eng::FrameRenderer>().scene().view();
    for (int n = 0; kinds[n]; ++n) {
        SCOPED_TRACE(n);
        // Aims at the middle of the front face, which is half of 1.5 m nearer than the box's
        // centre. The result runs from -1 to 1 with y upwards, while image rows count down from
        // the top, so y is flipped on the next line.
        eng::Vec3 ndc = view.view_proj.project({-7 + 2.0f * float(n), 2, 10 + float(n) - 0.75f});
        int x = int((ndc.x * 0.5f + 0.5f) * 320), y = int((0.5f - ndc.y * 0.5f) * 180);
        // The spread of red over a 7 by 7 patch tells the kinds apart: the checker has light and
        // dark squares within it, while a plain or unlit face hardly varies.
        float lo = 255, hi = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const std::uint8_t* p = &img.rgba[std::size_t(((y + dy) * 320 + x + dx) * 4)];
                lo = std::min(lo, float(p[0])), hi = std::max(hi, float(p[0]));
                EXPECT_GT(p[0], p[1] + 10) << "red, not the sky or the fog";
            }
        if (kinds[n] == 't') {
            EXPECT_GT(hi - lo, 60) << "the checker shows";
        } else {
            EXPECT_LT(hi - lo, 20) << "one flat colour";
        }
        if (kinds[n] == 'u') {
            EXPECT_NEAR(hi, 0.9f * 255, 12) << "unlit: the colour itself";
        }
    }
}

namespace {

// Stands in for a chase camera kit: a rig with its own lens fields.
struct LensRig : eng::Component {
    float field_of_view = 60;
    float far_clip = 1000;
};
// The rig type is private to this test, so the renderer can only get at its lens through the
// registered field names. Renaming a field would hide it from the renderer.
ENG_REGISTER(LensRig) {
    REG_FIELD(field_of_view);
    REG_FIELD(far_clip);
}

}  // namespace

TEST(Picture, ACameraRigsLensWinsAndARigAloneIsACamera) {
    for (bool with_camera : {true, false}) {
        SCOPED_TRACE(with_camera);
        eng::Runtime rt;
        // The camera's own far clip stays at 1000 throughout, so when the box at 60 m vanishes
        // later, only the rig's clip of 40 can have done it.
        red_box_at(rt, 60, 1000);
        eng::GameObject* eye = eng::GameObject::find("Camera");
        // Without the Camera component the rig is the only thing left that can supply a view.
        if (!with_camera) eng::destroy(eye->get_component<eng::Camera>());
        auto* rig = eye->add_component<LensRig>();
        rt.frame(1.0 / 60);
        RENDER_OR_SKIP(rt, 320, 180, near);
        EXPECT_GT(average(near, {150, 80, 20, 20}).r, 200);
        rig->far_clip = 40;
        RENDER_OR_SKIP(rt, 320, 180, cut);
        Rgb mid = average(cut, {150, 80, 20, 20});
        EXPECT_LT(mid.r, mid.g + 40) << "beyond the rig's far clip";
    }
}

TEST(Picture, EachWorldHasItsSky) {
    struct Case {
        const char* sky;
        bool warm, pale;
    } cases[] = {{"Sky_Forest", false, false}, {"Sky_Desert", true, false}, {"Sky_Snow", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        eng::Runtime rt;
        auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
        // Looking 8 degrees up puts the horizon below the middle row 45, so rows 32 to 43, sampled
        // below, hold the low sky and not the fog colour.
        cam->transform().set_euler_angles({-8, 0, 0});
        eng::RenderSettings::set_skybox(c.sky);
        eng::RenderSettings::set_fog_color({0.8f, 0.8f, 0.8f, 1});
        RENDER_OR_SKIP(rt, 160, 90, img);
        keep(img, c.sky);
        Rgb low = average(img, {10, 32, 140, 12});  // a little above the horizon
        Rgb high = average(img, {10, 2, 140, 10});
        // Compared with the flag in both directions: the desert must have more red than blue low
        // down, and the other two skies must not.
        EXPECT_EQ(low.r > low.b, c.warm) << low.r << " " << low.b;
        EXPECT_EQ(high.r > 150 && high.g > 160, c.pale);
        EXPECT_GT(high.b, high.r) << "blue up high";
    }
}

TEST(Picture, ScrollingTextureOffsetMovesThePattern) {
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->transform().set_position({0, 0, -5});
    auto* wall = eng::GameObject::create("Wall")->add_component<eng::MeshRenderer>();
    wall->mesh = "quad";
    wall->size = {8, 8, 1};
    eng::Material& m = wall->material();
    m.texture = "stripes";  // four stripes across a tile
    m.unlit = true;
    RENDER_OR_SKIP(rt, 200, 200, a);
    // A quarter of a tile is one stripe. Half a tile would bring the same shade back to the patch
    // and the test would see no change.
    m.set_main_texture_offset({0.25f, 0});
    RENDER_OR_SKIP(rt, 200, 200, b);
    Rgb before = average(a, {110, 95, 10, 10}), after = average(b, {110, 95, 10, 10});
    EXPECT_GT(std::abs(before.r - after.r), 120) << "a stripe along: dark became light or the other way";
}

TEST(Picture, ScreenshotWritesAPngAndRefusesBadSizes) {
    eng::Runtime rt;
    eng::GameObject::create("Camera")->add_component<eng::Camera>();
    std::string file = testing::TempDir() + "/shots/one.png", error;
    // Clears away the file of an earlier run, so the signature read below can only come from this
    // one. The shots folder is not made here; the screenshot call has to see to that.
    std::remove(file.c_str());
    eng::PixelImage probe;
    // A small drawing first tells a machine that cannot draw, which is a skip, from a screenshot
    // that fails, which is an error.
    if (!eng::render_to_image(rt, 8, 8, probe, error)) GTEST_SKIP() << error;
    ASSERT_TRUE(eng::render_screenshot(rt, file, 64, 32, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with one non-text byte and then the letters P, N and G, hence the step
    // past the first byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_FALSE(eng::render_screenshot(rt, file, 0, 32, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    // Linux does not let folders or files be created in /proc, so the write has to fail and be
    // reported.
    EXPECT_FALSE(eng::render_screenshot(rt, "/proc/nope/x.png", 16, 16, error));
}

TEST(Picture, TheSixBikesShowInTheirOwnColours) {
    eng::Runtime rt;
    ASSERT_TRUE(load_fixture(rt, "gallery.json"));
    eng::RenderSettings::set_skybox("Sky_Forest");
    RENDER_OR_SKIP(rt, 1280, 720, img);
    keep(img, "gallery");
    const eng::Mat4& view_proj = rt.service<eng::FrameRenderer>().scene().view().view_proj;
    std::vector<eng::Color> paints;
    std::vector<Rgb> seen;
    for (int i = 0; i < 6; ++i) {
        eng::Model m;
        // Builds each bike a second time, outside the scene, to learn its paint colour and where
        // its painted vertices are. The index i must pick the same look as the object named Bike i
        // in the fixture.
        ASSERT_TRUE(eng::build_model("bike", i, {1, 1, 1}, eng::World::forest, m));
        paints.push_back(m.materials[0].color);
        // The middle of the paint ahead of the rider, seen on screen.
        eng::Vec3 sum{};
        int n = 0;
        const eng::MeshPart& paint = m.mesh.parts[0];
        for (std::uint32_t v = 0; v < paint.count; ++v)
            if (eng::Vec3 p = m.mesh.vertices[paint.first + v].position; p.z > 0.15f) sum += p, ++n;
        // Guards the division by n below, in case no painted vertex lies further forward than
        // 0.15.
        ASSERT_GT(n, 0);
        const eng::Transform& t = eng::GameObject::find("/Bikes/Bike " + std::to_string(i))->transform();
        // The mean point is in the bike's own space, so it goes through the object's transform
        // first and then through the view that was used for the picture.
        eng::Vec3 ndc = view_proj.project(t.transform_point(sum / float(n)));
        float x = (ndc.x + 1) * 0.5f * 1280, y = (1 - ndc.y) * 0.5f * 720;
        seen.push_back(average(img, {x - 3, y - 3, 6, 6}));
    }
    // Each bike's pixels are nearest its own paint (allowing for light and shade).
    for (int i = 0; i < 6; ++i) {
        int best = -1;
        float best_d = 1e9f;
        for (int j = 0; j < 6; ++j) {
            eng::Vec3 p{paints[std::size_t(j)].r * 255, paints[std::size_t(j)].g * 255, paints[std::size_t(j)].b * 255};
            eng::Vec3 s{float(seen[std::size_t(i)].r), float(seen[std::size_t(i)].g), float(seen[std::size_t(i)].b)};
            // The scale that brings paint p closest to the seen colour s, so that shade does not
            // count as a different colour. For p = (200, 0, 0) and s = (100, 10, 0) k is 0.5 and
            // the distance left is 10. The clamp keeps a paint from being stretched until it fits
            // anything, and the max avoids dividing by zero for black.
            float k = std::clamp(eng::dot(s, p) / std::max(eng::dot(p, p), 1.0f), 0.4f, 1.5f);
            float d = eng::length(s - p * k);
            if (d < best_d) best_d = d, best = j;
        }
        EXPECT_EQ(best, i) << "bike " << i << " shows " << seen[std::size_t(i)].r << "," << seen[std::size_t(i)].g
                           << "," << seen[std::size_t(i)].b;
    }
}

namespace {

// A crate with a blob shadow, as the vehicles and trees have at low quality. It
// is see-through to the last texel (so dropped), which leaves its blob in view.
const bool crate_kind =
    eng::register_mesh_kind("test_blob_crate", {.build =
                                                    [](eng::MeshBuilder& b, eng::Model& m, const eng::MeshRequest&) {
                                                        b.set_color({1, 1, 1, 1});
                                                        // Centred half its height up, so the crate stands on
                                                        // y = 0, which is where the ground's top lies.
                                                        b.box({0, 0.5f, 0}, {1.6f, 1, 4});
                                                        eng::models::close_part(b, m, eng::models::plain({1, 1, 1, 0}));
                                                    },
                                                .blob_shadow = true});

}  // namespace

TEST(Picture, BlobShadowsDarkenTheGroundUnderEachCasterInOneDraw) {
    ASSERT_TRUE(crate_kind);
    // Each call builds its own runtime, so the three draw counts differ only by the number of
    // crates. The stats are copied out before the runtime goes away.
    auto draw = [](int crates, eng::PixelImage& img, eng::RenderStats& stats, std::string& why) {
        eng::Runtime rt;
        // Level 1 is the one that uses blob shadows; from level 2 up shadow maps take over and
        // there would be no blobs to count.
        rt.display().quality_level = 1;
        auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
        cam->transform().set_position({0, 14, 0});
        // Looks straight down. The up direction must not be parallel to the view, so +Z is given
        // in place of the usual +Y.
        cam->transform().set_rotation(eng::Quat::look_rotation({0, -1, 0}, {0, 0, 1}));
        auto* ground = eng::GameObject::create("Ground")->add_component<eng::MeshRenderer>();
        ground->mesh = "box";
        ground->size = {80, 1, 80};
        ground->materials = {eng::Material{}};
        // The slab is 1 m thick, so lowering its centre by half puts its top at y = 0.
        ground->transform().set_position({0, -0.5f, 0});
        for (int i = 0; i < crates; ++i) {
            auto* crate = eng::GameObject::create("Crate")->add_component<eng::MeshRenderer>();
            crate->mesh = "test_blob_crate";
            crate->transform().set_position({i == 0 ? -5.0f : 5.0f, 0, 0});
        }
        rt.frame(1.0 / 60);
        bool ok = eng::render_to_image(rt, 320, 180, img, why);
        stats = rt.service<eng::FrameRenderer>().stats();
        return ok;
    };
    eng::PixelImage none, one, two;
    eng::RenderStats s0, s1, s2;
    std::string why;
    if (!draw(0, none, s0, why)) GTEST_SKIP() << "cannot draw offscreen: " << why;
    ASSERT_TRUE(draw(1, one, s1, why)) << why;
    ASSERT_TRUE(draw(2, two, s2, why)) << why;
    keep(two, "blob-shadows");
    // The first crate brings its own draw and the frame's blob draw; the second only its own.
    EXPECT_EQ(s2.draw_calls - s1.draw_calls, s1.draw_calls - s0.draw_calls - 1);
    // 5 m to each side of the middle (about 56 px at 14 m up), the ground under
    // a crate is darker than bare ground; the middle is bare.
    int bare = average(none, {150, 80, 20, 20}).g;
    EXPECT_NEAR(average(two, {155, 85, 10, 10}).g, bare, 4);
    for (int centre : {160 - 56, 160 + 56}) {
        SCOPED_TRACE(centre);
        EXPECT_LT(average(two, {float(centre - 3), 87, 6, 6}).g, bare - 30);
    }
}

TEST(Picture, TheSkyFillsTheScreenDownToTheHorizonAndTheFogColourBelowIt) {
    // No ground: below the horizon only the fog colour the frame is cleared to.
    // Pitch (negative looks up) and roll in degrees.
    struct Case {
        float pitch, roll;
        bool sky_at_top, fog_at_bottom;
    } cases[] = {{0, 0, true, true}, {-50, 0, true, false}, {50, 0, false, true}, {0, 20, true, true}};
    // The fog colour 0.8 set below, as a byte: 0.8 * 255 = 204. The two have to be changed
    // together.
    const Rgb fog{204, 204, 204};
    auto is_fog = [&fog](Rgb c) { return std::abs(c.r - fog.r) + std::abs(c.g - fog.g) + std::abs(c.b - fog.b) <= 3; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.roll));
        eng::Runtime rt;
        auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
        cam->transform().set_euler_angles({c.pitch, 0, c.roll});
        eng::RenderSettings::set_skybox("Sky_Forest");
        eng::RenderSettings::set_fog_color({0.8f, 0.8f, 0.8f, 1});
        RENDER_OR_SKIP(rt, 160, 90, img);
        keep(img, "horizon");
        EXPECT_EQ(!is_fog(average(img, {70, 2, 20, 4})), c.sky_at_top);
        EXPECT_EQ(is_fog(average(img, {70, 84, 20, 4})), c.fog_at_bottom);
        // With no roll the horizon is level and there is no slope to measure.
        if (c.roll == 0) continue;
        // Tilted, the horizon meets the two sides at different heights; the sky
        // reaches down to it at both.
        int first_fog[2];
        for (int side = 0; side < 2; ++side) {
            const int x = side ? 156 : 2;
            // 90 is the picture's height and stands for no fog found yet; the scan from the top
            // stops as soon as a row replaces it. If neither side had fog the gap would be 0 and
            // the check below would fail.
            first_fog[side] = 90;
            for (int y = 0; y < 90 && first_fog[side] == 90; ++y)
                if (is_fog(average(img, {float(x), float(y), 2, 1}))) first_fog[side] = y;
        }
        // 80 px either side of the middle at 20 degrees: 58 px apart.
        EXPECT_NEAR(std::abs(first_fog[0] - first_fog[1]), 58, 8) << first_fog[0] << " " << first_fog[1];
    }
}
