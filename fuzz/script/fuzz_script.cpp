// The runner's script reader: any bytes, split into lines as the runner does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_lexer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::string error;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        bool ok = app::split_script_line(line, words, error);
        // Words are pieces of the line: together they can never be longer than it.
        std::size_t total = 0;
        for (const auto& w : words) total += w.size();
        if (ok && total > line.size()) std::abort();
    }
    return 0;
}
