// SPDX-License-Identifier: MIT
#include "platform/key_tokens.h"

#include "platform/cp437.h"
#include "platform/gamepad.h"

std::string key_token(KeyEntry key) {
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key) return std::string(named.name);
    if (is_click(key))
        return "click:" + std::to_string(click_x(key)) + "," + std::to_string(click_y(key));
    if (is_pad(key)) return "pad:" + std::string(pad_button_name(pad_button(key)));
    if (key & KEY_EXTENDED) return "ext:" + std::to_string(key & 0xFF);
    const int byte = static_cast<int>(key & 0xFF);
    // A character stands for itself where reading it back gives the same
    // byte; a control byte or a blank would be lost among the separators.
    const bool printable = byte > ' ' && byte != 0x7F && byte != 0xFF;
    if (printable && unicode_to_cp437(CP437_TO_UNICODE[byte]) == byte)
        return cp437_to_utf8(std::string(1, static_cast<char>(byte)));
    return "byte:" + std::to_string(byte);
}
