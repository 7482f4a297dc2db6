// SPDX-License-Identifier: MIT
#include "platform/cp437.h"

// Converts text between UTF-8 and code page 437 at run time, and escapes it for messages. The
// loops over UTF-8 leave the index to decode_utf8, which moves it at least one byte on each call,
// so they end on bad input too.
std::string utf8_to_cp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        int b = unicode_to_cp437(decode_utf8(utf8, i));
        if (b >= 0) out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    for (unsigned char c : cp437) {
        char32_t cp = CP437_TO_UNICODE[c];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, since the table's highest code point is U+266B.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    constexpr char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t cp = decode_utf8(text, i);
        // decode_utf8 gives U+FFFD for bytes that are not UTF-8 too.
        bool decoded = cp != 0xFFFD || text.substr(start, i - start) == "\xEF\xBF\xBD";
        // The last range is the control characters U+0080 to U+009F, which a terminal may obey.
        bool printable = decoded && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
        // Tested before `printable`, which holds for these two as well.
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (printable) {
            out.append(text.substr(start, i - start));
        } else {
            // Escapes the source bytes, not the code point: U+0085 comes out as \xc2\x85.
            for (std::size_t k = start; k < i; ++k) {
                auto b = static_cast<unsigned char>(text[k]);
                out += "\\x";
                out += HEX[b >> 4];
                out += HEX[b & 15];
            }
        }
    }
    return out + "\"";
}
