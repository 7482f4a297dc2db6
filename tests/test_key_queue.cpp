// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "replay_support.h"

namespace {
// What a program run inside the replay engine saw; the engine wants a plain
// function, so the runs below talk through these.
std::vector<bool> pushed;
std::vector<int> bytes_read;
std::vector<int> flood;

void push_flood_then_read_all() {
    pushed.clear();
    bytes_read.clear();
    for (int key : flood) pushed.push_back(push_key(static_cast<KeyEntry>(key)));
    for (;;) bytes_read.push_back(read_key());  // ends when the queue runs dry
}

ReplayResult run_with(const std::vector<int>& keys) {
    flood = keys;
    return run_replay({}, {}, push_flood_then_read_all);
}

std::vector<int> letters(int n) {
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) keys.push_back('a' + i % 26);
    return keys;
}

TEST(KeyQueue, AFullQueueDropsNewKeysAndKeepsTheOldOnesInOrder) {
    for (int n : {1, 14, 15, 16, 17, 40, 500}) {
        ReplayResult r = run_with(letters(n));
        int kept = n < KeyQueue::CAPACITY ? n : KeyQueue::CAPACITY;
        for (int i = 0; i < n; ++i) EXPECT_EQ(pushed[i], i < kept) << n << " keys, key " << i;
        std::vector<int> expected(flood.begin(), flood.begin() + kept);
        EXPECT_EQ(bytes_read, expected) << n << " keys";
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(events(r, "idle").size(), 1u);
    }
}

TEST(KeyQueue, CtrlBreakThrowsAwayTheKeysTypedBeforeItEvenWhenFull) {
    std::vector<int> keys = letters(KeyQueue::CAPACITY);
    keys.push_back(KEY_BREAK);
    keys.push_back(KEY_BREAK);
    keys.push_back('z');
    ReplayResult r = run_with(keys);
    // Every push gets in: each break first empties the queue.
    EXPECT_EQ(pushed, std::vector<bool>(keys.size(), true));
    // Nothing typed ahead of the break is read: the break ends the run.
    EXPECT_TRUE(bytes_read.empty());
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(events(r, "console"), std::vector<std::string>{"console ^C"});
    EXPECT_TRUE(queue_empty());
}

TEST(KeyQueue, AFloodOfBreaksHoldsOneBreak) {
    reset_key_queue();
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(push_key(KEY_BREAK));
    EXPECT_EQ(key_queue().count, 1);
    for (int i = 0; i < 40; ++i) push_key('a');
    EXPECT_EQ(key_queue().count, KeyQueue::CAPACITY);
    reset_key_queue();
}

// The scan code of a key whose leading 0 was read is no longer in the PC's
// buffer, so a break cannot throw it away: it is read before the break.
std::vector<int> half_read_then_break_bytes;
void read_half_then_break() {
    half_read_then_break_bytes.clear();
    push_key(KEY_EXTENDED | SCAN_LEFT);
    push_key('q');
    half_read_then_break_bytes.push_back(read_key());
    push_key(KEY_BREAK);
    for (;;) half_read_then_break_bytes.push_back(read_key());
}

TEST(KeyQueue, ABreakKeepsTheScanCodeOfAHalfReadKey) {
    ReplayResult r = run_replay({}, {}, read_half_then_break);
    EXPECT_EQ(half_read_then_break_bytes, (std::vector<int>{0, SCAN_LEFT}));
    EXPECT_EQ(r.exit_code, 255);
}

TEST(KeyQueue, AKeyWithoutACharacterTakesOneSlotAndGivesTwoBytes) {
    std::vector<int> keys(20, KEY_EXTENDED | SCAN_LEFT);
    ReplayResult r = run_with(keys);
    std::vector<int> expected;
    for (int i = 0; i < KeyQueue::CAPACITY; ++i) {
        expected.push_back(0);
        expected.push_back(SCAN_LEFT);
    }
    EXPECT_EQ(bytes_read, expected);
    EXPECT_EQ(events(r, "idle").size(), 1u);
}

void cycle_through_the_ring() {
    pushed.clear();
    bytes_read.clear();
    // Keeps the queue between 10 and 15 keys for many laps of its storage,
    // so the front runs past the end of the array again and again.
    int next = 0;
    for (int i = 0; i < 10; ++i)
        pushed.push_back(push_key(static_cast<KeyEntry>(1 + next++ % 200)));
    for (int lap = 0; lap < 1000; ++lap) {
        for (int i = 0; i < 6; ++i)
            pushed.push_back(push_key(static_cast<KeyEntry>(1 + next++ % 200)));
        for (int i = 0; i < 5; ++i) bytes_read.push_back(read_key());
        const KeyQueue& q = key_queue();
        if (q.count > KeyQueue::CAPACITY || q.head < 0 || q.head >= KeyQueue::SLOTS) {
            ADD_FAILURE() << "queue out of bounds: count " << q.count << ", head " << q.head;
            return;
        }
    }
    while (!queue_empty()) bytes_read.push_back(read_key());
}

TEST(KeyQueue, StaysInOrderAndInBoundsOverManyLaps) {
    run_replay({}, {}, cycle_through_the_ring);
    // Rebuild what should have come out: the accepted keys, in push order.
    std::vector<int> expected;
    for (std::size_t i = 0; i < pushed.size(); ++i)
        if (pushed[i]) expected.push_back(1 + static_cast<int>(i) % 200);
    EXPECT_EQ(bytes_read, expected);
    // Each lap offers one key more than it takes, so the bound is reached and keys dropped.
    EXPECT_LT(expected.size(), pushed.size());
    EXPECT_GT(expected.size(), 5000u);
}

TEST(KeyQueue, AFloodTypedDuringTheTitleIsReadInOrderUpToTheBound) {
    // 300 presses at the same moment, 10 ms into the title: x ends the title,
    // 14 letters that are no menu key reach the menu, the E and Y behind them are lost.
    const std::string ignored = "abcdfgijklmnop";
    std::vector<std::string> tokens = {"wait:10", "x"};
    for (char c : ignored) tokens.insert(tokens.end(), {"wait:0", std::string(1, c)});
    for (int i = 0; i < 285; ++i) tokens.insert(tokens.end(), {"wait:0", i % 2 ? "Y" : "E"});
    ReplayResult r = replay(tokens);
    std::vector<std::string> expected = {"key 120"};
    for (char c : ignored) expected.push_back("key " + std::to_string(c));
    EXPECT_EQ(events(r, "key"), expected);
    EXPECT_FALSE(r.exited);
    EXPECT_TRUE(events(r, "sound").empty());
    EXPECT_EQ(events(r, "idle").size(), 1u);
}

TEST(KeyQueue, CtrlBreakAtTheEndOfAFloodStillEndsTheProgram) {
    std::vector<std::string> tokens = {"wait:10", "x"};
    for (int i = 0; i < 300; ++i) tokens.insert(tokens.end(), {"wait:0", "q"});
    tokens.insert(tokens.end(), {"wait:0", "ctrl-break"});
    ReplayResult r = replay(tokens);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(events(r, "console"), std::vector<std::string>{"console ^C"});
    // All arrive during the title's first delay; the break throws the rest away.
    EXPECT_TRUE(events(r, "key").empty());
}
}  // namespace
