#pragma once
// Number formatting as the game's texts use it: "n0" with digit grouping and
// custom patterns such as "00" or "0.0", rounding half away from zero.
//   format_number(-1, "00") == "-01";  format_number(2000, "n0") == "2,000"
//   format("{0:00}:{1:00}", 1, 5) == "01:05"
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

struct NumberLocale {
    std::string group_separator = ",";
    std::string decimal_separator = ".";
};
// The current locale (English by default); tests may swap it.
NumberLocale& number_locale();

std::string format_number(double value, std::string_view pattern);
std::string format(std::string_view composite, std::initializer_list<double> args);

}  // namespace eng
