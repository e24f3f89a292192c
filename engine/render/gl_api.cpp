/*
 * Defines a null pointer for each function in the header's list, fills them all through the lookup
 * it is given, and records whether that worked and whether the context is OpenGL ES.
 */
#include "engine/render/gl_api.hpp"

#include <cstring>

namespace eng::gl {

#define ENG_GL_DEFINE(type, name) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

namespace {
bool g_loaded = false;
bool g_es = false;
}  // namespace

bool load(void* (*lookup)(const char*), std::string& error) {
    error.clear();
#define ENG_GL_LOOKUP(type, name) \
    name = reinterpret_cast<type>(lookup("gl" #name)); \
    if (!name) error += std::string(error.empty() ? "" : ", ") + "gl" #name;
    ENG_GL_FUNCTIONS(ENG_GL_LOOKUP)
#undef ENG_GL_LOOKUP
    if (!error.empty()) {
        error = "OpenGL functions missing: " + error;
        g_loaded = false;
        return false;
    }
    // GetString is one of the pointers just filled, so the version can only be read after the
    // check for missing names.
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    g_es = version && std::strstr(version, "OpenGL ES") != nullptr;
    g_loaded = true;
    return true;
}

bool loaded() { return g_loaded; }
bool is_es() { return g_es; }

}  // namespace eng::gl
