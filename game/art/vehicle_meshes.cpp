// The game's vehicles, registered as mesh kinds: the six bikes, the traffic
// cars, the truck and the ambulance. Forward is +Z, the origin sits on the ground between
// the wheels. The first mesh part is the paint (white in the vertex colours,
// so a material colour repaints it); the rest keeps its own colours.
#include <vector>

#include "engine/scene/mesh_library.hpp"

namespace {

using namespace eng;
using namespace eng::models;

namespace {

// One row of measurements per bike, in metres. The builder places nearly everything relative to
// the wheel radius, the two axles and the seat height, so changing a number here moves the
// connected parts along with it.
struct BikeStyle {
    Color paint, accent;
    float wheel_r, wheelbase, seat_y;
    enum Body { sport, dirt, cruiser, scooter, superbike, tourer } body;
};

// The row order is the variant numbering, so moving a row changes which bike a stored variant
// shows. Out-of-range variants wrap both ways: 6 gives row 0 and -1 gives row 5. The reference
// stays valid because the table is static.
const BikeStyle& bike_style(int variant) {
    static const BikeStyle styles[6] = {
        {rgb(214, 36, 40), rgb(30, 30, 34), 0.32f, 1.42f, 0.86f, BikeStyle::sport},
        {rgb(255, 128, 0), rgb(245, 245, 245), 0.36f, 1.46f, 0.98f, BikeStyle::dirt},
        {rgb(28, 28, 34), rgb(200, 204, 210), 0.33f, 1.7f, 0.7f, BikeStyle::cruiser},
        {rgb(120, 214, 190), rgb(250, 240, 220), 0.24f, 1.25f, 0.78f, BikeStyle::scooter},
        {rgb(30, 90, 220), rgb(255, 214, 0), 0.32f, 1.44f, 0.9f, BikeStyle::superbike},
        {rgb(60, 160, 70), rgb(240, 240, 240), 0.33f, 1.55f, 0.84f, BikeStyle::tourer},
    };
    return styles[(variant % 6 + 6) % 6];
}

const Color tyre = rgb(34, 34, 38);
const Color chrome = rgb(196, 200, 208);
const Color seat = rgb(40, 36, 34);

// Axles sit at height r, so the tyres touch y = 0 whatever the radius. The chrome hub is 0.04 m
// wider than the tyre and stands out 0.02 m on each side; at equal width the two faces would
// coincide.
void wheels(MeshBuilder& b, float r, float front_z, float rear_z, float width) {
    for (float z : {front_z, rear_z}) {
        b.set_color(tyre);
        b.wheel({0, r, z}, r, width, 12);
        b.set_color(chrome);
        b.wheel({0, r, z}, r * 0.55f, width + 0.04f, 8);
    }
}

// The box is built around the origin and the matrix rotates before it translates, so the box tilts
// about its own centre and stays at the given position. A positive pitch lowers the +Z end and a
// negative one raises it. The pop() is needed to keep the tilt off whatever is added next.
void slanted_box(MeshBuilder& b, Vec3 centre, Vec3 size, float pitch_deg) {
    b.push(Mat4::translation(centre) * Mat4::rotation(Quat::angle_axis(pitch_deg, {1, 0, 0})));
    b.box({0, 0, 0}, size);
    b.pop();
}

}  // namespace

// Builds exactly two parts: the painted bodywork, then everything with its own colours. The axles
// lie half a wheelbase either side of the origin. Outline points for prism() are (z, height)
// pairs, extruded across X to the given width.
void bike(MeshBuilder& b, Model& m, int variant) {
    const BikeStyle& s = bike_style(variant);
    float r = s.wheel_r, fz = s.wheelbase * 0.5f, rz = -s.wheelbase * 0.5f;
    float y = s.seat_y;
    // Paint.
    b.set_color({1, 1, 1, 1});
    switch (s.body) {
        case BikeStyle::sport:
        case BikeStyle::superbike: {
            // Tank and fairing in one outline, nose low and forward.
            std::vector<Vec2> body = {{rz + 0.35f, y - 0.1f},  {rz + 0.9f, y - 0.3f},   {fz - 0.05f, r + 0.25f},
                                      {fz + 0.12f, r + 0.55f}, {fz - 0.05f, y + 0.22f}, {0.15f, y + 0.12f},
                                      {-0.2f, y - 0.02f}};
            // Sport and superbike share this outline and differ in width here; their other
            // differences come from the style row.
            b.prism(body, 0, s.body == BikeStyle::superbike ? 0.42f : 0.36f);
            b.prism({{rz - 0.1f, y + 0.05f}, {rz + 0.4f, y - 0.12f}, {rz + 0.5f, y + 0.02f}, {rz, y + 0.18f}}, 0,
                    0.26f);
            break;
        }
        case BikeStyle::dirt:
            b.prism({{-0.3f, y - 0.05f}, {0.05f, y - 0.28f}, {0.45f, y - 0.18f}, {0.4f, y + 0.08f}, {-0.25f, y + 0.1f}},
                    0, 0.3f);
            // The front mudguard sits 0.05 m above the tyre's top at 2r and tips its nose up. The
            // rear one has the opposite pitch, so its tail end rises.
            slanted_box(b, {0, r * 2 + 0.05f, fz + 0.05f}, {0.16f, 0.04f, 0.5f}, -12);
            slanted_box(b, {0, y + 0.05f, rz + 0.05f}, {0.2f, 0.04f, 0.7f}, 14);
            break;
        case BikeStyle::cruiser:
            b.prism({{-0.35f, y + 0.05f}, {0.0f, y - 0.1f}, {0.45f, y - 0.05f}, {0.5f, y + 0.16f}, {-0.1f, y + 0.22f}},
                    0, 0.34f);
            b.box({0, r + 0.12f, rz}, {0.3f, 0.08f, 0.7f});
            break;
        case BikeStyle::scooter:
            // The step-through shield and the rounded rear body.
            b.prism({{fz - 0.3f, r + 0.05f},
                     {fz - 0.05f, r + 0.2f},
                     {fz + 0.02f, y + 0.45f},
                     {fz - 0.2f, y + 0.5f},
                     {fz - 0.38f, r + 0.3f}},
                    0, 0.42f);
            b.prism(
                {{rz - 0.1f, r + 0.1f}, {0.1f, r + 0.05f}, {0.2f, y - 0.08f}, {rz + 0.15f, y}, {rz - 0.15f, y - 0.2f}},
                0, 0.44f);
            break;
        case BikeStyle::tourer:
            b.prism({{rz + 0.35f, y - 0.1f},
                     {fz - 0.1f, r + 0.25f},
                     {fz + 0.1f, r + 0.7f},
                     {fz - 0.1f, y + 0.42f},
                     {0.2f, y + 0.1f}},
                    0, 0.5f);
            b.box({0.34f, y - 0.18f, rz + 0.25f}, {0.22f, 0.36f, 0.5f});  // panniers
            b.box({-0.34f, y - 0.18f, rz + 0.25f}, {0.22f, 0.36f, 0.5f});
            break;
    }
    // Closes the paint part, so all painted shapes must come before this and all trim after it. A
    // coloured box added earlier would be tinted by the paint and change with every repaint.
    close_part(b, m, plain(s.paint));

    // Mechanics and trim.
    float wheel_w = s.body == BikeStyle::scooter ? 0.14f : (s.body == BikeStyle::cruiser ? 0.2f : 0.16f);
    wheels(b, r, fz, rz, wheel_w);
    b.set_color(chrome);
    // The cruiser gets high bars, 0.5 m above the seat instead of 0.28 m. The fork length,
    // handlebar and headlight all follow from this height.
    float bar_y = s.body == BikeStyle::cruiser ? y + 0.5f : y + 0.28f;
    float fork_len = bar_y - r;
    // The fork is as long as the height from axle to bar, centred halfway up, and leans its top
    // back by 18 degrees. For the sport bike bar_y is 1.14 and fork_len 0.82, so the centre is at
    // y = 0.73, z = 0.59. The lower end then falls at about z = 0.72, beside the axle at 0.71, and
    // the upper end at about 0.46, close to the handlebar at 0.43.
    slanted_box(b, {0.1f, r + fork_len * 0.5f, fz - 0.12f}, {0.05f, fork_len, 0.06f}, -18);
    slanted_box(b, {-0.1f, r + fork_len * 0.5f, fz - 0.12f}, {0.05f, fork_len, 0.06f}, -18);
    b.box({0, bar_y, fz - 0.28f}, {s.body == BikeStyle::cruiser ? 0.9f : 0.7f, 0.05f, 0.05f});
    b.set_color(rgb(60, 60, 66));
    b.box({0, r + 0.28f, -0.05f}, {0.28f, 0.34f, 0.5f});  // engine block
    b.set_color(chrome);
    // Turning the cylinder by 80 degrees lays its upward axis almost flat along +Z. The exhaust
    // thus starts 0.25 m ahead of the rear axle and runs about 0.79 m forward, rising about 0.14
    // m.
    b.push(Mat4::translation({0.18f, r + 0.08f, rz + 0.25f}) * Mat4::rotation(Quat::angle_axis(80, {1, 0, 0})));
    b.cylinder({0, 0, 0}, 0.06f, 0.07f, 0.8f, 6, true);
    b.pop();
    b.set_color(seat);
    b.box({0, y + 0.04f, rz + 0.55f}, {0.3f, 0.08f, 0.55f});
    b.set_color(s.accent);
    b.box({0, r + 0.1f, rz + 0.1f}, {0.06f, 0.06f, 0.9f});  // swingarm
    b.set_color(rgb(255, 250, 210));
    b.box({0, bar_y - 0.12f, fz + 0.02f}, {0.16f, 0.1f, 0.06f});  // headlight
    b.set_color(rgb(230, 30, 30));
    b.box({0, y, rz - 0.14f}, {0.14f, 0.06f, 0.04f});  // tail light
    // White material, so the trim keeps the colours set above and repainting the first part leaves
    // it alone.
    close_part(b, m, plain({1, 1, 1, 1}));
}

namespace {

// The lamps are 0.04 m thick and centred on the z values given, so callers pass positions at or
// just beyond the bodywork; further in, the lamps would vanish inside it. The offsets are taken
// from half the width, which keeps both sides mirrored.
void car_lights(MeshBuilder& b, float half_w, float y, float front_z, float rear_z) {
    b.set_color(rgb(255, 250, 220));
    b.box({half_w - 0.25f, y, front_z}, {0.3f, 0.14f, 0.04f});
    b.box({-half_w + 0.25f, y, front_z}, {0.3f, 0.14f, 0.04f});
    b.set_color(rgb(220, 30, 30));
    b.box({half_w - 0.22f, y, rear_z}, {0.26f, 0.14f, 0.04f});
    b.box({-half_w + 0.22f, y, rear_z}, {0.26f, 0.14f, 0.04f});
}

// Adds a left and right wheel for each axle, so the list may have any length; the truck passes
// three. Wheel centres are 0.12 m inside the body's side, but half the tyre width is 0.13 m, so
// tyres stand 0.01 m proud and hubs 0.02 m. That is what makes them visible on bodies that have no
// wheel arches.
void car_wheels(MeshBuilder& b, float half_w, float r, const std::vector<float>& axles) {
    for (float z : axles)
        for (float x : {half_w - 0.12f, -half_w + 0.12f}) {
            b.set_color(tyre);
            b.wheel({x, r, z}, r, 0.26f, 10);
            b.set_color(chrome);
            b.wheel({x, r, z}, r * 0.55f, 0.28f, 6);
        }
}

}  // namespace

// The wrapped variant sets paint, size and cabin together: 0 is the 3.8 m hatch, 1 the 4.5 m
// sedan, 2 the wider 4.8 m van. All three share the lower body outline, whose points are measured
// from the two ends so that it stretches with the length.
void car(MeshBuilder& b, Model& m, int variant) {
    static const Color paints[3] = {rgb(250, 200, 40), rgb(40, 110, 200), rgb(236, 236, 230)};
    int v = (variant % 3 + 3) % 3;
    float w = v == 2 ? 1.9f : 1.76f, hw = w * 0.5f;
    float len = v == 0 ? 3.8f : (v == 1 ? 4.5f : 4.8f);
    float fz = len * 0.5f, rz = -len * 0.5f, r = 0.33f;
    b.set_color({1, 1, 1, 1});
    std::vector<Vec2> body = {{rz, 0.3f},         {fz, 0.3f},         {fz + 0.02f, 0.72f},
                              {fz - 0.9f, 0.92f}, {rz + 0.1f, 0.95f}, {rz - 0.02f, 0.7f}};
    b.prism(body, 0, w);
    // Cabin: a hatch slopes to the tail, a sedan keeps a boot, a van stays tall.
    std::vector<Vec2> cabin;
    if (v == 0)
        cabin = {{rz + 0.2f, 0.94f}, {fz - 1.0f, 0.92f}, {fz - 1.6f, 1.45f}, {rz + 0.35f, 1.45f}};
    else if (v == 1)
        cabin = {{rz + 0.9f, 0.94f}, {fz - 1.2f, 0.92f}, {fz - 1.9f, 1.42f}, {rz + 1.35f, 1.42f}};
    else
        cabin = {{rz + 0.1f, 0.94f}, {fz - 0.9f, 0.92f}, {fz - 1.3f, 1.9f}, {rz + 0.1f, 1.92f}};
    // The cabin is 0.08 m narrower than the body, leaving a small shoulder on each side. Its
    // outline is kept because the glass is derived from it.
    b.prism(cabin, 0, w - 0.08f);
    close_part(b, m, plain(paints[v]));

    // Windows as a slightly narrower, darker band inside the cabin outline.
    b.set_color(rgb(40, 60, 80));
    std::vector<Vec2> glass;
    // Points above 1 m drop by 0.06 and the rest rise to 1.0, which leaves a painted roof edge and
    // sill. For the hatch, roof points at 1.45 become 1.39 and the base points at 0.94 and 0.92
    // become 1.0.
    for (Vec2 p : cabin) glass.push_back({p.x, p.y > 1.0f ? p.y - 0.06f : 1.0f});
    // Moves each point 0.05 m towards the middle, judged by the sign of z. This works while a
    // cabin's front points lie ahead of the origin and its rear points behind it; a front pillar
    // at negative z would move the wrong way.
    for (Vec2& p : glass) p.x += (p.x > 0 ? -0.05f : 0.05f);
    // The glass is 0.04 m wider than the cabin, so it stands out 0.02 m on each side; otherwise
    // the painted cabin would hide it.
    b.prism(glass, 0, w - 0.04f);
    b.set_color(rgb(50, 50, 56));
    b.box({0, 0.36f, fz + 0.02f}, {w - 0.1f, 0.16f, 0.08f});  // bumpers
    b.box({0, 0.36f, rz - 0.02f}, {w - 0.1f, 0.16f, 0.08f});
    car_lights(b, hw, 0.62f, fz + 0.01f, rz - 0.01f);
    // Axles are 0.75 m in from each end, so the wheelbase grows with the length: 2.3 m for the
    // hatch and 3.3 m for the van.
    car_wheels(b, hw, r, {fz - 0.75f, rz + 0.75f});
    close_part(b, m, plain({1, 1, 1, 1}));
}

void truck(MeshBuilder& b, Model& m) {
    float w = 2.4f, hw = w * 0.5f, r = 0.5f;
    b.set_color({1, 1, 1, 1});
    b.prism({{3.1f, 0.9f}, {4.9f, 0.9f}, {5.0f, 2.1f}, {4.75f, 3.2f}, {3.1f, 3.3f}}, 0, w);  // cab
    // Only the cab is in the paint part, so a repaint leaves the trailer and its stripe alone.
    close_part(b, m, plain(rgb(200, 50, 40)));
    b.set_color(rgb(236, 236, 240));
    b.box({0, 2.35f, -1.4f}, {w + 0.1f, 2.9f, 8.6f});  // box trailer
    b.set_color(rgb(60, 120, 200));
    // The stripe is 0.04 m wider than the trailer, which shows it on both sides, and shorter, so
    // it stops before the trailer's ends.
    b.box({0, 2.1f, -1.4f}, {w + 0.14f, 0.35f, 8.0f});  // livery stripe
    b.set_color(rgb(50, 50, 56));
    b.box({0, 0.8f, 0.5f}, {1.2f, 0.3f, 11.0f});  // chassis
    b.set_color(rgb(40, 60, 80));
    b.box({0, 2.6f, 4.82f}, {w - 0.3f, 0.8f, 0.1f});  // windscreen
    car_lights(b, hw, 1.2f, 5.0f, -5.72f);
    car_wheels(b, hw, r, {4.0f, -3.6f, -4.8f});
    close_part(b, m, plain({1, 1, 1, 1}));
}

void ambulance(MeshBuilder& b, Model& m) {
    float w = 2.0f, hw = w * 0.5f, r = 0.38f;
    b.set_color({1, 1, 1, 1});
    b.prism({{1.5f, 0.4f}, {2.8f, 0.4f}, {2.85f, 1.1f}, {2.2f, 2.0f}, {1.5f, 2.1f}}, 0, w);
    // The rear body reaches from z = -3.4 to 1.5, exactly where the cab outline begins. Both
    // belong to the paint part.
    b.box({0, 1.4f, -0.95f}, {w, 2.1f, 4.9f});
    close_part(b, m, plain(rgb(250, 250, 250)));
    b.set_color(rgb(220, 30, 40));
    b.box({0, 1.1f, -0.9f}, {w + 0.04f, 0.3f, 4.8f});
    b.box({0, 1.9f, -0.9f}, {w + 0.04f, 0.5f, 0.5f});  // the cross, across
    // This bar is 0.01 m wider than the block it crosses, so their side faces don't lie in the
    // same plane.
    b.box({0, 1.9f, -0.9f}, {w + 0.05f, 0.16f, 1.4f});
    b.set_color(rgb(40, 60, 80));
    // Wider than the body by 0.02 m, so the one prism shows as a cab window on both sides.
    b.prism({{2.0f, 1.25f}, {2.45f, 1.25f}, {2.05f, 1.85f}, {1.8f, 1.85f}}, 0, w + 0.02f);
    b.set_color(rgb(40, 90, 255));
    b.box({0.5f, 2.55f, 1.35f}, {0.6f, 0.18f, 0.25f});
    b.set_color(rgb(255, 40, 40));
    b.box({-0.5f, 2.55f, 1.35f}, {0.6f, 0.18f, 0.25f});
    car_lights(b, hw, 0.7f, 2.86f, -3.41f);
    car_wheels(b, hw, r, {2.0f, -2.3f});
    close_part(b, m, plain({1, 1, 1, 1}));
}

using R = const MeshRequest&;

// Only the bike and the car read the variant; every truck is built alike, and so is every
// ambulance.
ENG_MESH_KINDS() {
    register_mesh_kind("bike", {.build = [](auto& b, auto& m, R r) { bike(b, m, r.variant); }, .blob_shadow = true});
    register_mesh_kind("car", {.build = [](auto& b, auto& m, R r) { car(b, m, r.variant); }, .blob_shadow = true});
    register_mesh_kind("truck", {.build = [](auto& b, auto& m, R) { truck(b, m); }, .blob_shadow = true});
    register_mesh_kind("ambulance", {.build = [](auto& b, auto& m, R) { ambulance(b, m); }, .blob_shadow = true});
}

}  // namespace
