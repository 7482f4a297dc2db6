// SPDX-License-Identifier: MIT
// lumbo4's command line: what each option asks, the faults it refuses, and
// --help held against the manual page of its language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/message_language.h"
#include "platform/sdl/run_options.h"

namespace {
// Gives argument lists to the option reader and checks the outcome, the options or the error line
// that comes back, then the choice of language, the version text and the help. This helper puts
// the program's name in front of the arguments, so the tests list just what a user would type. For
// the last test, help_options and manual_options cut two differently laid out texts down to words,
// and add_options turns both into the same kind of set, so that help and manual can be compared
// with a plain ==.
OptionsReading read(std::vector<const char*> args, Language language = Language::ENGLISH) {
    args.insert(args.begin(), "lumbo4");
    return read_run_options(static_cast<int>(args.size()), args.data(), language);
}

TEST(RunOptions, EachOptionAsksItsOwnPart) {
    EXPECT_EQ(read({}).outcome, OptionsReading::PLAY);
    const RunOptions none = read({}).options;
    // fullscreen is an optional, so this asks whether it was set at all, not whether it is true.
    EXPECT_FALSE(none.fullscreen || none.volume || none.mute || none.speech || none.scale);

    // An empty optional is not equal to false, so this passes only if --window really stored a
    // value.
    EXPECT_EQ(read({"--window"}).options.fullscreen, false);
    EXPECT_EQ(read({"--fullscreen"}).options.fullscreen, true);
    EXPECT_EQ(read({"--fullscreen", "--window"}).options.fullscreen, false);  // the last wins
    EXPECT_EQ(read({"--scale", "2"}).options.scale, 2);
    EXPECT_EQ(read({"--scale=16"}).options.scale, 16);
    EXPECT_EQ(read({"--volume", "0"}).options.volume, 0);
    EXPECT_EQ(read({"--volume=50"}).options.volume, 50);
    EXPECT_TRUE(read({"--mute"}).options.mute);
    EXPECT_TRUE(read({"--speech"}).options.speech);
    EXPECT_EQ(read({"--record", "game.txt"}).options.record_file, "game.txt");
    EXPECT_EQ(read({"--record=-"}).options.record_file, "-");
    // Unique beginnings, as GNU programs take them.
    EXPECT_EQ(read({"--win"}).options.fullscreen, false);
    EXPECT_EQ(read({"--vol", "7"}).options.volume, 7);
    EXPECT_EQ(read({"--rec=x"}).options.record_file, "x");
    // "--" ends the options. Alone it is harmless, but a word after it is an argument even if it
    // looks like an option, as the "--window" case among the faults shows.
    EXPECT_EQ(read({"--mute", "--"}).outcome, OptionsReading::PLAY);
}

TEST(RunOptions, HelpAndVersionWinOverWhatFollows) {
    // The words are answered from left to right, and letters joined behind one dash too: -hV is
    // help, -Vh is version, and --bogus after --help is not reported.
    const struct {
        std::vector<const char*> args;
        OptionsReading::Outcome outcome;
    } cases[] = {
        {{"-h"}, OptionsReading::HELP},
        {{"--help"}, OptionsReading::HELP},
        {{"--he"}, OptionsReading::HELP},
        {{"-V"}, OptionsReading::VERSION},
        {{"--version"}, OptionsReading::VERSION},
        {{"-hV"}, OptionsReading::HELP},
        {{"-Vh"}, OptionsReading::VERSION},
        {{"--window", "--help", "--bogus"}, OptionsReading::HELP},
        {{"--version", "extra"}, OptionsReading::VERSION},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.args).outcome, c.outcome) << c.args[0];
}

TEST(RunOptions, AFaultIsOneLineThatNamesItAndPointsToHelp) {
    // A fault counts only if it is reached before a help or version option, so --bogus ahead of
    // --help is refused while -hx is answered with help. "--s" is ambiguous because --scale and
    // --speech both begin with it. A shortened option is named in full, as --fu=1 shows, and the
    // word after an option that needs a value is that value even when it starts with a dash, as
    // with --volume -1.
    const struct {
        std::vector<const char*> args;
        const char* line;
    } cases[] = {
        {{"--bogus"}, "lumbo4: unknown option \"--bogus\"; try 'lumbo4 --help'"},
        {{"--bogus=1"}, "lumbo4: unknown option \"--bogus\"; try 'lumbo4 --help'"},
        {{"-x"}, "lumbo4: unknown option \"-x\"; try 'lumbo4 --help'"},
        {{"-hx"}, nullptr},  // -h comes first and is answered
        {{"--s", "2"}, "lumbo4: ambiguous option \"--s\"; try 'lumbo4 --help'"},
        {{"--scale"}, "lumbo4: option \"--scale\" needs a value; try 'lumbo4 --help'"},
        {{"--record"}, "lumbo4: option \"--record\" needs a value; try 'lumbo4 --help'"},
        {{"--record="}, "lumbo4: empty file name for --record; try 'lumbo4 --help'"},
        {{"--scale", "0"},
         "lumbo4: bad value for --scale: \"0\" (a whole number from 1 to 16); try 'lumbo4 --help'"},
        {{"--scale", "17"},
         "lumbo4: bad value for --scale: \"17\" (a whole number from 1 to 16); try 'lumbo4 "
         "--help'"},
        {{"--scale=2x"},
         "lumbo4: bad value for --scale: \"2x\" (a whole number from 1 to 16); try 'lumbo4 "
         "--help'"},
        {{"--volume", "101"},
         "lumbo4: bad value for --volume: \"101\" (a whole number from 0 to 100); try 'lumbo4 "
         "--help'"},
        {{"--volume", "-1"},
         "lumbo4: bad value for --volume: \"-1\" (a whole number from 0 to 100); try 'lumbo4 "
         "--help'"},
        {{"--volume="},
         "lumbo4: bad value for --volume: \"\" (a whole number from 0 to 100); try 'lumbo4 "
         "--help'"},
        {{"--mute=yes"}, "lumbo4: option \"--mute\" takes no value; try 'lumbo4 --help'"},
        {{"--fu=1"}, "lumbo4: option \"--fullscreen\" takes no value; try 'lumbo4 --help'"},
        {{"game.txt"}, "lumbo4: unexpected argument \"game.txt\"; try 'lumbo4 --help'"},
        {{"-"}, "lumbo4: unexpected argument \"-\"; try 'lumbo4 --help'"},
        {{"--", "--window"}, "lumbo4: unexpected argument \"--window\"; try 'lumbo4 --help'"},
        // A control byte from the command line reaches the terminal as an escape.
        {{"--\x1b[2J"}, "lumbo4: unknown option \"--\\x1b[2J\"; try 'lumbo4 --help'"},
        {{"--window", "--bogus", "--help"},
         "lumbo4: unknown option \"--bogus\"; try 'lumbo4 --help'"},
    };
    for (const auto& c : cases) {
        const OptionsReading reading = read(c.args);
        // A null line marks a case that is no fault and must be answered with help.
        if (!c.line) {
            EXPECT_EQ(reading.outcome, OptionsReading::HELP);
            continue;
        }
        EXPECT_EQ(reading.outcome, OptionsReading::BAD_USAGE) << c.line;
        EXPECT_EQ(reading.error, c.line);
        // The line comes without a newline even at its end, so whoever prints it has to add one.
        EXPECT_EQ(reading.error.find('\n'), std::string::npos);
        // Nothing of a refused command line is used.
        EXPECT_FALSE(reading.options.fullscreen.has_value()) << c.line;
    }
}

TEST(RunOptions, TheLanguageFollowsTheLocale) {
    // The variables are asked in the order of the fields, null standing for unset, and the first
    // one that is not empty decides alone: LC_ALL=C gives English though LANG is Italian. "it"
    // counts by itself or before "_" or "@", but "ita" is another word.
    const struct {
        const char *lc_all, *lc_messages, *lang;
        Language language;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::ENGLISH},
        {nullptr, nullptr, "it_IT.UTF-8", Language::ITALIAN},
        {nullptr, nullptr, "it", Language::ITALIAN},
        {nullptr, nullptr, "it_CH", Language::ITALIAN},
        {nullptr, nullptr, "it@euro", Language::ITALIAN},
        {nullptr, nullptr, "en_GB.UTF-8", Language::ENGLISH},
        {nullptr, nullptr, "C", Language::ENGLISH},
        {nullptr, nullptr, "ita", Language::ENGLISH},
        {"", "", "it_IT.UTF-8", Language::ITALIAN},  // empty ones count as unset
        {"C", nullptr, "it_IT.UTF-8", Language::ENGLISH},
        {nullptr, "it_IT.UTF-8", "en_US.UTF-8", Language::ITALIAN},
        {"it_IT.UTF-8", "en_US", "en_US", Language::ITALIAN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message_language(c.lc_all, c.lc_messages, c.lang), c.language)
            << (c.lang ? c.lang : "-");
    // The language changes the sentence, but the program's name and the quoted option stay as they
    // are.
    const OptionsReading italian = read({"--bogus"}, Language::ITALIAN);
    EXPECT_EQ(italian.error, "lumbo4: opzione sconosciuta \"--bogus\"; prova 'lumbo4 --help'");
    EXPECT_NE(help_text(Language::ITALIAN), help_text(Language::ENGLISH));
    EXPECT_NE(help_text(Language::ITALIAN).find("Uso: lumbo4"), std::string::npos);
}

TEST(RunOptions, VersionNamesTheProgramItsVersionAndLicence) {
    for (Language language : {Language::ENGLISH, Language::ITALIAN}) {
        const std::string text = version_text(language);
        // Pins the major version to 1 and leaves the rest of the number free.
        EXPECT_TRUE(text.starts_with("lumbo4 (Lumbo 4) 1.")) << text;
        EXPECT_NE(text.find("MIT"), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
    }
}

// "-h", "--help", "--scale N": options, each with the name of its value,
// from words in which options start with '-' and value names are capitals.
void add_options(const std::string& words, std::set<std::string>& found) {
    std::istringstream in(words);
    // The option read last and not stored yet, because the next word may name its value. "-h
    // --help" stores "-h" when --help arrives and "--help" at the end; "--scale N" is stored once,
    // as "--scale N".
    std::string last;
    for (std::string word; in >> word;) {
        if (word.starts_with("-")) {
            if (!last.empty()) found.insert(last);
            last = word;
        } else if (!last.empty() && std::all_of(word.begin(), word.end(), ::isupper)) {
            found.insert(last + " " + word);
            // Without this the option would be stored a second time, without its value, by the
            // next option or at the end.
            last.clear();
        }
    }
    // An option at the end of the words has no follower to push it into the set.
    if (!last.empty()) found.insert(last);
}

// From the lines of the help that list the options: what comes before the
// two blanks that open the description.
std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> found;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        // Skips blank lines and prose: a line lists options only if its first character after the
        // indent is a dash.
        if (first == std::string::npos || line[first] != '-') continue;
        // For "  -h, --help  text", first is 2 and the two blanks are found at 12, so ten
        // characters are taken: "-h, --help". Where no two blanks follow, the count is large
        // enough to take the rest of the line.
        std::string names = line.substr(first, line.find("  ", first) - first);
        // Otherwise the word would be "-h,", comma included, and match nothing in the manual's
        // set.
        std::replace(names.begin(), names.end(), ',', ' ');
        add_options(names, found);
    }
    return found;
}

// The same from the manual page's OPTIONS section: the line after each .TP,
// its troff marks taken off.
std::set<std::string> manual_options(const std::string& page, const std::string& section) {
    std::ifstream in(std::string(LUMBO4_MANUAL_PAGES) + "/" + page);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. If the
    // page does not open, the set stays empty and the comparison fails as well.
    EXPECT_TRUE(in) << page;
    std::set<std::string> found;
    bool inside = false, after_tp = false;
    for (std::string line; std::getline(in, line);) {
        // Each .SH line decides anew, so the next heading closes the section; the heading must
        // match to the last character.
        if (line.starts_with(".SH")) inside = line == ".SH " + section;
        if (!inside) continue;
        if (line == ".TP") {
            after_tp = true;
            continue;
        }
        if (!after_tp) continue;
        // Only the one line after .TP holds the option; the description below it must not be
        // searched for dashes.
        after_tp = false;
        std::string plain;
        // Starts behind the first blank, which skips the macro's name. If the line has no blank,
        // npos + 1 wraps to 0 and the i > 0 test ends the loop at once, so nothing is added.
        for (std::size_t i = line.find(' ') + 1; i > 0 && i < line.size(); ++i) {
            if (line.compare(i, 2, "\\-") == 0) {
                plain += '-';
                // The mark is two characters long; the loop's own step passes the second.
                ++i;
            } else if (line[i] == '"' || line[i] == ',') {
                // Quotes and commas turn into blanks, so that .BR \-h ", " \-\-help gives the two
                // words -h and --help.
                plain += ' ';
            } else {
                plain += line[i];
            }
        }
        add_options(plain, found);
    }
    return found;
}

TEST(RunOptions, HelpListsWhatTheManualPageOfItsLanguageDoes) {
    const std::set<std::string> english = help_options(help_text(Language::ENGLISH));
    // The count also guards the comparisons below: if both readers found nothing, two empty sets
    // would be equal.
    EXPECT_EQ(english.size(), 11u);  // nine options, two of them also short
    EXPECT_TRUE(english.count("--record FILE") && english.count("-V") && english.count("--speech"));
    EXPECT_EQ(english, manual_options("lumbo4.6", "OPTIONS"));
    EXPECT_EQ(help_options(help_text(Language::ITALIAN)), manual_options("lumbo4.it.6", "OPZIONI"));
}
}  // namespace
