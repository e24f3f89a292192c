#include "engine/render/shader.hpp"

#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/scene/mat4.hpp"

namespace eng {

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
    if (program_) gl::DeleteProgram(program_);
    program_ = p;
    locations_.clear();
    return true;
}

void Shader::use() const { gl::UseProgram(program_); }

int Shader::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    int loc = gl::GetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void Shader::set(const char* u, int v) { gl::Uniform1i(location(u), v); }
void Shader::set(const char* u, float v) { gl::Uniform1f(location(u), v); }
void Shader::set(const char* u, float x, float y) { gl::Uniform2f(location(u), x, y); }
void Shader::set(const char* u, float x, float y, float z, float w) { gl::Uniform4f(location(u), x, y, z, w); }
void Shader::set(const char* u, const Vec3& v) { gl::Uniform3f(location(u), v.x, v.y, v.z); }
void Shader::set(const char* u, const Color& c) { gl::Uniform4f(location(u), c.r, c.g, c.b, c.a); }
void Shader::set(const char* u, const Mat4& m) { gl::UniformMatrix4fv(location(u), 1, GL_FALSE, m.data()); }
void Shader::set_mat3(const char* u, const float* m) { gl::UniformMatrix3fv(location(u), 1, GL_FALSE, m); }

}  // namespace eng
