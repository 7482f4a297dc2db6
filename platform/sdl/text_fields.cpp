// SPDX-License-Identifier: MIT
#include "text_fields.h"

#include <charconv>
#include <system_error>

// The result points into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool whole_number(std::string_view text, int lo, int hi, int& out) {
    // from_chars takes no leading blank or plus sign, and "12x" fails because it stops at the x. A
    // number outside the range, such as 500 with hi 100, returns false but has already been
    // written to out.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && out >= lo &&
           out <= hi;
}

std::string config_folder(const char* xdg_config_home, const char* home) {
    // A relative path counts as not set. A lone "/" keeps its slash.
    std::string folder;
    if (xdg_config_home && xdg_config_home[0] == '/')
        folder = xdg_config_home;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.config";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
