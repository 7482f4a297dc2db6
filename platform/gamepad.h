// SPDX-License-Identifier: MIT
// Gamepad play: a pad's buttons type the keys a keyboard player would type,
// through the click targets of the screen reading them and a focus over
// those targets. The backends only deliver the button (push_pad); like a
// click, the press waits in the key queue in its turn and becomes keys only
// when the game comes to read it, so a press made during a drop is read by
// the next screen, never lost and never doubled.
//
//   Up, Down     move the focus over the screen's boxes, in reading order
//   A, Start     the focused box's key; with no box, what the screen takes
//                from anywhere (the column choice drops, the title and the
//                prompts take space)
//   B            the screen's own way back (N, X, E), where it has one
//   Left, Right  the arrow keys, where the screen takes them (the column
//                choice, the rules pages)
//
// A screen that shows no key (the name being typed) takes nothing from a
// pad, as from a pointer.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"

enum class PadButton : std::uint8_t { A, B, START, UP, DOWN, LEFT, RIGHT };
constexpr int PAD_BUTTONS = 7;

// The buttons' names in replay tokens (pad:NAME) and logs, in enum order.
constexpr std::string_view PAD_BUTTON_NAMES[PAD_BUTTONS] = {"a",    "b",    "start", "up",
                                                            "down", "left", "right"};
constexpr std::string_view pad_button_name(PadButton button) {
    return PAD_BUTTON_NAMES[static_cast<int>(button)];
}

// A press in the key queue, still to be turned into keys.
constexpr KeyEntry KEY_PAD = 0x200000;
constexpr KeyEntry pad_entry(PadButton button) { return KEY_PAD | static_cast<KeyEntry>(button); }
constexpr bool is_pad(KeyEntry key) { return (key & KEY_PAD) != 0; }
constexpr PadButton pad_button(KeyEntry key) { return static_cast<PadButton>(key & 0xFF); }

// The pad's focus (in the machine): the box it stands on, and whether the
// player is using the pad, so the backend draws it. A screen stating its
// targets puts the focus on its first_focus box; a key or a click hides it.
struct PadFocus {
    std::int8_t box = 0;
    bool shown = false;
};

// The keys pressing `button` types on `targets`, in `out` (0 or 1 of them);
// Up and Down move `focus` instead.
int pad_keys(const ClickTargets& targets, PadFocus& focus, PadButton button,
             KeyEntry (&out)[MAX_CLICK_KEYS]);

// A backend's pad press. False when the key queue is full, as for a key.
bool push_pad(PadButton button);

// The box the focus is drawn round now: false while the pad is not in use
// or the screen has no box (the column choice's focus is its own token).
bool focused_box(ClickBox& box);

// The frame round a focused box, drawn by the backend over the picture it
// fitted to its output as `scale`: outside the game's raster, so the game's
// picture and its screenshots never show it. In output pixels: the frame's
// outer edge and the width of its four bars.
struct FocusFrame {
    int x = 0, y = 0, width = 0, height = 0, thickness = 0;
    bool operator==(const FocusFrame&) const = default;
};
FocusFrame focus_frame(const PictureScale& scale, const ClickBox& box);
// Not one of the palette's: the frame never passes for part of the game.
constexpr std::uint32_t FOCUS_FRAME_RGB = 0xFF8000;
