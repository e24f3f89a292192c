#pragma once
// A linked GLSL program. Sources are written once, without a version line, in
// the common subset of GLSL 3.30 and GLSL ES 3.00; the line is added to suit the
// context.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Mat4;
struct Vec3;
struct Color;

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // False with the compiler's log in `error`.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment, std::string& error);
    void use() const;
    bool valid() const { return program_ != 0; }
    unsigned id() const { return program_; }

    // Found once per name; the names are looked up by their address first
    // (callers pass literals), so a set costs no hashing.
    int location(const char* uniform);
    // Each set leaves out the call when the uniform already holds that value.
    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, float x, float y);
    void set(const char* uniform, float x, float y, float z, float w);
    void set(const char* uniform, const Vec3& v);
    void set(const char* uniform, const Color& c);
    void set(const char* uniform, const Mat4& m);
    void set_mat3(const char* uniform, const float* column_major9);

private:
    struct Uniform {
        const char* address;  // where the name was last passed from
        std::string name;
        int location;
        int count = -1;  // of `value`'s words; -1 when nothing was set yet
        std::uint32_t value[16] = {};
    };
    Uniform& uniform(const char* name);
    // True when `words` differ from what the uniform holds (and now holds them).
    static bool changes(Uniform& u, const void* words, int count);
    unsigned program_ = 0;
    std::vector<Uniform> uniforms_;
};

// The version line (and default precision for ES) for the current context.
std::string shader_prelude(bool es);

}  // namespace eng
