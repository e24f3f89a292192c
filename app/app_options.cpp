/*
 * Turns the command line into an AppOptions and holds the help text. parse_options walks argv once
 * from left to right; an option that takes a value consumes the next argument too, and numbers go
 * through parse_int before a range check lets them into the struct. The first bad option ends the
 * walk with a message, so fields set before it keep their new values and the result has to be
 * checked before the struct is used. An option that is not given leaves its field untouched, which
 * is how the defaults in AppOptions survive.
 */
#include "app/app_options.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace app {

// The text is a raw string literal, so its line breaks and columns reach the reader as typed. It
// quotes limits that are enforced elsewhere and must change together with them: the ranges in
// parse_options, the frame limit in Runner::frame_count, the number limits in in_range and the
// exit status in Runner::run.
const char* usage_text() {
    return R"(usage: bikerace [options]
       bikerace --headless [--script FILE|-] [options]

Starts the game in a window, or with --headless steps it without a window,
sound card or GPU, driven by a scenario script.

Without options the game opens as a player meets it: the start-up screen, then
the menu. Any of the race choices (--level, --mode, --world, --difficulty,
--bike) goes straight into that race instead, storing the choices as the menu
would; --scene still picks the first scene.

Options:
  --headless          run without a window at a fixed frame rate
  --script FILE       headless: the scenario script to run ("-" reads standard input);
                      without one the runner only loads the first scene and exits
  --data-dir DIR      where the player's progress is kept
                      (default $XDG_DATA_HOME/bikerace or ~/.local/share/bikerace)
  --content DIR       a content folder (build_list.json, scenes/, prefabs/) used in
                      front of the game's own: its build list, and its files first
  --seed N            seed of the game's random numbers (default: from the clock)
  --memory-mb N       the system memory the game sees, in MB (default: the real one)
  --fps N             headless: fixed frame rate (default 60)
  --scene NAME|INDEX|none
                      the first scene (default: build index 0); none starts with no
                      scene, for scripts that only touch the stored state
  --ads fill|nofill|close-early
                      what the simulated advertising service does (default fill)
  --level N           play level N (stored as the menu's choice)
  --mode 0|1          0 time race, 1 opponent race
  --world forest|desert|snow
  --difficulty 0|1|2  the opponent: easy, normal, expert
  --bike 0-5          the bike, in the garage's order
  --size WxH          the window size, or headless the screen the UI and
                      screenshots see (default 1280x720)
  --fullscreen        windowed: start in fullscreen (F11 toggles)
  --help              this text

Script verbs, one per line ('#' starts a comment; quote arguments with spaces):
  load NAME|INDEX             load a scene of the build list at once
  frames N                    run N frames
  wait SECONDS                run the frames covering that much real time
  until TYPE.FIELD VALUE [S]  run frames until the field equals VALUE (JSON; for an
                              object reference "active" or "inactive"); fails after
                              S seconds (default 30)
  press METHOD [ARG]          click, through the pointer, the topmost reachable button
                              whose on-click binding calls METHOD (with ARG)
  call TYPE.METHOD [ARG]      call a bindable method on the first live TYPE
  back                        the device back key goes down for one frame
  key NAME down|up            a keyboard key
  set TYPE.FIELD VALUE        set a registered field (JSON value) on the first TYPE
  get TYPE.FIELD              print {"get":..,"value":..}: a registered field or a
                              static field; TYPE.enabled is the component's enabled
                              flag; Animator.PARAM is an animator parameter by name
                              (of the first live animator that has it; null when
                              none has); TYPE.FIELD@PATH, in get, set and until,
                              means the TYPE on the object at PATH
  print PATH                  print an object with its components' fields
  tagged TAG                  print the active objects carrying TAG: their "paths"
                              and world "positions" in the same order
  prefs set KEY int|float|string VALUE
  prefs get KEY               print {"prefs":{"KEY":V}} (null when absent)
  prefs dump                  print every stored key
  scene                       print the active scene's name and build index
  time                        print the clocks
  log                         print the log lines since the last 'log'
  host                        print quality, vsync, anti-aliasing, render settings,
                              opened URLs, mails, vibrations and quit
  audio                       print the listener volume, the sources (with volume
                              and pitch) and what started
  autopilot on [CARE]|off|reckless
                              let the computer ride the player's bike; CARE from 0
                              (flat out) to 1 (very careful), default 0.7; reckless:
                              flat out in the oncoming lane, swerving for nothing
  drive THROTTLE STEER        hold the player's inputs (-1..1)
  ads [fill|nofill|close-early]
                              set the advertising service, or print the calls since
                              the last 'ads'
  ads screen on|off           draw the adverts over the game as the window does
  screenshot FILE             render the current frame offscreen to a PNG
Counts of frames and seconds must come to at most 2147483647 frames, and numbers
given to fields and methods must fit them (whole numbers 32 bits, others a float).
Printed strings that are not UTF-8 show U+FFFD in place of the bad bytes.
A failing verb prints "error: LINE: reason" to standard error and the runner exits
with status 2; a finished script exits 0.
)";
}

namespace {

// Succeeds when the whole text is a base 10 number that fits a long long. "12" passes; "12ab"
// fails because strtoll stops at the 'a', and "-" fails because nothing is converted and end stays
// on the '-'. out may be written even when the result is false, so callers read it after success
// only.
bool parse_int(std::string_view text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll needs a terminating NUL, which a string_view does not promise, so the text is copied
    // first.
    std::string s(text);
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0' && errno != ERANGE;
}

}  // namespace

// A repeated option overwrites the earlier one, so the last wins. --help does not end the walk: a
// bad option after it still returns false, with help already true.
bool parse_options(int argc, char** argv, AppOptions& o, bool& help, std::string& error) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i on to the option's value, so the loop's own ++i then lands on the next option.
        // The value is taken as it stands even when it begins with a dash: "--script -" needs
        // that, and "--scene --fps" makes "--fps" the scene name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.data_dir)) return false;
        } else if (a == "--content") {
            if (!value(o.content_dir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
            if (o.ads != "fill" && o.ads != "nofill" && o.ads != "close-early")
                return error = "--ads takes fill, nofill or close-early", false;
        } else if (a == "--seed" || a == "--memory-mb" || a == "--fps") {
            if (!value(v)) return false;
            // The shared check lets through 0 up to the largest long long; narrower ranges follow
            // per option. A seed of 0 is accepted and acts like no seed, because GameSession draws
            // one in that case.
            if (!parse_int(v, n) || n < 0) return error = std::string(a) + " takes a whole number", false;
            // The order of the branches matters: the upper bound for --memory-mb is tested before
            // the conversion to int, and the last two branches are reached by --fps alone. The
            // lower bound of 1 for --fps protects the headless runner, which divides 1.0 by it.
            if (a == "--seed")
                o.seed = std::uint64_t(n);
            else if (a == "--memory-mb" && n > INT32_MAX)
                return error = "--memory-mb takes up to 2147483647", false;
            else if (a == "--memory-mb")
                o.memory_mb = int(n);
            else if (n < 1 || n > 1000)
                return error = "--fps takes 1 to 1000", false;
            else
                o.fps = int(n);
        } else if (a == "--level" || a == "--mode" || a == "--difficulty" || a == "--bike") {
            if (!value(v)) return false;
            // One bound of 0 to 1000 serves the four options and keeps the int conversions below
            // exact. An optional holding 0 still counts as given, so "--mode 0" is enough for
            // GameSession to go straight to the race.
            if (!parse_int(v, n) || n < 0 || n > 1000) return error = std::string(a) + " takes a whole number", false;
            if (a == "--level")
                o.level = int(n);
            else if (a == "--mode")
                o.mode = int(n);
            else if (a == "--difficulty")
                o.difficulty = int(n);
            else
                o.bike = int(n);
        } else if (a == "--world") {
            if (!value(v)) return false;
            // The names and the digits 0 to 2 are equivalent: "desert" and "1" both store 1.
            if (v == "forest" || v == "0")
                o.world = 0;
            else if (v == "desert" || v == "1")
                o.world = 1;
            else if (v == "snow" || v == "2")
                o.world = 2;
            else
                return error = "--world takes forest, desert or snow", false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Splits at the first 'x': "1280x720" gives position 4, then the pieces "1280" and
            // "720".
            auto x = v.find('x');
            long long w = 0, h = 0;
            // The npos test must come first: without an 'x', x + 1 wraps to 0 and "800" would be
            // read as 800 by 800. An empty side, as in "1280x", is refused by parse_int, and so is
            // a second 'x', as in "800x600x2". Both sides are checked before either is stored, so
            // width and height change together.
            if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384)
                return error = "--size takes WIDTHxHEIGHT, each 64 to 16384", false;
            o.width = int(w);
            o.height = int(h);
        } else {
            // There are no positional arguments, so a bare word such as a file name ends up here
            // too.
            error = "unknown option '" + std::string(a) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app
