// SPDX-License-Identifier: MIT
// Replay tokens: the keys a player would type, clicks, pad presses,
// screenshots and pauses.
#include <charconv>
#include <string_view>

#include "headless.h"
#include "platform/cp437.h"
#include "platform/gamepad.h"
#include "platform/key_tokens.h"
#include "platform/raster.h"

namespace {
// "prefix:N" with N in [lo, hi].
bool number_after(std::string_view token, std::string_view prefix, int lo, int hi, int& out) {
    // The whole rest must be a number: an empty rest, trailing letters or a plus sign fail. out
    // can change even when the result is false, as ext:300 leaves 300 in it, so callers use it
    // only on true.
    if (!token.starts_with(prefix)) return false;
    std::string_view digits = token.substr(prefix.size());
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc{} && end == digits.data() + digits.size() && out >= lo && out <= hi;
}

// "click:X,Y": a click at a point of the picture.
bool parse_click(std::string_view t, KeyEntry& key) {
    if (!t.starts_with("click:")) return false;
    std::string_view rest = t.substr(6);
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    int x = 0, y = 0;
    auto [xe, xc] = std::from_chars(rest.data(), rest.data() + comma, x);
    // A second comma fails too: in click:1,2,3 the y parse stops after 2, short of the end.
    auto [ye, yc] = std::from_chars(rest.data() + comma + 1, rest.data() + rest.size(), y);
    if (xc != std::errc{} || xe != rest.data() + comma || yc != std::errc{} ||
        ye != rest.data() + rest.size())
        return false;
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return false;
    key = click_entry(x, y);
    return true;
}

// "pad:NAME": a pad's press of that button.
bool parse_pad(std::string_view t, KeyEntry& key) {
    if (!t.starts_with("pad:")) return false;
    for (int b = 0; b < PAD_BUTTONS; ++b) {
        // A name's index is its enum value, so the table's order must follow PadButton.
        if (t.substr(4) == PAD_BUTTON_NAMES[b]) {
            key = pad_entry(static_cast<PadButton>(b));
            return true;
        }
    }
    return false;
}

// Tries the spelled-out forms first and a single character last, so f1 is a function key and f
// alone the letter. key is set only on success.
bool parse_key(std::string_view t, KeyEntry& key) {
    if (parse_click(t, key) || parse_pad(t, key)) return true;
    for (const auto& named : NAMED_KEYS) {
        if (t == named.name) {
            key = named.key;
            return true;
        }
    }
    int n = 0;
    if (number_after(t, "byte:", 1, 255, n)) {
        key = static_cast<KeyEntry>(n);
        return true;
    }
    if (number_after(t, "ext:", 0, 255, n)) {
        key = extended_key(n);
        return true;
    }
    // f1-f12 and shift-f1-shift-f12.
    for (int f = 1; f <= 12; ++f) {
        std::string name = "f" + std::to_string(f);
        if (t == name) {
            key = extended_key(function_key_scan(f, false));
            return true;
        }
        // Dropping the six characters of shift- leaves the plain name, so shift-f10 is compared as
        // f10.
        if (t.starts_with("shift-") && t.substr(6) == name) {
            key = extended_key(function_key_scan(f, true));
            return true;
        }
    }
    // One character stands for its own code page 437 byte.
    if (t.empty()) return false;
    std::size_t i = 0;
    char32_t cp = decode_utf8(t, i);
    // decode_utf8 moves i past one character, so i at the end means the token held just that one:
    // a two-byte letter passes, while ab stops at 1 of 2 and fails.
    if (i == t.size()) {
        int b = unicode_to_cp437(cp);
        if (b > 0) {
            key = static_cast<KeyEntry>(b);
            return true;
        }
    }
    return false;
}
}  // namespace

// A wait is held back and attached to the next item rather than becoming one itself, so wait:200
// and then a key give a single item with wait 200. The first error abandons the whole list.
std::optional<std::vector<ScriptItem>> parse_script(const std::vector<std::string>& tokens,
                                                    std::string& error) {
    std::vector<ScriptItem> items;
    std::optional<int> wait;
    std::string wait_token;
    for (const std::string& token : tokens) {
        int ms = 0;
        // A malformed or out-of-range wait isn't caught here; it falls through and is reported as
        // a bad token below.
        if (number_after(token, "wait:", 0, 100000000, ms)) {
            if (wait) {
                error = "two waits in a row: " + quoted(wait_token) + " " + quoted(token);
                return std::nullopt;
            }
            wait = ms;
            wait_token = token;
            continue;
        }
        ScriptItem item;
        item.token = token;
        if (token.starts_with("seed:")) {
            // A draw of lots comes when the game makes it, not at a time.
            if (wait) {
                error = "a seed takes no wait: " + quoted(wait_token) + " " + quoted(token);
                return std::nullopt;
            }
            std::string_view digits = std::string_view(token).substr(5);
            auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), item.seed);
            // from_chars takes no minus sign for an unsigned value, and a number too big for 64
            // bits sets ec, so both are bad tokens.
            if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
                error = "bad token: " + quoted(token);
                return std::nullopt;
            }
            item.kind = ScriptItem::SEED;
            items.push_back(item);
            continue;
        }
        item.wait = wait;
        // Cleared so that the pause counts for this item alone.
        wait.reset();
        // A bare shot: has no file name, so it goes on to parse_key and ends as a bad token.
        if (token.starts_with("shot:") && token.size() > 5) {
            item.kind = ScriptItem::SHOT;
            item.file = token.substr(5);
        } else if (token == "scroll-lock") {
            item.kind = ScriptItem::READ;
        } else if (!parse_key(token, item.key)) {
            error = "bad token: " + quoted(token);
            return std::nullopt;
        }
        items.push_back(item);
    }
    if (wait) {
        error = "nothing follows " + quoted(wait_token);
        return std::nullopt;
    }
    return items;
}
