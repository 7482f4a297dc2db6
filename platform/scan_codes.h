// SPDX-License-Identifier: MIT
// What a PC keyboard delivers for the keys that are not plain characters:
// a control byte, or 0 followed by one of these scan codes. Every backend's
// key table and the replay script's key names take their codes from here.
#pragma once

// Keys that arrive as a single control byte.
constexpr int BYTE_BACKSPACE = 8, BYTE_TAB = 9, BYTE_ENTER = 13, BYTE_ESCAPE = 27;

// The grey keys (and the keypad's with Num Lock off).
constexpr int SCAN_HOME = 71, SCAN_UP = 72, SCAN_PAGE_UP = 73, SCAN_LEFT = 75, SCAN_RIGHT = 77,
              SCAN_END = 79, SCAN_DOWN = 80, SCAN_PAGE_DOWN = 81, SCAN_INSERT = 82,
              SCAN_DELETE = 83;

// F1-F10 run on from SCAN_F1 and Shift+F1-F10 from SCAN_SHIFT_F1; F11 and
// F12 came with the later keyboards and sit apart, each pair plain then shifted.
constexpr int SCAN_F1 = 59, SCAN_SHIFT_F1 = 84;
constexpr int SCAN_F11 = 133, SCAN_F12 = 134, SCAN_SHIFT_F11 = 135, SCAN_SHIFT_F12 = 136;

// The scan code of function key F`n` (1-12), plain or with Shift.
constexpr int function_key_scan(int n, bool shift) {
    if (n <= 10) return (shift ? SCAN_SHIFT_F1 : SCAN_F1) + n - 1;
    return (shift ? SCAN_SHIFT_F11 : SCAN_F11) + n - 11;
}

// Alt with a letter or a digit types no character: the BIOS gave 0 and the
// letter key's own scan code (a-z here), or 0 and 120-131 for 1-9, 0, - and =.
constexpr int SCAN_ALT_LETTER[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
};
constexpr int SCAN_ALT_1 = 0x78;  // 2-9, 0, - and = follow in the keyboard's order
