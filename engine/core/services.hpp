#pragma once
// The platform services the game calls, each behind an interface with a
// recording implementation for tests and headless runs.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class HostServices {
public:
    virtual ~HostServices() = default;
    virtual void open_url(const std::string& url) = 0;
    virtual void compose_mail(const std::string& address, const std::string& subject, const std::string& body) = 0;
    virtual void quit() = 0;
    virtual void vibrate() = 0;
    // Physical memory of the device in MB.
    virtual int system_memory_mb() = 0;
};

// Total memory from the operating system, in MB (0 when it cannot be read).
int read_system_memory_mb();

class RecordingHost : public HostServices {
public:
    struct Mail {
        std::string address, subject, body;
    };
    void open_url(const std::string& url) override { urls.push_back(url); }
    void compose_mail(const std::string& a, const std::string& s, const std::string& b) override {
        mails.push_back({a, s, b});
    }
    void quit() override { quit_requested = true; }
    void vibrate() override { ++vibrations; }
    int system_memory_mb() override { return memory_mb ? *memory_mb : read_system_memory_mb(); }

    std::vector<std::string> urls;
    std::vector<Mail> mails;
    int vibrations = 0;
    bool quit_requested = false;
    std::optional<int> memory_mb;  // overrides what the OS says
};

class Component;

// Settings the renderer reads; the game sets them (the look of the world through
// RenderSettings, engine/scene/render_settings.hpp).
struct DisplaySettings {
    int quality_level = 3;
    bool last_quality_change_expensive = false;
    int vsync_count = 1;
    int anti_aliasing = 0;
    std::string skybox;
    Ref<Component> sun;  // a Light
    Color fog_color{0.6f, 0.7f, 0.8f, 1};
};

class Application {
public:
    static void open_url(const std::string& url);
    static void compose_mail(const std::string& address, const std::string& subject, const std::string& body);
    static void quit();
};

class Handheld {
public:
    static void vibrate();
};

class SystemInfo {
public:
    static int system_memory_size();  // MB
};

class QualitySettings {
public:
    static int quality_level();
    static void set_quality_level(int level, bool apply_expensive_changes = true);
    static int vsync_count();
    static void set_vsync_count(int count);
    static int anti_aliasing();
    static void set_anti_aliasing(int samples);
};

// Uniform random numbers, seedable for repeatable runs.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 5489) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    int range(int min, int max_exclusive);
    float range(float min, float max_inclusive);
    float value();  // [0, 1]

private:
    std::mt19937_64 engine_;
};

class Random {
public:
    static void init_state(std::uint64_t seed);
    static int range(int min, int max_exclusive);
    static float range(float min, float max_inclusive);
    static float value();
};

}  // namespace eng
