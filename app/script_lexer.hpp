#pragma once
// Splits a scenario-script line into words: blanks separate, "double quotes"
// keep blanks (with \" and \\ escapes), '#' outside quotes starts a comment.
#include <string>
#include <string_view>
#include <vector>

namespace app {

bool split_script_line(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace app
