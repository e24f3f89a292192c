// Runs every script in tests/scenarios/ through the headless runner. A script
// says what it expects in comments the runner skips:
//   #! --scene fixture --seed 3        options for the runner (first lines)
//   #> {"get": "Type.field", "value": 1}
// Each "#>" is matched, in order, against the next JSON line the runner prints;
// objects match when every expected key matches (extra keys are fine), numbers
// loosely. "#! exit 2" expects that exit status.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path scenarios_dir() { return fs::path(BIKERACE_SOURCE_DIR) / "tests" / "scenarios"; }

// Lists the script names without folder or extension. The iterator returns entries in no
// particular order, so the sort is what keeps the order of the tests the same from one machine to
// the next.
std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(scenarios_dir()))
        if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the expected value and looks up each part in the printed one, so extra keys in the output
// are never seen. On the first mismatch it writes the path and the reason into why; the comma
// operator then makes the return value false. For {"a": [1, 2]} against {"a": [1, 3]} the path is
// /a/1.
bool matches(const json& got, const json& want, std::string& why, const std::string& at = "") {
    if (want.is_object()) {
        if (!got.is_object()) return why = at + ": expected an object", false;
        for (auto& [k, v] : want.items()) {
            if (!got.contains(k)) return why = at + "/" + k + ": missing", false;
            if (!matches(got[k], v, why, at + "/" + k)) return false;
        }
        return true;
    }
    if (want.is_array()) {
        // Unlike objects, arrays must have the same length; this also keeps the index below in
        // range for both.
        if (!got.is_array() || got.size() != want.size()) return why = at + ": expected " + want.dump(), false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (!matches(got[i], want[i], why, at + "/" + std::to_string(i))) return false;
        return true;
    }
    if (want.is_number() && got.is_number()) {
        // The tolerance is relative for large values and absolute below 1: an expected 200 accepts
        // a difference of 0.02, an expected 0.5 one of 0.0001.
        if (std::fabs(got.get<double>() - want.get<double>()) <= 1e-4 * std::max(1.0, std::fabs(want.get<double>())))
            return true;
    } else if (got == want) {
        return true;
    }
    return why = at + ": got " + got.dump() + ", expected " + want.dump(), false;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PrintsWhatTheScriptExpects) {
    const char* bin = std::getenv("BIKERACE_BIN");
    ASSERT_NE(bin, nullptr) << "BIKERACE_BIN names the bikerace executable";
    fs::path script = scenarios_dir() / (GetParam() + ".script");
    std::ifstream in(script);
    std::string line, options;
    int expect_status = 0;
    std::vector<json> expected;
    while (std::getline(in, line)) {
        // Must be tested before the plain "#!" case, which would otherwise take the exit line and
        // hand it to the runner as an option.
        if (line.rfind("#! exit ", 0) == 0)
            expect_status = std::stoi(line.substr(8));
        else if (line.rfind("#!", 0) == 0)
            options += " " + line.substr(2);
        else if (line.rfind("#>", 0) == 0)
            expected.push_back(json::parse(line.substr(2)));
    }
    // The process id keeps test processes running at the same time apart. The folder is removed
    // first so that each script starts without saved data.
    fs::path data = fs::temp_directory_path() / ("bikerace-scenario-" + GetParam() + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Options go in unquoted, so the shell splits them into words. Errors go to a file beside the
    // data folder, not inside it, because the folder has just been removed and the shell opens the
    // file before the runner starts.
    std::string command = "cd '" + std::string(BIKERACE_SOURCE_DIR) + "' && " + std::string(bin) +
                          " --headless --data-dir '" + data.string() + "' --script '" + script.string() + "'" +
                          options + " 2>" + (data.string() + ".err");
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<json> printed;
    // A line longer than the buffer arrives in pieces, which are joined again in out before it is
    // split into lines.
    std::array<char, 1 << 16> buffer;
    std::string out;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
    int status = ::pclose(pipe);
    std::stringstream lines(out);
    // A line that is not JSON becomes a discarded value instead of throwing. It keeps its place in
    // the order, so it fails against the expectation at that position.
    while (std::getline(lines, line))
        if (!line.empty()) printed.push_back(json::parse(line, nullptr, false));
    // Read before the clean-up below deletes it; the text is needed for the failure message.
    std::ifstream err_file(data.string() + ".err");
    std::string err((std::istreambuf_iterator<char>(err_file)), {});
    fs::remove_all(data);
    fs::remove(data.string() + ".err");

    EXPECT_EQ(WEXITSTATUS(status), expect_status) << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    // Printing more lines than expected is fine. With fewer the test stops here, as the loop below
    // indexes printed by the position in expected.
    ASSERT_GE(printed.size(), expected.size()) << out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::string why;
        EXPECT_TRUE(matches(printed[i], expected[i], why)) << "output line " << i + 1 << why << "\n"
                                                           << printed[i].dump();
    }
}

// The script's name becomes the test's name, and GoogleTest accepts only letters, digits and
// underscores there, so script files must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
