#include "platform/cp437.h"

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
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
