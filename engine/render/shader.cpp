/*
 * Compiles and links a vertex and a fragment source into one program and sets its uniforms with
 * few GL calls. Each set finds or makes the name's entry in uniform(), then changes() compares the
 * value with the one last sent and records it, and only a difference reaches GL. GL writes to the
 * program in use, so use() has to come before set(): otherwise the entry would record a value this
 * program never got.
 */
#include "engine/render/shader.hpp"

#include <cstring>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/scene/mat4.hpp"

namespace eng {

// GLSL wants the version line first, so this goes before the source. ES fragment shaders have no
// default precision for floats, shadow samplers or array samplers and don't compile without one.
std::string shader_prelude(bool es) {
    if (es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2D;\nprecision highp sampler2DShadow;\nprecision highp sampler2DArray;\n";
    return "#version 330 core\n";
}

namespace {

unsigned compile(unsigned kind, const std::string& source, std::string& error) {
    unsigned s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        int length = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so log.data() is a terminated string even when GL reports no
        // log.
        std::vector<char> log(std::size_t(std::max(length, 1)));
        gl::GetShaderInfoLog(s, int(log.size()), nullptr, log.data());
        error = log.data();
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Shader::~Shader() {
    if (program_ && gl::loaded()) gl::DeleteProgram(program_);
}

bool Shader::build(std::string_view name, std::string_view vertex, std::string_view fragment, std::string& error) {
    std::string prelude = shader_prelude(gl::is_es());
    std::string why;
    unsigned vs = compile(GL_VERTEX_SHADER, prelude + std::string(vertex), why);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + why;
        return false;
    }
    unsigned fs = compile(GL_FRAGMENT_SHADER, prelude + std::string(fragment), why);
    if (!fs) {
        gl::DeleteShader(vs);
        error = std::string(name) + " fragment shader: " + why;
        return false;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    int ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(name) + " link: " + log;
        gl::DeleteProgram(p);
        return false;
    }
    // The old program goes only once the new one has linked, so a failed rebuild leaves the
    // earlier one usable. Its locations and values mean nothing to the new program, hence the
    // clear.
    if (program_) gl::DeleteProgram(program_);
    program_ = p;
    uniforms_.clear();
    return true;
}

void Shader::use() const { gl::UseProgram(program_); }

Shader::Uniform& Shader::uniform(const char* name) {
    // The text is compared even when the address matches, as a reused buffer can hold another
    // name.
    for (Uniform& u : uniforms_)
        if (u.address == name && u.name == name) return u;
    for (Uniform& u : uniforms_)
        if (u.name == name) {
            // Same name from another literal: sharing the entry keeps one recorded value per
            // uniform.
            u.address = name;
            return u;
        }
    // A name the program lacks is kept with location -1, which GL's uniform calls ignore. The
    // reference holds only until a new name grows the vector.
    return uniforms_.push_back({name, name, gl::GetUniformLocation(program_, name)}), uniforms_.back();
}

int Shader::location(const char* name) { return uniform(name).location; }

bool Shader::changes(Uniform& u, const void* words, int count) {
    // Compares bits, not numbers. `count` starts at -1, so a first set goes through even when the
    // value is zero.
    if (u.count == count && std::memcmp(u.value, words, std::size_t(count) * 4) == 0) return false;
    std::memcpy(u.value, words, std::size_t(count) * 4);
    u.count = count;
    return true;
}

void Shader::set(const char* name, int v) {
    Uniform& u = uniform(name);
    if (changes(u, &v, 1)) gl::Uniform1i(u.location, v);
}
void Shader::set(const char* name, float v) {
    Uniform& u = uniform(name);
    if (changes(u, &v, 1)) gl::Uniform1f(u.location, v);
}
void Shader::set(const char* name, float x, float y) {
    Uniform& u = uniform(name);
    const float v[2] = {x, y};
    if (changes(u, v, 2)) gl::Uniform2f(u.location, x, y);
}
void Shader::set(const char* name, float x, float y, float z, float w) {
    Uniform& u = uniform(name);
    const float v[4] = {x, y, z, w};
    if (changes(u, v, 4)) gl::Uniform4f(u.location, x, y, z, w);
}
void Shader::set(const char* name, const Vec3& v) {
    Uniform& u = uniform(name);
    const float f[3] = {v.x, v.y, v.z};
    if (changes(u, f, 3)) gl::Uniform3f(u.location, v.x, v.y, v.z);
}
void Shader::set(const char* name, const Color& c) { set(name, c.r, c.g, c.b, c.a); }
void Shader::set(const char* name, const Mat4& m) {
    Uniform& u = uniform(name);
    if (changes(u, m.data(), 16)) gl::UniformMatrix4fv(u.location, 1, GL_FALSE, m.data());
}
void Shader::set_mat3(const char* name, const float* m) {
    Uniform& u = uniform(name);
    if (changes(u, m, 9)) gl::UniformMatrix3fv(u.location, 1, GL_FALSE, m);
}

}  // namespace eng
