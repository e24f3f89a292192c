#pragma once
// Shader sources of the 3D pass, without their version line (shader.hpp adds
// the one for GLSL 3.30 or GLSL ES 3.00).
namespace eng::shaders {

// Every face is flat (its own normal), so its light is worked out per vertex,
// and the face's last corner gives it to the whole face (flat): corners that
// faces share are shaded once. Only the shadow, the texture and the fog are
// looked up per pixel.
// Built in variants: SHADOWED (the shadow map's coordinates), UNLIT (no light)
// and SOME_UNLIT (the light switched per draw by u_unlit, for the see-through
// pass). A software rasteriser shades vertices on the calling thread, so every
// product that is the same for a whole draw is made once on the CPU: the model
// to eye and model to shadow map matrices, and the fog's scale.
inline constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model_view;    // model to eye: the camera at the origin
uniform mat4 u_proj;
uniform mat3 u_normal_matrix; // model to world, for normals
uniform mat4 u_shadow_model;  // model to the shadow map's texture space (an affine map)
uniform vec4 u_uv_transform;
uniform vec4 u_tint;
uniform int u_unlit;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec2 u_fog_range;     // where the fog starts, and 1 over its depth
#ifdef SHADOWED
flat out vec4 v_albedo;
flat out vec3 v_base;
flat out vec3 v_sun;
flat out float v_bias;
out vec3 v_shadow;
#else
// Without the shadow a face's whole light is one colour: fewer values per corner.
flat out vec4 v_lit;
#endif
out vec2 v_uv;
out float v_fog;

void light(inout vec3 base, inout vec3 sun, inout float lambert) {
    vec3 n = normalize(u_normal_matrix * a_normal);
    lambert = max(dot(n, u_to_sun), 0.0);
    base = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    sun = u_sun_color * lambert;
}

void main() {
    // Model matrices are affine: three rows are enough.
    vec3 eye = mat3(u_model_view) * a_position + u_model_view[3].xyz;
    gl_Position = u_proj * vec4(eye, 1.0);
    vec4 albedo = a_color * u_tint;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    vec3 base = vec3(1.0), sun = vec3(0.0);
    float lambert = 1.0;
#if defined(SOME_UNLIT)
    if (u_unlit == 0) light(base, sun, lambert);
#elif !defined(UNLIT)
    light(base, sun, lambert);
#endif
#ifdef SHADOWED
    v_albedo = albedo;
    v_base = base;
    v_sun = sun;
    v_shadow = mat3(u_shadow_model) * a_position + u_shadow_model[3].xyz;
    // The bias follows the face's slope, so it is the face's too.
    v_bias = 0.0015 + 0.004 * (1.0 - min(lambert, 1.0));
#else
    v_lit = vec4(albedo.rgb * (base + sun), albedo.a);
#endif
    // The fog is smooth over a face, so it is worked out per vertex too.
    float fog = clamp((length(eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
    v_fog = fog * fog * (3.0 - 2.0 * fog);
}
)";

// Built in variants (TEXTURED, SHADOWED): a software rasteriser runs every
// branch for every pixel, so a draw only pays for the lookups it needs. Opaque
// draws never discard, so the rasteriser can test depth before shading; the
// see-through ones (CUT_OUT) drop their empty texels.
inline constexpr const char* lit_fragment = R"(
#ifdef SHADOWED
flat in vec4 v_albedo;
flat in vec3 v_base;
flat in vec3 v_sun;
flat in float v_bias;
in vec3 v_shadow;
#else
flat in vec4 v_lit;
#endif
in vec2 v_uv;
in float v_fog;
uniform sampler2DArray u_texture;
uniform float u_layer;
uniform sampler2DShadow u_shadow_map;
uniform vec2 u_shadow_uv_scale;
uniform vec4 u_shadow_box;
uniform vec3 u_fog_color;
out vec4 o_color;

#ifdef SHADOWED
float sun_visibility() {
    vec2 p = v_shadow.xy;
    float z = v_shadow.z - v_bias;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || z >= 0.9985) return 1.0;
    // One tap: the map's linear filter compares four texels and blends them.
    float s = texture(u_shadow_map, vec3(p * u_shadow_uv_scale, z));
    // Fade out towards the edge of the shadowed box instead of ending in a line
    // (the map covers only the part of the box the casters take).
    vec2 box = p * u_shadow_box.xy + u_shadow_box.zw;
    vec2 edge = min(box, 1.0 - box);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s, fade);
}
#endif

void main() {
#ifdef SHADOWED
    vec4 albedo = v_albedo;
#else
    vec4 albedo = v_lit;
#endif
#ifdef TEXTURED
    albedo *= texture(u_texture, vec3(v_uv, u_layer));
#endif
#ifdef CUT_OUT
    if (albedo.a < 0.01) discard;
#endif
#ifdef SHADOWED
    vec3 color = albedo.rgb * (v_base + v_sun * sun_visibility());
#else
    vec3 color = albedo.rgb;
#endif
    o_color = vec4(mix(color, u_fog_color, v_fog), albedo.a);
}
)";

inline constexpr const char* depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_view_proj;
void main() { gl_Position = u_model_view_proj * vec4(a_position, 1.0); }
)";

inline constexpr const char* depth_fragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The sky is two triangles over the screen above the horizon (below it the sky
// is the fog's colour, which the frame is cleared to), worked out per pixel: the
// gradient, the glow around the sun, its disc, the haze, and the clouds from a
// baked tile of noise. A software rasteriser's calling thread pays for every
// tile of the screen each triangle is binned into (a grid of 160 cost it about
// 0.15 ms a frame), while the threads that fill have time to spare.
inline constexpr const char* sky_vertex = R"(
uniform mat4 u_inv_view_proj;
uniform float u_bottom;  // the lowest point of the horizon, in clip space
out vec3 v_dir;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vec2 c = corners[gl_VertexID];
    vec2 p = vec2(c.x * 2.0 - 1.0, mix(u_bottom, 1.0, c.y));
    // Points of the far plane lie on a line across the screen, so their
    // directions interpolate exactly.
    vec4 far_point = u_inv_view_proj * vec4(p, 1.0, 1.0);
    v_dir = far_point.xyz / far_point.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* sky_fragment = R"(
in vec3 v_dir;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_to_sun;
uniform vec3 u_sun_glow;
uniform vec3 u_cloud;
uniform float u_haze;
uniform float u_cloud_cover;
uniform float u_time;
uniform sampler2D u_clouds;
out vec4 o_color;

void main() {
    vec3 dir = normalize(v_dir);
    float up = max(dir.y, 0.0);
    float sun = max(dot(dir, u_to_sun), 0.0);
    // Powers of the sun's closeness by squaring: a general pow is a log and an exp.
    float s2 = sun * sun, s4 = s2 * s2, s6 = s4 * s2, s8 = s4 * s4, s10 = s8 * s2;
    float s128 = s8 * s8;
    s128 *= s128;
    s128 *= s128;
    s128 *= s128;
    float s256 = s128 * s128, s512 = s256 * s256;
    vec3 sky = mix(u_horizon, u_zenith, pow(up, 0.55)) + u_sun_glow * (s10 * 0.28 + s512 * s256 * s128 * s4 * 3.0);
    vec3 cloud = u_cloud * (0.82 + 0.18 * smoothstep(0.0, 0.6, up)) + u_sun_glow * s6 * 0.15;
    vec2 uv = dir.xz / (up + 0.12) * 1.4 + vec2(u_time * 0.004, 0.0);
    float c = smoothstep(1.0 - u_cloud_cover, 1.15 - u_cloud_cover * 0.6, texture(u_clouds, uv / 16.0).r);
    sky = mix(sky, cloud, c * smoothstep(0.0, 0.12, dir.y) * 0.9);
    // The horizon melts into the fog, so distant ground and sky meet softly.
    float haze = dir.y < 0.0 ? 1.0 : exp(-up / max(u_haze * 0.25, 0.01));
    o_color = vec4(mix(sky, u_fog_color, haze), 1.0);
}
)";

}  // namespace eng::shaders
