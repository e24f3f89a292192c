/*
 * Builds links by encoding text byte by byte, and decides which links may be opened. mailto_url
 * passes each of its parts through percent_encode, while is_openable_link runs is_safe_url before
 * it looks at the scheme.
 */
#include "engine/os/url.hpp"

#include <cctype>

namespace eng {

std::string percent_encode(std::string_view text, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            keep.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits give the first digit, the low four the second: a newline, 0x0A,
            // becomes "%0A".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string mailto_url(std::string_view address, std::string_view subject, std::string_view body) {
    std::string crlf_body;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Skips the first half of a "\r\n" pair so the '\n' after it adds the only break; a lone
        // '\r' or '\n' also becomes one "\r\n".
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        if (body[i] == '\n' || body[i] == '\r')
            crlf_body += "\r\n";
        else
            crlf_body.push_back(body[i]);
    }
    std::string url = "mailto:" + percent_encode(address, "@+");
    // The first field present takes '?', so a body without a subject still starts the query
    // properly.
    char sep = '?';
    if (!subject.empty()) {
        url += sep + std::string("subject=") + percent_encode(subject);
        sep = '&';
    }
    if (!crlf_body.empty()) url += sep + std::string("body=") + percent_encode(crlf_body);
    return url;
}

bool is_safe_url(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

namespace {

// Schemes compare without regard to case; the rest of the link is left as it is.
bool has_scheme(std::string_view url, std::string_view scheme) {
    // `scheme` must be given in lower case, as only the link's letters are lowered.
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

bool is_openable_link(std::string_view url) {
    if (!is_safe_url(url)) return false;
    // "mailto:" is 7 characters, so one with nothing after it is refused.
    if (has_scheme(url, "mailto")) return url.size() > 7;
    if (!has_scheme(url, "https")) return false;
    std::string_view rest = url.substr(6);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

}  // namespace eng
