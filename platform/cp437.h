// SPDX-License-Identifier: MIT
// Code page 437, the character set of every text the game draws and of every
// byte the keyboard delivers. Source files hold UTF-8; "è"_cp437 turns a
// literal into code page 437 bytes at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scan_codes.h"

// Unicode code point of each code page 437 byte (0 for byte 0).
inline constexpr std::array<char32_t, 256> CP437_TO_UNICODE = [] {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    for (int i = 0; i < 32; ++i) t[i] = low[i];
    for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
    t[127] = 0x2302;
    for (int i = 0; i < 128; ++i) t[128 + i] = high[i];
    return t;
}();

// The code page 437 byte of a character typed as text, or -1 when there is
// none. Bytes that a keyboard sends for Backspace, Tab, Enter and Escape are
// never produced from a typed symbol.
constexpr int unicode_to_cp437(char32_t cp) {
    if (cp == 0) return -1;
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    for (int i = 1; i < 256; ++i) {
        if (CP437_TO_UNICODE[i] != cp) continue;
        if (i == BYTE_BACKSPACE || i == BYTE_TAB || i == '\n' || i == BYTE_ENTER ||
            i == BYTE_ESCAPE)
            return -1;
        return i;
    }
    return -1;
}

// Decodes one UTF-8 sequence at s[i], advancing i; returns U+FFFD on bad
// input, and at or past the end (where i stays).
constexpr char32_t decode_utf8(std::string_view s, std::size_t& i) {
    if (i >= s.size()) return 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// UTF-8 to code page 437; characters without a byte are dropped.
std::string utf8_to_cp437(std::string_view utf8);
// Code page 437 to UTF-8 (for logs and tests).
std::string cp437_to_utf8(std::string_view cp437);

namespace cp437_detail {
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

template <std::size_t N>
struct Cp437Text {
    char bytes[N]{};
};

template <std::size_t N>
constexpr Cp437Text<N> convert(const Utf8Literal<N>& in) {
    Cp437Text<N> out{};
    std::string_view s(in.bytes, N - 1);
    std::size_t i = 0, o = 0;
    while (i < s.size()) {
        int b = unicode_to_cp437(decode_utf8(s, i));
        if (b < 0) throw "character without a code page 437 byte";  // compile-time error
        out.bytes[o++] = static_cast<char>(b);
    }
    return out;
}

template <Utf8Literal S>
inline constexpr auto converted = convert(S);
}  // namespace cp437_detail

template <cp437_detail::Utf8Literal S>
constexpr const char* operator""_cp437() {
    return cp437_detail::converted<S>.bytes;
}

// Text from outside (an argument, a script) for a message on a terminal:
// in double quotes, with control bytes, quotes, backslashes and bytes that
// are not UTF-8 written as escapes, so that no garbage reaches the terminal.
std::string quoted(std::string_view text);
