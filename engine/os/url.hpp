#pragma once
// Building the links the game hands to the desktop.
#include <string>
#include <string_view>

namespace eng {

// RFC 3986 percent-encoding: letters, digits and "-._~" stay, every other byte
// becomes %XX; `keep` names more characters to leave alone.
std::string percent_encode(std::string_view text, std::string_view keep = {});

// "mailto:address?subject=...&body=..." with the subject and body encoded and
// the body's line breaks as %0D%0A (RFC 6068).
std::string mailto_url(std::string_view address, std::string_view subject, std::string_view body);

// Whether a URL may be handed to the desktop's opener: not empty, no control
// characters, and not starting with '-' (the opener would read it as an option).
bool is_safe_url(std::string_view url);

// Whether the game may open a link at all: a safe URL that is an "https://" page
// with a host, or a "mailto:" address. Anything else (file:, a local program,
// another scheme) could run or reveal something on the player's machine.
bool is_openable_link(std::string_view url);

}  // namespace eng
