#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/hidden_page.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "replay_support.h"

namespace {
const std::string HELP_TITLE = "text 320 30 Help on-line";
const std::string HIDDEN_MARK =
    "text 325 330 Le onde acustiche che hanno contribuito alla "
    "realizzazione di questo progetto";

std::string text_event(int x, int y, const char* cp437) {
    return "text " + std::to_string(x) + " " + std::to_string(y) + " " + cp437_to_utf8(cp437);
}

TEST(HelpPage, DrawsLeftPartsThenRightPartsThenItsFooter) {
    ReplayResult r = replay({"space", "h"});
    EXPECT_EQ(texts_after(r, "text 90 437 E   Esci"),
              (std::vector<std::string>{
                  HELP_TITLE,
                  "text 25 80    Per giocare a Lumbo 4 si può scegliere tra",
                  "text 25 100 normale o difficile.",
                  "text 25 120 Una volta",
                  "text 25 140 comincia:",
                  "text 25 163 gettone si utilizzano i tasti     e",
                  "text 25 186 si preme la barra spaziatrice.",
                  "text 25 206 un gettone in una colonna completamente riempita:",
                  "text 25 226 di farlo il comando non viene accettato.",
                  "text 25 246 Quando la partita è conclusa,",
                  "text 25 266 vincitore.",
                  "text 615 80 partita facile,",
                  "text 615 120 estratto a sorte chi giocherà per primo, la partita",
                  "text 615 140 per scegliere la colonna in cui inserire il proprio",
                  "text 615 163 ; quando si è deciso",
                  "text 615 186 Ovviamente non si può inserire",
                  "text 615 206 se si tenta",
                  "text 615 246 un messaggio annuncia  chi è il",
                  "text 320 450 X   Torna al titolo.",
              }));
}

TEST(HelpPage, ShowsLeftAndRightCapsInDarkGreyAndABlueXCap) {
    ReplayResult r = replay({"space", "h", "shot:help"});
    ASSERT_EQ(r.shots.size(), 1u);
    const Pixels& p = r.shots[0].pixels;
    expect_arrow_cap(p, 316, 165, true, 8);
    expect_arrow_cap(p, 376, 165, false, 8);
    // The bare X cap at (230, 453): inner and outer left edges, empty centre.
    EXPECT_EQ(pixel_at(p, 221, 453), 1);
    EXPECT_EQ(pixel_at(p, 218, 453), 1);
    EXPECT_EQ(pixel_at(p, 225, 449), 15);
}

// Keys a page ignores leave the log and the screen exactly as the page left them.
void expect_ignored_on_page(const Tokens& to_page, const Tokens& ignored) {
    expect_ignored(Tokens{"space", "h"} + to_page, ignored);
}

const Tokens IGNORED_ON_BOTH = {"left",  "right", "g",  "G",   "m",     "K",  "h",       "a",
                                "enter", "esc",   "up", "end", "space", "f1", "byte:151"};

TEST(HelpPage, IgnoresArrowsAndTheLettersWhoseCodeIsHome) {
    expect_ignored_on_page({}, IGNORED_ON_BOTH);
}

TEST(HiddenPage, IgnoresTheSameKeys) { expect_ignored_on_page({"home"}, IGNORED_ON_BOTH); }

TEST(HiddenPage, HomeOpensItAndHomeOnItRedrawsTheHelpPage) {
    ReplayResult r =
        replay({"space", "h", "shot:help", "home", "shot:hidden", "home", "shot:help-again"});
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(events(r, HELP_TITLE).size(), 2u);
    EXPECT_EQ(events(r, HIDDEN_MARK).size(), 1u);
    EXPECT_EQ(r.shots[0].pixels, r.shots[2].pixels);
    EXPECT_NE(r.shots[0].pixels, r.shots[1].pixels);
    EXPECT_EQ(events(r, "sound 440").size(), 3u);  // H and two Homes
    EXPECT_EQ(events(r, MENU_TITLE).size(), 1u);
}

TEST(HiddenPage, XEitherCaseOrShiftF5LeavesEitherPageForTheMenu) {
    for (const Tokens& to_page : {Tokens{}, Tokens{"home"}, Tokens{"home", "home"}}) {
        for (const char* leave : {"x", "X", "shift-f5"}) {
            ReplayResult r = replay(Tokens{"space", "h"} + to_page + Tokens{leave});
            SCOPED_TRACE(std::to_string(to_page.size()) + " Home, then " + leave);
            EXPECT_EQ(events(r, "sound 440").size(), 2 + to_page.size());
            EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
            EXPECT_EQ(texts_after(r, MENU_TITLE).size(), 7u) << "the menu is the last screen";
        }
    }
}

TEST(HiddenPage, DrawsItsTextsInOrderFromTheHelpPagesCentredJustification) {
    ReplayResult r = replay({"space", "h", "home"});
    std::vector<std::string> expected;
    for (const Quotation& q : HIDDEN_QUOTATIONS) expected.push_back(text_event(320, q.y, q.text));
    for (const Quotation& q : HIDDEN_QUOTATIONS)
        expected.push_back(text_event(320, q.y + 20, q.source));
    expected.push_back(HIDDEN_MARK);
    expected.push_back(
        "text 325 345 sono state riprodotte elaborando l'informazione contenuta "
        "nei seguenti audio CD:");
    for (const CreditRow& row : CD_CREDITS) expected.push_back(text_event(19, row.y, row.left));
    for (const CreditRow& row : CD_CREDITS) expected.push_back(text_event(621, row.y, row.right));
    for (const CreditRow& row : CD_CREDITS)
        if (row.centre) expected.push_back(text_event(360, row.y, row.centre));
    for (const char* line : {
             "text 320 250 E' doveroso ringraziare Meriv e ZANTO,",
             "text 320 270 esperti di betatesting estremo.",
             "text 15 70 Bravo!",
             "text 15 95 frigorifero.",
             "text 15 120 del compilatore  del traduttore",
             "text 15 145 sottoprogramma dell'albero di ricerca del file",
             "text 15 170 del professore di STORIA  SACRA",
             "text 15 195 versità di Dosca...",
             "text 625 70 Hai scoperto la pagina segreta, e hai vinto un",
             "text 625 95 Per ritirarlo rivolgiti al programmatore",
             "text 625 120 dell'interprete  del",
             "text 625 145 del PC",
             "text 625 170 MEDIEVALE dell'Uni-",
         })
        expected.push_back(line);
    EXPECT_EQ(texts_after(r, "text 320 450 X   Torna al titolo."), expected);
}

TEST(HiddenPage, QuotationsAndCreditsKeepTheirPlaces) {
    EXPECT_EQ(HIDDEN_QUOTATIONS[0].y, 20);
    EXPECT_EQ(HIDDEN_QUOTATIONS[1].y, 440);
    const std::int16_t rows[] = {364, 376, 388, 400, 412};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(CD_CREDITS[k].y, rows[k]);
        // Opera recordings on the first and fourth rows, each with its subtitle below.
        EXPECT_EQ(CD_CREDITS[k].centre != nullptr, k != 2) << k;
    }
    EXPECT_STREQ(CD_CREDITS[1].centre, "(Le pagine più belle)"_cp437);
    EXPECT_STREQ(CD_CREDITS[4].centre, "(Le pagine più belle)"_cp437);
    for (const Quotation& q : HIDDEN_QUOTATIONS) {
        std::string text = q.text;
        EXPECT_TRUE(text.size() > 2 && text.front() == '\'' && text.back() == '\'') << text;
    }
}

// The texts invented for the hidden page fit the screen at their sizes, and
// the three columns of the credits never run into each other.
TEST(HiddenPageLayout, InventedTextsFitTheScreenAndTheCreditColumnsKeepApart) {
    auto width = [](int size, const char* text) {
        settextstyle(SMALL_FONT, HORIZ_DIR, size);
        return textwidth(text);
    };
    for (const Quotation& q : HIDDEN_QUOTATIONS) {
        EXPECT_LE(width(6, q.text), 640 - 2 * 8) << cp437_to_utf8(q.text);
        EXPECT_LE(width(5, q.source), 640 - 2 * 8) << cp437_to_utf8(q.source);
    }
    for (const CreditRow& row : CD_CREDITS) {
        SCOPED_TRACE("row " + std::to_string(row.y));
        int gap = width(4, "  ");
        int left_end = CREDIT_LEFT_X + width(4, row.left);
        int right_start = CREDIT_RIGHT_X - width(4, row.right);
        EXPECT_GE(right_start, 0);
        if (row.centre != nullptr) {
            int w = width(4, row.centre);
            EXPECT_LE(left_end + gap, CREDIT_CENTRE_X - w / 2);
            EXPECT_LE(CREDIT_CENTRE_X + (w + 1) / 2 + gap, right_start);
        } else {
            EXPECT_LE(left_end + gap, right_start);
        }
    }
}
}  // namespace
