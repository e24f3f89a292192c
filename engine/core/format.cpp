/*
 * Turns numbers into text by first rounding to decimal digit strings and then laying those out.
 * format splits a composite string into literals and items, format_number picks the standard,
 * custom or general route for each item, and round_to and assemble do the work for the first two.
 * The separators come from the shared number_locale, so a change there shows in the next call.
 */
#include "engine/core/format.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace eng {

NumberLocale& number_locale() {
    static NumberLocale locale;
    return locale;
}

namespace {

struct Rounded {
    bool negative;
    std::string int_digits;   // no leading zeros ("0" for zero)
    std::string frac_digits;  // exactly `decimals` digits
};

// Half away from zero, as the game's texts expect (-0.5 s shows as "-01").
Rounded round_to(double value, int decimals) {
    double scaled = std::fabs(value) * std::pow(10.0, decimals);
    // The tiny nudge lifts products that fall just short of a half: 1.005 * 100 comes out a hair
    // below 100.5, and would otherwise round to 100 instead of 101.
    auto r = static_cast<unsigned long long>(std::llround(scaled + scaled * 1e-15));
    std::string digits = std::to_string(r);
    // Pads so that at least one integer digit remains: 0.05 with two decimals gives "5", padded to
    // "005" and split into "0" and "05".
    if (int(digits.size()) <= decimals) digits.insert(0, std::size_t(decimals + 1 - int(digits.size())), '0');
    Rounded out;
    // A negative value that rounds to zero loses its sign, so -0.4 without decimals is "0" and not
    // "-0".
    out.negative = value < 0 && r != 0;
    out.int_digits = digits.substr(0, digits.size() - std::size_t(decimals));
    out.frac_digits = digits.substr(digits.size() - std::size_t(decimals));
    return out;
}

std::string group(const std::string& digits) {
    std::string out;
    const std::string& sep = number_locale().group_separator;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[std::size_t(i)];
        int left = n - 1 - i;
        // For 1234567 the separator follows the digits that have 6 and 3 digits left after them:
        // 1,234,567.
        if (left > 0 && left % 3 == 0) out += sep;
    }
    return out;
}

std::string assemble(const Rounded& r, int min_int, bool grouped, int frac_keep) {
    std::string ints = r.int_digits;
    // A pattern without a required integer digit hides the lone zero, so 0.5 under "#.0" gives
    // ".5".
    if (ints == "0" && min_int == 0) ints.clear();
    if (int(ints.size()) < min_int) ints.insert(0, std::size_t(min_int - int(ints.size())), '0');
    std::string out = r.negative ? "-" : "";
    out += grouped ? group(ints) : ints;
    std::string frac = r.frac_digits.substr(0, std::size_t(frac_keep));
    if (!frac.empty()) out += number_locale().decimal_separator + frac;
    return out;
}

std::string general(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Whole numbers are written out in full; the seven digits used below would turn 12345678 into
    // 1.234568e+07.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

std::string custom(double value, std::string_view pattern) {
    auto is_placeholder = [](char c) { return c == '0' || c == '#' || c == ',' || c == '.'; };
    // Cuts the pattern into leading text, number part and trailing text: "0.0 s" has the number
    // part "0.0" and the tail " s".
    std::size_t first = 0;
    while (first < pattern.size() && !is_placeholder(pattern[first])) ++first;
    if (first == pattern.size()) return std::string(pattern);
    std::size_t last = pattern.size();
    while (last > first && !is_placeholder(pattern[last - 1])) --last;
    std::string_view number = pattern.substr(first, last - first);

    int min_int = 0, frac_required = 0, frac_optional = 0;
    bool grouped = false, in_frac = false;
    // A comma asks for grouping only before the decimal point and with something other than the
    // point after it, as in "#,##0".
    for (std::size_t i = 0; i < number.size(); ++i) {
        char c = number[i];
        if (c == '.')
            in_frac = true;
        else if (c == ',' && !in_frac && i + 1 < number.size() && number[i + 1] != '.')
            grouped = true;
        else if (c == '0')
            (in_frac ? frac_required : min_int) += 1;
        else if (c == '#' && in_frac)
            ++frac_optional;
    }
    Rounded r = round_to(value, frac_required + frac_optional);
    // Optional digits are dropped from the end while they are zero: under "0.##" 1.5 is rounded to
    // "50" and keeps "5", and 2 keeps none, which also drops the point.
    int keep = frac_required + frac_optional;
    while (keep > frac_required && r.frac_digits[std::size_t(keep - 1)] == '0') --keep;
    return std::string(pattern.substr(0, first)) + assemble(r, min_int, grouped, keep) +
           std::string(pattern.substr(last));
}

}  // namespace

std::string format_number(double value, std::string_view pattern) {
    if (pattern.empty() || pattern == "G" || pattern == "g") return general(value);
    // Infinity and NaN have no digits to round, so they must leave before round_to.
    if (!std::isfinite(value)) return general(value);
    char kind = char(std::tolower(static_cast<unsigned char>(pattern[0])));
    // One of the letters n, f or d and at most two digits; anything else is read as a custom
    // pattern. The length limit also keeps the number small for stoi.
    bool standard = (kind == 'n' || kind == 'f' || kind == 'd') && pattern.size() <= 3;
    for (std::size_t i = 1; standard && i < pattern.size(); ++i)
        standard = std::isdigit(static_cast<unsigned char>(pattern[i]));
    if (standard) {
        int digits = pattern.size() > 1 ? std::stoi(std::string(pattern.substr(1))) : (kind == 'd' ? 0 : 2);
        // For d the number is a minimum width, so 7 under "d3" is "007". At least 1 is passed on,
        // or assemble would blank a zero.
        if (kind == 'd') return assemble(round_to(value, 0), std::max(digits, 1), false, 0);
        return assemble(round_to(value, digits), 1, kind == 'n', digits);
    }
    return custom(value, pattern);
}

std::string format(std::string_view composite, std::initializer_list<double> args) {
    std::vector<double> values(args);
    std::string out;
    for (std::size_t i = 0; i < composite.size(); ++i) {
        char c = composite[i];
        if ((c == '{' || c == '}') && i + 1 < composite.size() && composite[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        auto close = composite.find('}', i);
        // An item that is never closed is copied as it stands, along with the rest of the text.
        if (close == std::string_view::npos) {
            out += composite.substr(i);
            break;
        }
        std::string_view item = composite.substr(i + 1, close - i - 1);
        auto colon = item.find(':');
        // The index ends at the colon or comma, whichever is first; npos is the largest value, so
        // min also works when one is absent. In "{0,5:00}" the index is 0 and the width 5 is not
        // applied.
        std::string_view index_part = item.substr(0, std::min(colon, item.find(',')));
        std::string_view fmt = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        std::size_t index = 0;
        for (char d : index_part)
            if (std::isdigit(static_cast<unsigned char>(d))) index = index * 10 + std::size_t(d - '0');
        // An index past the arguments adds nothing to the output.
        if (index < values.size()) out += format_number(values[index], fmt);
        i = close;
    }
    return out;
}

}  // namespace eng
