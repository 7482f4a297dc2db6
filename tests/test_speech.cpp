// SPDX-License-Identifier: MIT
// The game read aloud, through the replay's voice (--speech: "say" and
// "hush" lines in the log): each screen's texts once and in reading order,
// a whole match in words that agree with the board on the screen, a new
// screen cutting what is being said, and Scroll Lock, which no screen of
// the game ever reads, reading the board or the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/web/web_keys.h"
#include "replay_support.h"
#include "speech/phrases.h"
#include "speech/speech_sink.h"
#include "testing/match_watch.h"

namespace {
// Runs of blanks as one, and none at either end.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct Drop {
    bool red;
    int column, row_from_bottom;
};

// "rosso in colonna C, riga R" or "giallo in colonna C, riga R".
std::optional<Drop> drop_in(const std::string& line) {
    for (const char* side : {"rosso", "giallo"}) {
        const std::string head = std::string(side) + " in colonna ";
        if (!line.starts_with(head) || line.size() != head.size() + 9) continue;
        const char column = line[head.size()], row = line.back();
        if (line.compare(head.size() + 1, 7, ", riga ") != 0 || column < '1' || column > '7' ||
            row < '1' || row > '6')
            return std::nullopt;
        return Drop{side[0] == 'r', column - '0', row - '0'};
    }
    return std::nullopt;
}

void run_program_aloud() {
    ReadAloud aloud;
    run_program();
}

ReplayResult replay_aloud(const Tokens& tokens, ReplayOptions options = {}) {
    options.speech = true;
    return replay(tokens, options, run_program_aloud);
}

using Lines = std::vector<std::string>;

// The events (no time stamps) after the last one equal to `marker`, or all
// of them when there is none.
Lines events_after(const ReplayResult& r, const std::string& marker) {
    Lines all;
    for (const std::string& line : r.log) all.push_back(line.substr(line.find(' ') + 1));
    auto last = std::find(all.rbegin(), all.rend(), marker);
    return {last.base(), all.end()};
}

// What was said since the screen now shown appeared.
Lines said_on_last_screen(const ReplayResult& r) {
    Lines said;
    for (const std::string& event : events_after(r, "hush"))
        if (event.starts_with("say ")) said.push_back(event.substr(4));
    return said;
}

Lines said(const ReplayResult& r) {
    Lines out;
    for (const std::string& event : events(r, "say ")) out.push_back(event.substr(4));
    return out;
}

// The last screen's texts as a listener should hear them, worked out from
// the log's own text lines: each place's latest text, rows from the top and
// left to right, blanks run together, a text repeated along a row once, the
// keys of arrow caps named. (Only for screens drawn once and left alone.)
Lines texts_of_last_screen_in_reading_order(const ReplayResult& r) {
    std::vector<std::tuple<int, int, std::string>> placed;
    for (const std::string& event : events_after(r, "hush")) {
        if (!event.starts_with("text ")) continue;
        std::size_t x_end = event.find(' ', 5), y_end = event.find(' ', x_end + 1);
        int x = std::stoi(event.substr(5, x_end - 5));
        int y = std::stoi(event.substr(x_end + 1, y_end - x_end - 1));
        std::string text = event.substr(y_end + 1);
        auto same_place = [&](const auto& p) { return std::get<0>(p) == y && std::get<1>(p) == x; };
        placed.erase(std::remove_if(placed.begin(), placed.end(), same_place), placed.end());
        placed.emplace_back(y, x, text);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    Lines heard;
    for (const auto& p : placed) {
        std::string words = squeezed(std::get<2>(p));
        for (const auto& cap : PHRASES.key_caps)
            if (words == cap.drawn) words = std::string(cap.spoken);
        if (words.empty() || (!heard.empty() && heard.back() == words)) continue;
        heard.push_back(words);
    }
    return heard;
}

struct Screen {
    const char* name;
    Tokens tokens;
};

const Screen SCREENS[] = {
    {"title", {}},
    {"menu", {"space"}},
    {"rules page 1", {"space", "r"}},
    {"rules page 2", {"space", "r", "right"}},
    {"help", {"space", "h"}},
    {"hidden page", {"space", "h", "home"}},
    {"name question", {"space", "u"}},
    {"exit question", {"space", "e"}},
};

const ReplayOptions USER_BEGINS = [] {
    ReplayOptions o;
    o.random = {0.3};
    return o;
}();
const ReplayOptions CPU_BEGINS_IN_COLUMN_3 = [] {
    ReplayOptions o;
    o.random = {0.7, 0.2};
    return o;
}();
}  // namespace

TEST(Speech, EachScreenSaysItsTextsOnceInReadingOrder) {
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        const ReplayResult r = replay_aloud(screen.tokens);
        const Lines heard = said_on_last_screen(r);
        EXPECT_FALSE(heard.empty());
        EXPECT_EQ(heard, texts_of_last_screen_in_reading_order(r));
    }
}

TEST(Speech, ScreensInTheirOwnWords) {
    enum Heard { ALL, A_PASSAGE };
    struct Case {
        const char* name;
        Tokens tokens;
        ReplayOptions options;
        Lines heard;
        Heard part = ALL;
    };
    const Case cases[] = {
        {"title",
         {},
         {},
         {"Lumbo 4", "Software ideato, progettato e realizzato da", "VKZ, QOX e Mopi"}},
        {"menu",
         {"space"},
         {},
         {"Lumbo 4", "R Regole del gioco", "1 Partita facile", "2 Partita normale",
          "3 Partita difficile", "U Modifica il nome dell'utente", "H Help on-line", "E Esci"}},
        {"exit question",
         {"space", "e"},
         {},
         {"Sei sicuro di voler uscire ?", "In caso affermativo premi Y", "altrimenti premi N"}},
        // The right parts of a row come after its left part; the arrow
        // caps' keys are named.
        {"help, rows 163 and 186",
         {"space", "h"},
         {},
         {"gettone si utilizzano i tasti freccia sinistra e freccia destra", "; quando si è deciso",
          "si preme la barra spaziatrice.", "Ovviamente non si può inserire"},
         A_PASSAGE},
        {"name question",
         {"space", "u"},
         {},
         {"Il nome dell'utente è", "???", "Se vuoi modificarlo premi Y", "altrimenti premi N"}},
        // The entry's lines, then the name as it grows.
        {"name entry",
         {"space", "u", "y", "L", "è"},
         {},
         {"Il nome dell'utente è", "???", "Se vuoi modificarlo premi Y", "altrimenti premi N",
          "Inserisci il nuovo nome", "( al massimo 15 caratteri )", "e premi invio:", "L", "Lè"}},
        // Asked again with the new name: the whole question, though two of
        // its lines come back where they stood before the entry covered
        // them.
        {"name asked again",
         {"space", "u", "y", "L", "è", "o", "enter"},
         {},
         {"Il nome dell'utente è", "???", "Se vuoi modificarlo premi Y", "altrimenti premi N",
          "Inserisci il nuovo nome", "( al massimo 15 caratteri )", "e premi invio:", "L", "Lè",
          "Lèo", "Il nome dell'utente è", "Lèo", "Se vuoi modificarlo premi Y",
          "altrimenti premi N"}},
        // The title up both sides of the board once, between who begins and
        // the prompt.
        {"match, the user begins",
         {"space", "1"},
         USER_BEGINS,
         {"L'utente gioca per primo", "Lumbo 4", "Premi un tasto per iniziare la partita"}},
        // Both sides stack column 4 until it is full; then the token over
        // it says so, at the turn's start and at each space that it refuses.
        {"match, over a full column",
         {"space", "1", "wait:1000", "space", "space", "space", "space", "space"},
         USER_BEGINS,
         {"rosso in colonna 4, riga 5", "giallo in colonna 4, riga 6", "colonna 4, piena",
          "colonna 4, piena"},
         A_PASSAGE},
        {"match, the CPU begins and opens",
         {"space", "3", "wait:1000", "space"},
         CPU_BEGINS_IN_COLUMN_3,
         {"La CPU gioca per prima", "Lumbo 4", "Premi un tasto per iniziare la partita", "Partita",
          "difficile", "???", "CPU", "giallo in colonna 3, riga 1", "colonna 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines heard = said_on_last_screen(replay_aloud(c.tokens, c.options));
        if (c.part == A_PASSAGE) {
            auto at = std::search(heard.begin(), heard.end(), c.heard.begin(), c.heard.end());
            EXPECT_NE(at, heard.end()) << "not said in this order";
        } else {
            EXPECT_EQ(heard, c.heard);
        }
    }
}

// A whole match, the user's four drops against the CPU's answers: each drop
// is said with its column and row, and they add up to the board on the
// screen, which Scroll Lock at the closing prompt reads out column by
// column from the bottom up.
TEST(Speech, AWholeMatchAgreesWithTheBoardOnTheScreen) {
    // Columns 4, 6, 5, 3 from column 4: the easy CPU lets the user win.
    const Tokens keys = {"space", "space", "right", "right", "space",
                         "right", "space", "left",  "space"};
    const Tokens tokens =
        Tokens{"space", "1", "wait:3000"} + keys + Tokens{"wait:4000", "scroll-lock"};
    const ReplayResult r = replay_aloud(tokens, USER_BEGINS);
    const Lines heard = said_on_last_screen(r);
    const ScreenBoard screen = read_screen_board(r.final_screen);

    // Each turn starts over column 4; then the keys move the token.
    const Lines hovers = {"colonna 4", "colonna 4", "colonna 5", "colonna 6",
                          "colonna 4", "colonna 5", "colonna 4", "colonna 3"};

    // Each drop lands on top of its column; all of them make the screen's board.
    ScreenBoard spoken{};
    for (auto& row : spoken) row.fill('.');
    Lines said_hovers, said_drops;
    int tokens_in[8] = {};
    for (const std::string& line : heard) {
        if (line.starts_with("colonna ") && line.size() == 9) said_hovers.push_back(line);
        const std::optional<Drop> drop = drop_in(line);
        if (!drop) continue;
        said_drops.push_back(line);
        EXPECT_EQ(drop->row_from_bottom, ++tokens_in[drop->column])
            << line << ": not on top of its column";
        spoken[LAST_ROW + 1 - drop->row_from_bottom][drop->column] = drop->red ? 'U' : 'C';
    }
    EXPECT_EQ(board_text(spoken), board_text(screen));
    EXPECT_EQ(said_drops.size(), 7u);  // four of the user's, three of the CPU's
    EXPECT_EQ(said_hovers, hovers);

    // The outcome, the closing prompt, then the board as Scroll Lock reads it.
    Lines reading;
    for (int c = FIRST_COLUMN; c <= LAST_COLUMN; ++c) {
        std::string tokens_from_bottom;
        for (int row = LAST_ROW; row >= FIRST_ROW && screen[row][c] != '.'; --row)
            tokens_from_bottom += std::string(tokens_from_bottom.empty() ? "" : ", ") +
                                  (screen[row][c] == 'U' ? "rosso" : "giallo");
        reading.push_back("colonna " + std::to_string(c) + ": " +
                          (tokens_from_bottom.empty() ? "vuota" : tokens_from_bottom));
    }
    Lines end = {cp437_to_utf8(outcome_text(MatchOutcome::USER_WON)),
                 "Premi un tasto per tornare al titolo"};
    end.insert(end.end(), reading.begin(), reading.end());
    ASSERT_GE(heard.size(), end.size());
    EXPECT_EQ(Lines(heard.end() - static_cast<long>(end.size()), heard.end()), end);
}

TEST(Speech, ABlinkingPromptIsSaidOnce) {
    // Eight seconds at each prompt: it is drawn nine times at each.
    const ReplayResult r =
        replay_aloud({"space", "1", "wait:8000", "space", "space", "right", "right", "space",
                      "right", "space", "left", "space", "wait:8000", "x"},
                     USER_BEGINS);
    const Lines drawn = events(r, "text 320 430 Premi un tasto");
    EXPECT_GE(drawn.size(), 16u);
    const Lines heard = said(r);
    for (const char* prompt :
         {"Premi un tasto per iniziare la partita", "Premi un tasto per tornare al titolo"})
        EXPECT_EQ(std::count(heard.begin(), heard.end(), prompt), 1) << prompt;
}

// A new screen cuts what is being said, at once, and nothing else does: not
// the name editor's turn from the question to the entry, not a drop.
TEST(Speech, ANewScreenCutsWhatIsBeingSaid) {
    struct Timeline final : Sink, Voice {
        Lines events;
        void say(std::string_view text) override { events.push_back("say " + std::string(text)); }
        void hush() override { events.push_back("hush"); }
        void screen_cleared() override { events.push_back("cleared"); }
    };
    Timeline timeline;
    const Tokens match = {"space", "space", "right", "right", "space",
                          "right", "space", "left",  "space"};
    replay(Tokens{"space", "r", "right", "x", "u", "y", "A", "enter", "n", "1", "wait:3000"} +
               match + Tokens{"wait:6000", "x", "h", "x", "e", "y"},
           USER_BEGINS, [&] {
               SpeechSink speech(timeline);
               SinkAttachment heard(speech);
               SinkAttachment watched(
                   timeline);  // after the speech sink: sees each clear after its hush
               run_program();
           });
    int screens = 0, hushes = 0;
    bool said_since = false;
    for (std::size_t i = 0; i < timeline.events.size(); ++i) {
        const std::string& e = timeline.events[i];
        if (e == "hush") {
            ++hushes;
            ASSERT_LT(i + 1, timeline.events.size());
            EXPECT_EQ(timeline.events[i + 1], "cleared") << "a hush at event " << i;
        }
        if (e == "cleared") {
            ++screens;
            EXPECT_EQ(i > 0 && timeline.events[i - 1] == "hush", said_since)
                << "screen " << screens << " at event " << i;
            said_since = false;
        }
        if (e.starts_with("say ")) said_since = true;
    }
    // The start (twice) and the title clear the screen before anything is
    // said; each screen after them cuts the one before: menu, two rules
    // pages, menu, name, menu, match, menu, help, menu, exit question.
    EXPECT_EQ(screens, 14);
    EXPECT_EQ(hushes, 11);
}

// Scroll Lock reaches no screen: on each, the game reads no key and draws,
// sounds and shows exactly what it would without it, while the voice reads
// the board in a match and the screen's texts elsewhere.
TEST(Speech, ScrollLockReadsTheScreenAndNoScreenTakesIt) {
    struct Case {
        const char* name;
        Tokens tokens;
        ReplayOptions options;
        Lines reading;  // empty: the screen's texts again, as they were said
    };
    const Lines empty_board = {"scacchiera vuota"};
    const Lines after_opening = {"colonna 1: vuota", "colonna 2: vuota", "colonna 3: giallo",
                                 "colonna 4: vuota", "colonna 5: vuota", "colonna 6: vuota",
                                 "colonna 7: vuota"};
    std::vector<Case> cases;
    for (const Screen& screen : SCREENS) cases.push_back({screen.name, screen.tokens, {}, {}});
    // The question the entry covered is not read.
    cases.push_back(
        {"name entry",
         {"space", "u", "y", "B", "o"},
         {},
         {"Inserisci il nuovo nome", "( al massimo 15 caratteri )", "e premi invio:", "Bo"}});
    cases.push_back({"match prompt", {"space", "2"}, USER_BEGINS, empty_board});
    cases.push_back(
        {"match, over column 4", {"space", "2", "wait:1000", "space"}, USER_BEGINS, empty_board});
    cases.push_back({"match, after the CPU's opening",
                     {"space", "3", "wait:1000", "space"},
                     CPU_BEGINS_IN_COLUMN_3,
                     after_opening});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayResult without = replay_aloud(c.tokens, c.options);
        const ReplayResult with = replay_aloud(c.tokens + Tokens{"scroll-lock"}, c.options);
        for (const char* kind : {"key", "text", "sound", "click"})
            EXPECT_EQ(events(with, kind), events(without, kind)) << kind;
        EXPECT_EQ(with.final_screen, without.final_screen);
        EXPECT_EQ(with.end_time_ms, without.end_time_ms);

        const Lines before = said(without), after = said(with);
        ASSERT_GE(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        const Lines reading(after.begin() + static_cast<long>(before.size()), after.end());
        if (c.reading.empty()) {
            // What a listener would hear of the screen as it stands now.
            EXPECT_EQ(reading, said_on_last_screen(without));
        } else {
            EXPECT_EQ(reading, c.reading);
        }
    }
}

TEST(Speech, ScrollLockIsTakenBeforeTheQueueInTheWindowThePageAndTheScript) {
    for (Uint16 mod : {KMOD_NONE, KMOD_LCTRL, KMOD_LSHIFT, KMOD_LALT, KMOD_RALT, KMOD_LGUI}) {
        SDL_Keysym key{};
        key.scancode = SDL_SCANCODE_SCROLLLOCK;
        key.sym = SDLK_SCROLLLOCK;
        key.mod = mod;
        EXPECT_EQ(translate_key(key).kind, KeyAction::READ_SCREEN) << "modifiers " << mod;
    }
    for (bool ctrl : {false, true})
        for (bool shift : {false, true})
            EXPECT_EQ(web_key_entry({"ScrollLock", ctrl, false, shift}), READ_SCREEN);
    std::string error;
    auto script = parse_script({"scroll-lock"}, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->at(0).kind, ScriptItem::READ);
}

// Speech adds its lines to the log and changes nothing else in it, times
// included; without --speech there are none.
TEST(Speech, TheLogIsTheSameBesidesWhatIsSaid) {
    const Tokens tokens = {"space", "r",     "right", "x",         "u",     "y",     "Z",
                           "enter", "n",     "1",     "wait:3000", "space", "space", "right",
                           "right", "space", "right", "space",     "left",  "space", "wait:3000",
                           "x",     "h",     "home",  "x",         "e"};
    const ReplayResult quiet = replay(tokens, USER_BEGINS);
    const ReplayResult aloud = replay_aloud(tokens, USER_BEGINS);
    EXPECT_EQ(log_without(aloud, {"say", "hush"}), quiet.log);
    EXPECT_GT(aloud.log.size(), quiet.log.size());
    EXPECT_TRUE(events(quiet, "say").empty());
    EXPECT_TRUE(events(quiet, "hush").empty());
}

// The description of the picture (the page's label on its canvas) follows
// what is on view: the screen's texts, without those a bar has covered,
// and in a match the board.
TEST(Speech, ThePictureIsDescribedByItsTextsOrItsBoard) {
    struct Descriptions final : Voice {
        Lines described;
        void say(std::string_view) override {}
        void hush() override {}
        void describe(std::string_view text) override { described.emplace_back(text); }
    };
    struct Case {
        const char* name;
        Tokens tokens;
        ReplayOptions options;
        std::string last;
    };
    const Case cases[] = {
        {"exit question",
         {"space", "e"},
         {},
         "Sei sicuro di voler uscire ? In caso affermativo premi Y. altrimenti premi N"},
        {"name entry",
         {"space", "u", "y", "I"},
         {},
         "Inserisci il nuovo nome. ( al massimo 15 caratteri ). e premi invio: I"},
        {"match after the opening",
         {"space", "3", "wait:1000", "space"},
         CPU_BEGINS_IN_COLUMN_3,
         "colonna 1: vuota. colonna 2: vuota. colonna 3: giallo. colonna 4: vuota. colonna 5: "
         "vuota. colonna 6: vuota. colonna 7: vuota"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Descriptions voice;
        replay(c.tokens, c.options, [&] {
            SpeechSink speech(voice);
            SinkAttachment heard(speech);
            run_program();
        });
        ASSERT_FALSE(voice.described.empty());
        EXPECT_EQ(voice.described.back(), c.last);
        // Said only when it changes: a blinking prompt does not repeat it.
        for (std::size_t i = 1; i < voice.described.size(); ++i)
            EXPECT_NE(voice.described[i], voice.described[i - 1]);
    }
}

// The phrases of a column: over one that is full the token says so.
TEST(Speech, OverAFullColumnTheTokenSaysSo) {
    struct Said final : Voice {
        Lines lines;
        void say(std::string_view text) override { lines.emplace_back(text); }
        void hush() override {}
    };
    Said voice;
    SpeechSink speech(voice);
    speech.board_drawn();
    for (int row = LAST_ROW; row >= FIRST_ROW; --row)
        speech.token_dropped((LAST_ROW - row) % 2 ? PLAYER_CPU : PLAYER_USER, 4, row);
    speech.token_over(4);
    speech.token_over(5);
    speech.reading_asked();
    EXPECT_EQ(voice.lines,
              (Lines{"rosso in colonna 4, riga 1", "giallo in colonna 4, riga 2",
                     "rosso in colonna 4, riga 3", "giallo in colonna 4, riga 4",
                     "rosso in colonna 4, riga 5", "giallo in colonna 4, riga 6",
                     "colonna 4, piena", "colonna 5", "colonna 1: vuota", "colonna 2: vuota",
                     "colonna 3: vuota", "colonna 4: rosso, giallo, rosso, giallo, rosso, giallo",
                     "colonna 5: vuota", "colonna 6: vuota", "colonna 7: vuota"}));
}

TEST(Speech, TextsAreSaidWithTheirBlanksRunTogetherInUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"R   Regole del gioco"_cp437, "R Regole del gioco"},
        {"   Per giocare a Lumbo 4"_cp437, "Per giocare a Lumbo 4"},
        {"         altrimenti premi  N"_cp437, "altrimenti premi N"},
        {"gettone: la riga  occupata  è  la prima"_cp437, "gettone: la riga occupata è la prima"},
        {"Pagina seguente."_cp437, "Pagina seguente: freccia destra."},
        {"   "_cp437, ""},
        {""_cp437, ""},
    };
    for (const auto& [drawn, heard] : cases) EXPECT_EQ(spoken_text(drawn), heard) << heard;
}
