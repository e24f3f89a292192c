#include "app/windowed.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/game_session.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/os/desktop_host.hpp"
#include "engine/os/mixer_backend.hpp"
#include "engine/os/sdl_input.hpp"
#include "engine/os/window.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/inspector.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/ui_input.hpp"
#include "kits/ads/ads_client.hpp"

namespace app {

namespace {

std::string screenshot_path(const AppOptions& options) {
    std::string dir = (options.data_dir.empty() ? default_data_dir() : options.data_dir) + "/screenshots";
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return dir + "/bikerace-" + stamp + "-" + std::to_string(SDL_GetTicks() % 1000) + ".png";
}

// Developer keys, seen before the game: true when the key was one of them.
struct DevKeys {
    bool inspector = false, overlay = false, fullscreen = false, screenshot = false;
    bool take(const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
        switch (e.key.keysym.sym) {
            case SDLK_F1: inspector = true; return true;
            case SDLK_F3: overlay = true; return true;
            case SDLK_F11: fullscreen = true; return true;
            case SDLK_F12: screenshot = true; return true;
            default: return false;
        }
    }
};

}  // namespace

int run_windowed(const AppOptions& options) {
    eng::Window window;
    std::string error;
    if (!window.open({"Bike Race", options.width, options.height, options.fullscreen}, error) ||
        !eng::load_gl_for_current_context(error)) {
        std::fprintf(stderr, "bikerace: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    // Every run of this process sounds through the device.
    eng::AudioMixer::set_backend_factory([] { return std::make_unique<eng::MixerBackend>(); });
    eng::DesktopHost host;
    eng::SdlInput input;
    input.start();
    host.set_rumble([&input] { return input.rumble(); });
    // A frame that changes scenes spends its time loading; that time is not the
    // new scene's, or its first waits (the race's 0.1 s loading screen) would be
    // over before its first picture is seen. (Outlives the run: its hooks set it.)
    bool scene_changed = false;
    {
        GameSession session(options, &host);
        eng::Runtime& rt = session.runtime();
        eng::AdsClient::get().on_screen = true;  // the player sees the adverts and closes them
        eng::FrameRenderer& renderer = rt.service<eng::FrameRenderer>();
        if (!renderer.ready(error)) {
            std::fprintf(stderr, "bikerace: %s\n", error.c_str());
            return 1;
        }
        eng::Screen::set_size(window.drawable_size());
        if (!session.load_first_scene()) eng::Log::error("no scene to show; the window stays empty");
        eng::Inspector inspector;
        if (!inspector.start(window.sdl(), window.gl_context())) eng::Log::warning("the inspector is not available");
        eng::FrameTimes times;
        rt.add_scene_change_hook([&scene_changed] { scene_changed = true; });
        bool overlay = false, running = true;
        Uint64 freq = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter();
        while (running && !host.quit_requested()) {
            eng::Vec2 size = window.drawable_size();
            input.set_pixel_ratio(window.pixel_ratio());
            input.set_drawable_size(size);
            eng::Screen::set_size(size);
            DevKeys keys;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt.notify_focus(true);
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Fingers on the screen may never report their lift: nothing stays held.
                    rt.input().release_touches();
                    rt.notify_focus(false);
                }
                if (keys.take(e) || inspector.handle_event(e)) continue;
                input.handle(e, rt.input());
            }
            if (keys.inspector) inspector.toggle();
            if (keys.overlay) overlay = !overlay;
            if (keys.fullscreen) window.toggle_fullscreen();
            input.update(rt.input());

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::clamp(double(now - last) / double(freq), 0.0, 0.25);
            last = now;
            session.frame(dt);

            int w = int(size.x), h = int(size.y);
            eng::QualityEffects q = eng::quality_effects(rt.display(), renderer.max_samples());
            window.set_swap_interval(q.swap_interval);
            renderer.render(rt, w, h, 0);
            if (keys.screenshot) eng::render_screenshot(rt, screenshot_path(options), w, h, error);
            if (overlay) {
                times.draw_calls = renderer.stats().draw_calls;
                times.triangles = renderer.stats().triangles;
                renderer.render_overlay(w, h, times);
            }
            inspector.draw(rt);
            window.swap();
            host.reap_children();
            if (scene_changed) {
                scene_changed = false;
                last = SDL_GetPerformanceCounter();
            }

            float ms = float(double(SDL_GetPerformanceCounter() - now) * 1000.0 / double(freq));
            times.ms.push_back(ms);
            if (times.ms.size() > 240) times.ms.erase(times.ms.begin());
            // Without vertical sync, do not spin faster than a fast screen would show.
            if (q.swap_interval == 0 && ms < 6.5f) SDL_Delay(Uint32(6.5f - ms));
        }
        inspector.stop();
    }  // the run (and its GL objects) goes while the context is still there
    window.close();
    // SDL_Quit would unload the GL driver; the process is about to end anyway,
    // and leak checkers can only name the driver's leftovers while it is loaded.
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_HAPTIC);
    return 0;
}

}  // namespace app
