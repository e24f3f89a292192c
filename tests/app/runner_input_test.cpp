// The headless runner on input it must refuse or survive: numbers past what it
// can count or a field can hold, bad scene indexes, and strings that are not
// UTF-8. Refusals are script errors (status 2), never a crash or a wrapped value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs `script` (raw bytes) against the scenario fixtures, scene "fixture".
RunResult run_script(const std::string& script, const std::string& name) {
    const char* bin = std::getenv("BIKERACE_BIN");
    if (!bin) return {};
    // The process id keeps test programs running at once out of each other's directory, and the
    // name separates tests within one; a leftover from an earlier run is removed first.
    fs::path dir = fs::temp_directory_path() / ("bikerace-input-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the whole script is
    // written out before the runner starts.
    std::ofstream(dir / "test.script", std::ios::binary) << script;
    // The runner starts in the source directory because the content path is relative; a relative
    // BIKERACE_BIN is therefore resolved from there too. popen reads only standard output, so
    // errors go to a file of their own.
    std::string command = "cd '" + std::string(BIKERACE_SOURCE_DIR) + "' && '" + bin + "' --headless --data-dir '" +
                          (dir / "data").string() +
                          "' --content tests/scenarios/content --scene fixture --seed 1 --script '" +
                          (dir / "test.script").string() + "' 2>'" + (dir / "err").string() + "'";
    RunResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) r.out += buffer.data();
    int status = ::pclose(pipe);
    // Death by a signal maps to 128 plus its number, as shells report it: a segmentation fault,
    // signal 11, gives 139 and cannot pass for the refusal status 2.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream err(dir / "err");
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove_all(dir);
    return r;
}

}  // namespace

TEST(RunnerInput, RefusesNumbersAndIndexesOutOfRange) {
    ASSERT_NE(std::getenv("BIKERACE_BIN"), nullptr) << "BIKERACE_BIN names the bikerace executable";
    struct Case {
        const char* script;
        const char* error;
    };
    // Several values sit just past a limit: 2147483648 is one more than a 32-bit int holds,
    // 4294967296 would wrap to index 0 if cut to 32 bits, and 1e39 fits a double but not a float.
    // 1e400 is too large even for a double and is expected as "not a number" instead of out of
    // range.
    const Case cases[] = {
        {"frames 3000000000", "'3000000000' is out of range"},
        {"frames 2147483648", "out of range"},
        {"frames 2.5", "'2.5' is not a whole number of frames"},
        {"frames -1", "'-1' is not a number"},
        {"wait 1e300", "'1e300' is out of range"},
        {"wait 1e400", "'1e400' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"until Game_Constant_Script.vehicle_no 7 1e300", "'1e300' is out of range"},
        {"load \"\"", "'' is not in the build list"},
        {"load 4294967296", "'4294967296' is not in the build list"},
        {"load 18446744073709551616", "not in the build list"},
        {"load 4", "'4' is not in the build list"},
        {"load -1", "'-1' is not in the build list"},
        {"set Game_Constant_Script.vehicle_no 3000000000", "'3000000000' is out of range"},
        {"set Game_Constant_Script.vehicle_no -2147483649", "out of range"},
        {"set Game_Constant_Script.vehicle_no [1,1e300]", "out of range"},
        {"call Vexo_Sound_Manager_Script.changeVolume 1e300", "'1e300' is out of range"},
        {"press changeVolume 1e39", "'1e39' is out of range"},
        {"prefs set k float 1e39", "'1e39' is not a float"},
        {"prefs set k float nan", "'nan' is not a float"},
        {"prefs set k int 2147483648", "is not a 32-bit int"},
        {"drive nan 0", "drive takes THROTTLE and STEER from -1 to 1"},
        {"drive \"\" 0", "drive takes THROTTLE and STEER"},
        {"autopilot on nan", "usage: autopilot"},
        {"get Animator.Run@", "expected an object path after '@'"},
        {"get Animator.Run@/Canvas", "no Animator on '/Canvas'"},
        {"get Button.enabled@/Nowhere", "no object at '/Nowhere'"},
    };
    for (const Case& c : cases) {
        RunResult r = run_script(std::string(c.script) + "\n", "range");
        EXPECT_EQ(r.status, 2) << c.script << "\n" << r.err;
        // rfind from position 0 can match only at the very start, so nothing may reach stderr
        // before the error. The 1 is the script line that failed.
        EXPECT_EQ(r.err.rfind("error: 1: ", 0), 0u) << c.script << "\nstderr: " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.script << "\nstderr: " << r.err;
    }
}

TEST(RunnerInput, PrintsStringsThatAreNotUtf8WithReplacement) {
    ASSERT_NE(std::getenv("BIKERACE_BIN"), nullptr) << "BIKERACE_BIN names the bikerace executable";
    // As a damaged store would hand them back: a lone continuation byte, a cut
    // sequence, an overlong form.
    std::string bad = "a\x80z\xE2\x82 \xC0\xAF";
    // Of the eight script lines, five pass the same bad bytes: as key and value, key again, tag,
    // sprite name and expected value. The last one is meant to fail, hence the 8 in the error
    // below.
    RunResult r = run_script("prefs set \"" + bad + "\" string \"" + bad +
                                 "\"\n"
                                 "prefs dump\n"
                                 "prefs get \"" +
                                 bad +
                                 "\"\n"
                                 "tagged \"" +
                                 bad +
                                 "\"\n"
                                 "set Image.sprite@/Canvas/ClickButton \"" +
                                 bad +
                                 "\"\n"
                                 "print /Canvas/ClickButton\n"
                                 "log\n"
                                 "until Game_Constant_Script.currentLevelpref \"" +
                                 bad + "\" 0.1\n",
                             "utf8");
    EXPECT_EQ(r.status, 2) << r.err;  // the last line waits in vain, and says so
    EXPECT_NE(r.err.find("error: 8: Game_Constant_Script.currentLevelpref is \"Selected Level\", not \"a\xEF\xBF\xBD"),
              std::string::npos)
        << r.err;
    std::vector<nlohmann::json> lines;
    std::stringstream out(r.out);
    for (std::string line; std::getline(out, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);  // throws nothing, rejects bad UTF-8
        ASSERT_FALSE(j.is_discarded()) << line;
        lines.push_back(j);
    }
    // Asserted, since the lines are indexed below: two with prefs, one for the tag, one for the
    // printed object, and a fifth whose content is not checked.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // The key is taken from the output and only its first four bytes are pinned: the "a" and the
    // three bytes of U+FFFD that replace the lone 0x80. The comparisons after that require the
    // same replacement wherever the string is printed.
    std::string replaced = lines[0]["prefs"].begin().key();
    EXPECT_EQ(replaced.substr(0, 4), "a\xEF\xBF\xBD");
    EXPECT_EQ(lines[0]["prefs"][replaced], replaced);
    EXPECT_EQ(lines[1]["prefs"][replaced], replaced);
    EXPECT_EQ(lines[2]["tagged"], replaced);
    EXPECT_EQ(lines[3]["components"]["Image"]["sprite"], replaced);
}

TEST(RunnerInput, RefusesOptionsOutOfRange) {
    const char* bin = std::getenv("BIKERACE_BIN");
    ASSERT_NE(bin, nullptr) << "BIKERACE_BIN names the bikerace executable";
    // Cut to 32 bits, 4294967296 would become 0, 4294967360 a width of 64 and 4294967297 level 1,
    // which could pass for real settings; the seed is past even 64 bits.
    for (const char* args : {"--memory-mb 4294967296", "--seed 99999999999999999999", "--size 4294967360x720",
                             "--fps 0", "--level 4294967297"}) {
        // args stays unquoted so that the shell splits it into option and value; stderr is folded
        // into stdout, the only stream popen reads here.
        std::string command = std::string("'") + bin + "' --headless --scene none " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 4096> buffer;
        while (std::fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
        int status = ::pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
        EXPECT_EQ(out.rfind("bikerace: --", 0), 0u) << args << "\n" << out.substr(0, 200);
    }
}
