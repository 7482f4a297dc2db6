// SPDX-License-Identifier: MIT
// The browser's pads: the page's reports of what each pad holds, as presses.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/sinks.h"
#include "platform/web/web_pads.h"

namespace {
using enum PadButton;

// Records the pad buttons among the keys pushed, in order and with repeats kept, so a test can
// compare whole sequences; keys that are not pad buttons are dropped.
class Pressed final : public Sink {
public:
    void key_pushed(KeyEntry key) override {
        if (is_pad(key)) presses.push_back(pad_button(key));
    }
    std::vector<PadButton> presses;
};

// Standard button numbers as bits.
constexpr std::uint32_t button(int k) { return 1u << k; }

// A report from a connected pad with the standard layout; the two flags say so in that order. The
// stick rests at the centre unless given.
WebPadReport standard(int index, std::uint32_t buttons, int x = 0, int y = 0) {
    return {index, true, true, buttons, x, y};
}

TEST(WebPads, TheStandardMappingsButtonsAreTheGames) {
    struct Case {
        int index;
        PadButtons held;
    };
    // Button numbers the game has no use for, such as 2 or 16, must map to no bits at all.
    const Case cases[] = {{0, pad_bit(A)},
                          {1, pad_bit(B)},
                          {9, pad_bit(START)},
                          {12, pad_bit(UP)},
                          {13, pad_bit(DOWN)},
                          {14, pad_bit(LEFT)},
                          {15, pad_bit(RIGHT)},
                          {2, 0},
                          {3, 0},
                          {8, 0},
                          {16, 0}};
    for (const Case& c : cases) EXPECT_EQ(standard_pad_buttons(button(c.index)), c.held) << c.index;
}

TEST(WebPads, ReportsBecomePressesAndFaultsNone) {
    // A tick step only lets time pass to ms and ignores its report; any other step hands the
    // report over at that time.
    struct Step {
        std::int64_t ms;
        bool tick;
        WebPadReport report;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<PadButton> presses;
    };
    const WebPadReport none{};
    // Presses are counted on the change from up to down, so A held from 0 to 100, let go at 200
    // and pressed at 300 gives two. A held direction also repeats: RIGHT at 0, then once at each
    // tick at 400 and 550, three in all. Negative y on the stick is up, and valid indexes run from
    // 0 to MAX_PADS - 1.
    const Case cases[] = {
        {"a press, held, let go, pressed again",
         {{0, false, standard(0, button(0))},
          {100, false, standard(0, button(0))},
          {200, false, standard(0, 0)},
          {300, false, standard(0, button(0))}},
         {A, A}},
        {"a held direction repeats while the program waits",
         {{0, false, standard(0, button(15))}, {400, true, none}, {550, true, none}},
         {RIGHT, RIGHT, RIGHT}},
        {"pulled out holding a direction: nothing more",
         {{0, false, standard(0, button(15))},
          {100, false, {0, false, false, 0, 0, 0}},
          {1000, true, none}},
         {RIGHT}},
        {"two pads pressing in the same instant: both count",
         {{0, false, standard(0, button(13))}, {0, false, standard(1, button(13))}},
         {DOWN, DOWN}},
        {"a pad without the standard layout presses nothing",
         {{0, false, {2, true, false, button(0) | button(13), 0, 32767}}, {1000, true, none}},
         {}},
        {"stick noise inside the dead zone presses nothing",
         {{0, false, standard(0, 0, 12000, -9000)},
          {16, false, standard(0, 0, -15000, 15000)},
          {32, false, standard(0, 0, 3, -2)}},
         {}},
        {"the stick past the dead zone",
         {{0, false, standard(0, 0, 0, -30000)}, {16, false, standard(0, 0, 0, 0)}},
         {UP}},
        {"an index beyond the pads the page can have is passed over",
         {{0, false, standard(WebPads::MAX_PADS, button(0))}, {0, false, standard(-1, button(0))}},
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets a reset machine, a new recorder and new pads, so nothing held in one case
        // counts in the next. The recorder is declared before its attachment and so outlives it.
        reset_machine();
        Pressed pressed;
        SinkAttachment watching(pressed);
        WebPads pads;
        for (const Step& s : c.steps) {
            if (s.tick)
                pads.tick(s.ms);
            else
                pads.take(s.report, s.ms);
        }
        EXPECT_EQ(pressed.presses, c.presses) << c.what;
    }
    reset_machine();
}

// The wait limit is the time in milliseconds until the next repeat is due, or -1 when no repeat is
// pending.
TEST(WebPads, TheProgramWakesForAHeldDirectionOnly) {
    reset_machine();
    WebPads pads;
    EXPECT_EQ(pads.wait_limit_ms(0), -1);
    // A is held but does not repeat, so there is still nothing to wake for.
    pads.take(standard(0, button(0)), 0);
    EXPECT_EQ(pads.wait_limit_ms(0), -1);
    pads.take(standard(3, button(14)), 100);
    // Pressed at 100, the first repeat is due at 100 + PAD_REPEAT_DELAY_MS; asked at 200, 100 ms
    // of that delay have gone. Once it is overdue the limit is 0, never a negative number that
    // could read as no limit.
    EXPECT_EQ(pads.wait_limit_ms(200), static_cast<int>(100 + PAD_REPEAT_DELAY_MS - 200));
    EXPECT_EQ(pads.wait_limit_ms(900), 0);
    // Letting go of the direction ends the repeat, although pad 0 still holds A.
    pads.take(standard(3, 0), 300);
    EXPECT_EQ(pads.wait_limit_ms(300), -1);
    reset_machine();
}
}  // namespace
