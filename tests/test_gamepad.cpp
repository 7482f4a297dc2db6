// SPDX-License-Identifier: MIT
// The pad's mapping on made-up targets, what a held pad presses over
// virtual time, the focus frame's place on any output, and the pad op of the
// key fuzzer's input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "platform/pad_hold.h"
#include "platform/picture_scale.h"
#include "testing/fuzz_input.h"

namespace {
using enum PadButton;
constexpr KeyEntry LEFT_KEY = KEY_EXTENDED | SCAN_LEFT, RIGHT_KEY = KEY_EXTENDED | SCAN_RIGHT;

// Three boxes listed out of reading order: the focus follows the screen,
// top to bottom and then left to right, not the list.
ClickTargets three_boxes() {
    // Click order in the tests is by list index, while moves follow the screen: reading order here
    // is index 2, then 1, then 0. A focus number in the tables below is therefore a place in this
    // list and not a rank on the screen.
    ClickTargets t = click_boxes({
        {100, 300, 200, 320, 'c'},  // bottom
        {300, 100, 400, 120, 'b'},  // top right
        {10, 100, 60, 120, 'a'},    // top left
    });
    // No box types 'x', so a B press that wrongly took the focused box would show up as a
    // different key.
    t.back = 'x';
    return t;
}

// Targets with columns and no boxes: there is nothing for the focus to move between, so Left and
// Right type the two step keys given here, A and Start type the space, and with no back key set B
// types nothing.
ClickTargets board() {
    ClickTargets t;
    t.columns = {164, 52, 7, 0, 394, LEFT_KEY, RIGHT_KEY, ' ', 4};
    return t;
}

// One key for the whole screen, without boxes or a back key, so A and Start are the only buttons
// that type.
ClickTargets anywhere_space() {
    ClickTargets t;
    t.anywhere = ' ';
    return t;
}

// A page that takes Right only, as its turn.
ClickTargets page_turn() {
    // The arrow is found by looking for a box that carries its key, whichever box has the focus.
    // With the focus on box 0, Right still types box 1's key, and Left types nothing because no
    // box holds LEFT_KEY.
    ClickTargets t = three_boxes();
    t.boxes[1].key = RIGHT_KEY;
    return t;
}

TEST(Gamepad, EachButtonTypesWhatTheScreenTakes) {
    struct Case {
        const char* what;
        ClickTargets targets;
        // An index into the target's list; it may lie beyond the end, as after a change to a
        // screen with fewer boxes.
        std::int8_t focus_before;
        std::vector<PadButton> presses;
        // The keys of all the presses joined in order; a press that types nothing leaves no mark
        // here.
        std::vector<KeyEntry> keys;
        std::int8_t focus_after;
    };
    // In the row "Down in reading order" the focus starts at 2, top left; Down moves it to 1 and A
    // types 'b', then Down moves it to 0 and A types 'c'. The row starting at 7 types box 0's key
    // yet ends at 7: an out-of-range focus is read as the first box but not rewritten.
    const Case cases[] = {
        {"A on the focused box", three_boxes(), 0, {A}, {'c'}, 0},
        {"Start is A", three_boxes(), 1, {START}, {'b'}, 1},
        {"a focus beyond the boxes counts as the first", three_boxes(), 7, {A}, {'c'}, 7},
        {"B is the back key", three_boxes(), 0, {B}, {'x'}, 0},
        {"Up from the bottom box to the top right one", three_boxes(), 0, {UP, A}, {'b'}, 1},
        {"Up twice to the top left one", three_boxes(), 0, {UP, UP, A}, {'a'}, 2},
        {"Up at the first in reading order stays", three_boxes(), 2, {UP, A}, {'a'}, 2},
        {"Down in reading order", three_boxes(), 2, {DOWN, A, DOWN, A}, {'b', 'c'}, 0},
        {"Down at the last stays", three_boxes(), 0, {DOWN, A}, {'c'}, 0},
        {"arrows type nothing where no box types them", three_boxes(), 0, {LEFT, RIGHT}, {}, 0},
        {"a page's turn is its arrow", page_turn(), 0, {RIGHT, LEFT}, {RIGHT_KEY}, 0},
        {"the board: steps and the drop",
         board(),
         0,
         {LEFT, RIGHT, A, START},
         {LEFT_KEY, RIGHT_KEY, ' ', ' '},
         0},
        {"the board: Up, Down and B nothing", board(), 0, {UP, DOWN, B}, {}, 0},
        {"anywhere: A and Start", anywhere_space(), 0, {A, START, B, UP, LEFT}, {' ', ' '}, 0},
        {"no targets: nothing at all",
         ClickTargets{},
         0,
         {A, B, START, UP, DOWN, LEFT, RIGHT},
         {},
         0},
    };
    for (const Case& c : cases) {
        // One focus lives through all presses of a case, so each move starts where the last one
        // ended.
        PadFocus focus{c.focus_before, true};
        std::vector<KeyEntry> typed;
        for (PadButton b : c.presses) {
            KeyEntry out[MAX_CLICK_KEYS];
            // Only the first n entries of the buffer are filled, so nothing beyond them may be
            // read.
            const int n = pad_keys(c.targets, focus, b, out);
            typed.insert(typed.end(), out, out + n);
        }
        EXPECT_EQ(typed, c.keys) << c.what;
        EXPECT_EQ(focus.box, c.focus_after) << c.what;
    }
}

// A pad's states at moments of virtual time, and what each presses: `tick`
// rows only let the time pass.
struct Moment {
    // Time since the start of the case, not since the previous row.
    std::int64_t ms;
    bool tick;
    PadButtons buttons;
    // The stick's axes: positive x is right and positive y is down. Like the buttons, they are
    // ignored in a tick row.
    int x, y;
    std::vector<PadButton> presses;
};

// Gives the times of the moments whose presses differ from the expected ones, or an empty string
// when all match, so one wrong moment does not hide the later ones.
std::string played(const std::vector<Moment>& moments) {
    // The hold must outlast the loop: it carries what is held and when the next repeat is due from
    // one moment to the next.
    PadHold hold;
    std::string faults;
    for (const Moment& m : moments) {
        PadButton out[MAX_PAD_PRESSES];
        const int n =
            m.tick ? pad_tick(hold, m.ms, out) : pad_update(hold, m.buttons, m.x, m.y, m.ms, out);
        const std::vector<PadButton> got(out, out + n);
        if (got != m.presses) faults += " at " + std::to_string(m.ms) + " ms";
    }
    return faults;
}

constexpr PadButtons NONE = 0, A_DOWN = pad_bit(A), RIGHT_DOWN = pad_bit(RIGHT);
constexpr bool TICK = true, STATE = false;

TEST(PadHold, PressesRepeatsAndTheStick) {
    struct Case {
        const char* what;
        std::vector<Moment> moments;
    };
    // Repeats come 400 ms after the press and then every 150 ms: 400, 550, 700. After a stall the
    // next one counts from the late repeat, so 2000 leads to 2150. The stick presses at 16000 but
    // lets go only below 10000, which keeps a value wavering near one threshold from pressing
    // again and again. Releasing the latest direction does not hand the repeat back to an older
    // one still held.
    const Case cases[] = {
        {"a button presses once, however long it is held",
         {{0, STATE, A_DOWN, 0, 0, {A}},
          {500, TICK, 0, 0, 0, {}},
          {5000, TICK, 0, 0, 0, {}},
          {5001, STATE, NONE, 0, 0, {}},
          {5002, STATE, A_DOWN, 0, 0, {A}}}},
        {"a held direction repeats after the delay, then at the interval",
         {{0, STATE, RIGHT_DOWN, 0, 0, {RIGHT}},
          {399, TICK, 0, 0, 0, {}},
          {400, TICK, 0, 0, 0, {RIGHT}},
          {549, TICK, 0, 0, 0, {}},
          {550, TICK, 0, 0, 0, {RIGHT}},
          {700, STATE, RIGHT_DOWN, 0, 0, {RIGHT}},  // a state unchanged still repeats when due
          {760, STATE, NONE, 0, 0, {}},
          {2000, TICK, 0, 0, 0, {}}}},
        {"a stall gives one repeat, not a burst",
         {{0, STATE, RIGHT_DOWN, 0, 0, {RIGHT}},
          {2000, TICK, 0, 0, 0, {RIGHT}},
          {2000, TICK, 0, 0, 0, {}},
          {2149, TICK, 0, 0, 0, {}},
          {2150, TICK, 0, 0, 0, {RIGHT}}}},
        {"the direction pressed last repeats, and stops with its release",
         {{0, STATE, RIGHT_DOWN, 0, 0, {RIGHT}},
          {100, STATE, RIGHT_DOWN | pad_bit(UP), 0, 0, {UP}},
          {499, TICK, 0, 0, 0, {}},
          {500, TICK, 0, 0, 0, {UP}},
          {600, STATE, RIGHT_DOWN, 0, 0, {}},
          {2000, TICK, 0, 0, 0, {}}}},
        {"a pad gone (all released) presses nothing more",
         {{0, STATE, RIGHT_DOWN | A_DOWN, 0, 0, {A, RIGHT}},
          {300, STATE, NONE, 0, 0, {}},
          {1000, TICK, 0, 0, 0, {}}}},
        {"stick noise inside the dead zone presses nothing",
         {{0, STATE, NONE, 15999, 0, {}},
          {10, STATE, NONE, -15999, 15999, {}},
          {20, STATE, NONE, 9000, -12000, {}},
          {30, STATE, NONE, 0, -15999, {}},
          {1000, TICK, 0, 0, 0, {}}}},
        {"past the dead zone the stick is the D-pad, repeats included",
         {{0, STATE, NONE, 16000, 0, {RIGHT}},
          {400, STATE, NONE, 20000, 3000, {RIGHT}},
          {450, STATE, NONE, 10001, 0, {}},  // still held above the release threshold
          {460, STATE, NONE, 9999, 0, {}},   // let go
          {470, STATE, NONE, 15000, 0, {}},  // not yet pressed again
          {480, STATE, NONE, 0, 32767, {DOWN}},
          {490, STATE, NONE, 0, -32768, {UP}}}},
        {"a diagonal presses the stronger axis only",
         {{0, STATE, NONE, 20000, 25000, {DOWN}}, {10, STATE, NONE, -30000, 5000, {LEFT}}}},
        {"the D-pad and the stick the same way press once",
         {{0, STATE, RIGHT_DOWN, 0, 0, {RIGHT}},
          {10, STATE, RIGHT_DOWN, 30000, 0, {}},
          {20, STATE, NONE, 30000, 0, {}},
          {30, STATE, NONE, 0, 0, {}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(played(c.moments), "") << c.what;
}

// The due time is absolute, and -1 means nothing will repeat. A alone gives -1; Left pressed at
// 200 is due at 600, then at 750 after the tick. Its release at 700 cancels that, though A is
// still down.
TEST(PadHold, TheBackendKnowsWhenToWakeForARepeat) {
    PadHold hold;
    PadButton out[MAX_PAD_PRESSES];
    EXPECT_EQ(pad_repeat_due_ms(hold), -1);
    pad_update(hold, A_DOWN, 0, 0, 100, out);
    EXPECT_EQ(pad_repeat_due_ms(hold), -1);
    pad_update(hold, A_DOWN | pad_bit(LEFT), 0, 0, 200, out);
    EXPECT_EQ(pad_repeat_due_ms(hold), 200 + PAD_REPEAT_DELAY_MS);
    pad_tick(hold, 200 + PAD_REPEAT_DELAY_MS, out);
    EXPECT_EQ(pad_repeat_due_ms(hold), 200 + PAD_REPEAT_DELAY_MS + PAD_REPEAT_INTERVAL_MS);
    pad_update(hold, A_DOWN, 0, 0, 700, out);
    EXPECT_EQ(pad_repeat_due_ms(hold), -1);
}

TEST(Gamepad, TheFocusFrameSurroundsItsBoxOnAnyOutput) {
    // Both corners belong to the box, so it is 100 pixels wide and 20 high.
    const ClickBox box{100, 50, 199, 69, 'a'};
    struct Case {
        int out_w, out_h;
        FocusFrame frame;
    };
    // At 1 x the frame starts 4 pixels outside the box on every side: 100 + 8 = 108 wide, 20 + 8 =
    // 28 high. At 1920 x 1080 the scale is 2.25, so x is 240 + 2.25 * 96 = 456 and the width 2.25
    // * 108 = 243; the thickness of 4.5 is cut to 4.
    const Case cases[] = {
        {640, 480, {96, 46, 108, 28, 2}},
        {1280, 960, {192, 92, 216, 56, 4}},
        {1920, 1080, {456, 103, 243, 63, 4}},  // pillarbox: 1440 x 1080 from x = 240
        {320, 240, {48, 23, 54, 14, 2}},       // below 1 x still two pixels wide
    };
    for (const Case& c : cases) {
        const FocusFrame f = focus_frame(plan_picture_scale(c.out_w, c.out_h), box);
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height, f.thickness}),
                  (std::vector<int>{c.frame.x, c.frame.y, c.frame.width, c.frame.height,
                                    c.frame.thickness}))
            << c.out_w << "x" << c.out_h;
    }
}

TEST(Gamepad, TheFuzzInputHasAPadOp) {
    // After the first byte come four pairs, the op 0x06 and a button number. The number wraps at
    // PAD_BUTTONS, so even 255 names a button and no pair is lost.
    const std::uint8_t bytes[] = {0x00, 0x06, 0, 0x06, 6, 0x06, 9, 0x06, 255};
    const FuzzInput in = decode_fuzz_input(bytes, sizeof bytes);
    std::vector<KeyEntry> keys;
    for (const ScriptItem& item : in.script) keys.push_back(item.key);
    EXPECT_EQ(keys, (std::vector<KeyEntry>{pad_entry(A), pad_entry(RIGHT), pad_entry(START),
                                           pad_entry(static_cast<PadButton>(255 % PAD_BUTTONS))}));
}
}  // namespace
