// SPDX-License-Identifier: MIT
// What the page (web/page.js) and the program must agree on: the page asks
// for it once, before the program starts (web_page_facts, exported from the
// program), so that each fact is written only here and in web_keys.h.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "web_keys.h"

// What web_note reports, for the page's status (and the browser test).
enum WebNote : int { NOTE_LOOK, NOTE_WAITING, NOTE_WOKEN, NOTE_KEY_READ };

// What web_take_key returns for the page's next input: a key's modifier
// bits (0 ... 15), a click, a pad's report, or nothing.
inline constexpr int WEB_TAKEN_CLICK = 16;
inline constexpr int WEB_TAKEN_PAD = 17;
inline constexpr int WEB_TAKEN_NOTHING = -1;
// A key's bits never read as one of the other answers.
static_assert((WEB_CTRL | WEB_ALT | WEB_SHIFT | WEB_META) < WEB_TAKEN_CLICK &&
              WEB_TAKEN_CLICK != WEB_TAKEN_PAD && WEB_TAKEN_NOTHING < 0);

namespace web_json {
// The names and strings here are plain ASCII without quotes or backslashes.
inline std::string string(std::string_view s) { return "\"" + std::string(s) + "\""; }

inline std::string object(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::string out;
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "" : ",") + string(name) + ":" + value;
    return "{" + out + "}";
}

template <typename Items, typename Write>
std::string list(const Items& items, Write write) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + write(item);
    return "[" + out + "]";
}
}  // namespace web_json

// The facts as one JSON object. The page stops the browser's own action for
// a named key marked "stopped", for Ctrl+Break (a break key with all of
// "breakModifiers") and for a single character typed with one of
// "typingModifiers" (Shift aside).
inline std::string web_page_facts_json() {
    using namespace web_json;
    auto number = [](int n) { return std::to_string(n); };
    auto named = [](const WebNamedKey& k) {
        return object({{"key", string(k.name)},
                       {"stopped", k.browser == BrowserAction::STOPPED ? "true" : "false"}});
    };
    return object({
        {"click", number(WEB_TAKEN_CLICK)},
        {"pad", number(WEB_TAKEN_PAD)},
        {"nothing", number(WEB_TAKEN_NOTHING)},
        {"modifiers", object({{"ctrl", number(WEB_CTRL)},
                              {"alt", number(WEB_ALT)},
                              {"shift", number(WEB_SHIFT)},
                              {"meta", number(WEB_META)}})},
        {"notes", object({{"look", number(NOTE_LOOK)},
                          {"waiting", number(NOTE_WAITING)},
                          {"woken", number(NOTE_WOKEN)},
                          {"keyRead", number(NOTE_KEY_READ)}})},
        {"namedKeys", list(WEB_NAMED_KEYS, named)},
        {"breakKeys", list(WEB_BREAK_KEYS, string)},
        {"breakModifiers", number(WEB_BREAK_MODIFIERS)},
        {"typingModifiers", list(WEB_TYPING_MODIFIERS, number)},
    });
}
