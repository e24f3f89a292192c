#pragma once
// Shader sources of the 3D pass, without their version line (shader.hpp adds
// the one for GLSL 3.30 or GLSL ES 3.00).
namespace eng::shaders {

inline constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform mat4 u_shadow_matrix;
uniform vec4 u_uv_transform;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec4 v_shadow;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_color = a_color;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    v_shadow = u_shadow_matrix * world;
    gl_Position = u_view_proj * world;
}
)";

inline constexpr const char* lit_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec4 v_shadow;
uniform vec4 u_tint;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
uniform int u_unlit;
uniform int u_shadows;
uniform float u_shadow_texel;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_camera;
out vec4 o_color;

float sun_visibility(vec3 n) {
    if (u_shadows == 0) return 1.0;
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, u_to_sun), 0.0, 1.0);
    float ref = p.z - (0.0015 + 0.004 * slope);
    float d = u_shadow_texel * 0.75;
    float s = texture(u_shadow_map, vec3(p.xy + vec2(-d, -d), ref));
    s += texture(u_shadow_map, vec3(p.xy + vec2(d, -d), ref));
    s += texture(u_shadow_map, vec3(p.xy + vec2(-d, d), ref));
    s += texture(u_shadow_map, vec3(p.xy + vec2(d, d), ref));
    // Fade out towards the edge of the shadowed area instead of ending in a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s * 0.25, fade);
}

void main() {
    vec4 albedo = v_color * u_tint * texture(u_texture, v_uv);
    if (albedo.a < 0.01) discard;
    vec3 color = albedo.rgb;
    if (u_unlit == 0) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, u_to_sun), 0.0) * sun_visibility(n);
        vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
        color = albedo.rgb * (ambient + u_sun_color * diffuse);
    }
    float dist = length(v_world - u_camera);
    float fog = clamp((dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    o_color = vec4(mix(color, u_fog_color, fog), albedo.a);
}
)";

inline constexpr const char* depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (u_model * vec4(a_position, 1.0)); }
)";

inline constexpr const char* depth_fragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

inline constexpr const char* sky_vertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* sky_fragment = R"(
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_to_sun;
uniform vec3 u_sun_glow;
uniform vec3 u_cloud;
uniform float u_cloud_cover;
uniform float u_haze;
uniform float u_time;
out vec4 o_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
float clouds(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { v += a * noise(p); p = p * 2.03 + vec2(1.7, 9.2); a *= 0.5; }
    return v;
}

void main() {
    vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(u_horizon, u_zenith, pow(up, 0.55));
    float sun = max(dot(dir, u_to_sun), 0.0);
    sky += u_sun_glow * (pow(sun, 900.0) * 3.0 + pow(sun, 10.0) * 0.28);
    if (dir.y > 0.0) {
        vec2 uv = dir.xz / (dir.y + 0.12) * 1.4 + vec2(u_time * 0.004, 0.0);
        float c = smoothstep(1.0 - u_cloud_cover, 1.15 - u_cloud_cover * 0.6, clouds(uv));
        vec3 cloud = u_cloud * (0.82 + 0.18 * smoothstep(0.0, 0.6, up)) + u_sun_glow * pow(sun, 6.0) * 0.15;
        sky = mix(sky, cloud, c * smoothstep(0.0, 0.12, dir.y) * 0.9);
    }
    // The horizon melts into the fog, so distant ground and sky meet softly.
    float haze = exp(-up / max(u_haze * 0.25, 0.01));
    sky = mix(sky, u_fog_color, dir.y < 0.0 ? 1.0 : haze);
    o_color = vec4(sky, 1.0);
}
)";

}  // namespace eng::shaders
