// SPDX-License-Identifier: MIT
#include "run_options.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "text_fields.h"

#ifndef LUMBO4_VERSION
#error "LUMBO4_VERSION names the program's version"
#endif

namespace {
// Turns the command line into an OptionsReading and builds the help, version and error texts in
// either language. The OPTIONS table drives both parsing and help: read_run_options walks the
// arguments from left to right, looks each option up by long name, abbreviation or letter, and
// hands it with its value to take, which stores the result. The first fault ends the walk with
// BAD_USAGE, a message and default options, while help or version ends it with its own outcome.
enum class Option { HELP, VERSION, WINDOW, FULLSCREEN, SCALE, VOLUME, MUTE, SPEECH, RECORD };

// The value field is more than help text: when it is not null, read_run_options insists on a
// value, and when it is null, it refuses one.
struct KnownOption {
    Option option;
    const char* name;   // without the leading --
    char short_name;    // 0: none
    const char* value;  // the value's name in the help; nullptr: takes none
    Text help;
};

// Every option, in the order --help lists them.
constexpr KnownOption OPTIONS[] = {
    {Option::HELP,
     "help",
     'h',
     nullptr,
     {"show this help and exit", "mostra questo aiuto ed esce"}},
    {Option::VERSION,
     "version",
     'V',
     nullptr,
     {"show the version and the licence and exit", "mostra la versione e la licenza ed esce"}},
    {Option::WINDOW, "window", 0, nullptr, {"play in a window", "gioca in una finestra"}},
    {Option::FULLSCREEN,
     "fullscreen",
     0,
     nullptr,
     {"play full screen (the default)", "gioca a tutto schermo (predefinito)"}},
    {Option::SCALE,
     "scale",
     0,
     "N",
     {"play in a window of N times 640x480 pixels",
      "gioca in una finestra di N volte 640x480 pixel"}},
    {Option::VOLUME,
     "volume",
     0,
     "N",
     {"the sound's volume, from 0 (silent) to 100 (the default)",
      "il volume del suono, da 0 (muto) a 100 (predefinito)"}},
    {Option::MUTE,
     "mute",
     0,
     nullptr,
     {"no sound: no audio device is opened", "nessun suono: non apre alcun dispositivo audio"}},
    {Option::SPEECH,
     "speech",
     0,
     nullptr,
     {"read the screens aloud through speech-dispatcher",
      "legge ad alta voce le schermate con speech-dispatcher"}},
    {Option::RECORD,
     "record",
     0,
     "FILE",
     {"write the game as played to FILE, a script for lumbo4-replay",
      "scrive il gioco come giocato in FILE, uno script per lumbo4-replay"}},
};

constexpr Text USAGE = {"Usage: lumbo4 [OPTION]...\n", "Uso: lumbo4 [OPZIONE]...\n"};
constexpr Text SUMMARY = {
    "Four in a row against the computer, as an old PC game played it.\n",
    "Forza quattro contro il computer, come lo giocava un vecchio gioco per PC.\n"};
constexpr Text AFTER_OPTIONS = {
    "Options apply to this run only and are never saved. The game keeps its\n"
    "settings in $XDG_CONFIG_HOME/lumbo4/lumbo4.conf (~/.config/lumbo4/ by default):\n"
    "full screen (F11, Alt+Enter) and the window's size as you change them, the\n"
    "volume, mute and speech as you write them there.\n"
    "PrintScreen saves the screen as a picture. See lumbo4(6).\n",
    "Le opzioni valgono solo per questo avvio e non sono mai salvate. Il gioco\n"
    "conserva le impostazioni in $XDG_CONFIG_HOME/lumbo4/lumbo4.conf (di solito\n"
    "~/.config/lumbo4/): schermo intero (F11, Alt+Invio) e dimensione della finestra\n"
    "come le cambi, volume, muto e voce come le scrivi lÃ¬.\n"
    "Stamp salva lo schermo come immagine. Vedi lumbo4(6).\n"};
constexpr Text VERSION_BODY = {
    "Copyright 2026 The Lumbo 4 developers.\n"
    "Licence MIT: free software, free to change and to redistribute.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n"
    "The stroked fonts are the Hershey fonts, under their own notice.\n",
    "Copyright 2026 gli sviluppatori di Lumbo 4.\n"
    "Licenza MIT: software libero, modificabile e ridistribuibile.\n"
    "NESSUNA GARANZIA, nei limiti consentiti dalla legge.\n"
    "I caratteri vettoriali sono i font Hershey, con il loro avviso.\n"};

// The faults, each with the place of its one argument (%s).
constexpr Text UNKNOWN = {"unknown option %s", "opzione sconosciuta %s"};
constexpr Text AMBIGUOUS = {"ambiguous option %s", "opzione ambigua %s"};
constexpr Text NEEDS_VALUE = {"option %s needs a value", "l'opzione %s vuole un valore"};
constexpr Text TAKES_NO_VALUE = {"option %s takes no value", "l'opzione %s non vuole valori"};
constexpr Text BAD_SCALE = {"bad value for --scale: %s (a whole number from 1 to 16)",
                            "valore errato per --scale: %s (un numero intero da 1 a 16)"};
constexpr Text BAD_VOLUME = {"bad value for --volume: %s (a whole number from 0 to 100)",
                             "valore errato per --volume: %s (un numero intero da 0 a 100)"};
// The limits are written out as words in both languages, so changing a constant stops the build
// until the messages are brought into line.
static_assert(MAX_SCALE == 16 && MAX_VOLUME == 100, "the ranges BAD_SCALE and BAD_VOLUME name");
// A fragment without %s: scale_refused_line puts a number on each side of it.
constexpr Text SCALE_REFUSED = {"does not fit: this screen holds at most",
                                "non ci sta: questo schermo regge al massimo"};
constexpr Text EMPTY_FILE = {"empty file name for --record", "nome di file vuoto per --record"};
constexpr Text EXTRA = {"unexpected argument %s", "argomento inatteso %s"};
constexpr Text HINT = {"try 'lumbo4 --help'", "prova 'lumbo4 --help'"};

// "lumbo4: FAULT; try 'lumbo4 --help'", with the argument quoted for the
// terminal (quoted).
std::string fault_line(Language language, const Text& fault, std::string_view argument = {}) {
    std::string line = fault.in(language);
    // A fault without %s, such as EMPTY_FILE, is used as it stands. Only the first %s is replaced,
    // so one typed by the user inside the argument stays plain text.
    if (std::size_t at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, quoted(argument));
    return "lumbo4: " + line + "; " + HINT.in(language);
}

// The option named `name` exactly, or else the only one it abbreviates.
const KnownOption* find_long(std::string_view name, bool& ambiguous) {
    // Set on every path, so the caller can read it even after an exact match.
    ambiguous = false;
    const KnownOption* prefix_of = nullptr;
    int prefixes = 0;
    for (const KnownOption& known : OPTIONS) {
        // An exact name wins at once, even if it were also the beginning of a longer one.
        if (name == known.name) return &known;
        // Every name starts with the empty string, so without the first test "--=5" would be
        // called ambiguous and not unknown.
        if (!name.empty() && std::string_view(known.name).starts_with(name)) {
            prefix_of = &known;
            ++prefixes;
        }
    }
    // "v" begins both version and volume and is ambiguous; "vo" is left with volume alone.
    ambiguous = prefixes > 1;
    return prefixes == 1 ? prefix_of : nullptr;
}

// Options without a letter hold 0 there, and the first half of the test keeps them out of the
// match.
const KnownOption* find_short(char letter) {
    for (const KnownOption& known : OPTIONS)
        if (known.short_name && known.short_name == letter) return &known;
    return nullptr;
}

// Takes one option with its value; false, with the fault in `reading`, on a bad one.
bool take(OptionsReading& reading, Language language, const KnownOption& known,
          std::string_view value) {
    RunOptions& options = reading.options;
    switch (known.option) {
        case Option::HELP: reading.outcome = OptionsReading::HELP; break;
        case Option::VERSION: reading.outcome = OptionsReading::VERSION; break;
        // This and FULLSCREEN write the same field, so the later of the two on the command line
        // wins.
        case Option::WINDOW: options.fullscreen = false; break;
        case Option::FULLSCREEN: options.fullscreen = true; break;
        case Option::SCALE:
            if (!whole_number(value, 1, MAX_SCALE, options.scale)) {
                reading.error = fault_line(language, BAD_SCALE, value);
                return false;
            }
            break;
        case Option::VOLUME: {
            // Read into a local first, so options.volume changes only for a number in range.
            int volume = 0;
            if (!whole_number(value, 0, MAX_VOLUME, volume)) {
                reading.error = fault_line(language, BAD_VOLUME, value);
                return false;
            }
            options.volume = volume;
            break;
        }
        case Option::MUTE: options.mute = true; break;
        case Option::SPEECH: options.speech = true; break;
        case Option::RECORD:
            // Reached by "--record=" and by an empty argument after "--record".
            if (value.empty()) {
                reading.error = fault_line(language, EMPTY_FILE);
                return false;
            }
            options.record_file = value;
            break;
    }
    return true;
}

// Drops the options taken before the fault, so the caller never sees half a command line; the
// error text stays.
OptionsReading bad_usage(OptionsReading& reading) {
    reading.outcome = OptionsReading::BAD_USAGE;
    reading.options = {};
    return reading;
}
}  // namespace

OptionsReading read_run_options(int argc, const char* const* argv, Language language) {
    OptionsReading reading;
    bool options_over = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // No plain arguments are accepted, and a lone "-" counts as one. After "--" even a word
        // with a dash is refused here, though "--" by itself does no harm.
        if (options_over || arg == "-" || !arg.starts_with("-")) {
            reading.error = fault_line(language, EXTRA, arg);
            return bad_usage(reading);
        }
        if (arg == "--") {
            options_over = true;
            continue;
        }
        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            // For "--scale=3" equals is 7, so name is "scale", written is "--scale" and the value
            // will be "3". Without an equals sign, both substr calls run to the end of the
            // argument.
            const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
            const std::string_view written = arg.substr(0, equals);
            bool ambiguous = false;
            const KnownOption* known = find_long(name, ambiguous);
            if (!known) {
                reading.error = fault_line(language, ambiguous ? AMBIGUOUS : UNKNOWN, written);
                return bad_usage(reading);
            }
            // Faults about values give the full name even if the user shortened it: "--vol" is
            // reported as "--volume".
            const std::string full = std::string("--") + known->name;
            std::string_view value;
            // The equals sign is what counts, not the text after it, so "--mute=" is refused too.
            if (!known->value && equals != arg.npos) {
                reading.error = fault_line(language, TAKES_NO_VALUE, full);
                return bad_usage(reading);
            }
            if (known->value && equals != arg.npos) {
                value = arg.substr(equals + 1);
            } else if (known->value) {
                if (i + 1 >= argc) {
                    reading.error = fault_line(language, NEEDS_VALUE, full);
                    return bad_usage(reading);
                }
                // The next argument is taken whatever it looks like: "--record --mute" records to
                // a file called "--mute". Moving i on keeps the loop from reading it again as an
                // option.
                value = argv[++i];
            }
            if (!take(reading, language, *known, value)) return bad_usage(reading);
        } else {
            // -h, -V, or both in one.
            for (char letter : arg.substr(1)) {
                const KnownOption* known = find_short(letter);
                if (!known) {
                    reading.error = fault_line(language, UNKNOWN, std::string("-") + letter);
                    return bad_usage(reading);
                }
                // The result can be ignored because the options with a letter, help and version,
                // take no value and cannot fail. A short option with a value would need its own
                // handling here.
                take(reading, language, *known, {});
                // Checked after each letter, so "-hV" shows the help and the V is never looked at.
                if (reading.outcome != OptionsReading::PLAY) return reading;
            }
        }
        // Help and version stop the walk, so a fault after them goes unnoticed, while one before
        // them has already been returned.
        if (reading.outcome != OptionsReading::PLAY) return reading;
    }
    return reading;
}

// Asked for 9 where 3 is the most, the English line begins "lumbo4: --scale 9 does not fit: this
// screen holds at most --scale 3".
std::string scale_refused_line(int asked, int most, Language language) {
    return "lumbo4: --scale " + std::to_string(asked) + " " + SCALE_REFUSED.in(language) +
           " --scale " + std::to_string(most) + "; " + HINT.in(language);
}

std::string help_text(Language language) {
    std::string text = std::string(USAGE.in(language)) + SUMMARY.in(language) + "\n";
    for (const KnownOption& known : OPTIONS) {
        // The six blanks are as wide as "  -h, ", so the long names line up with or without a
        // letter.
        std::string left =
            known.short_name ? std::string("  -") + known.short_name + ", " : "      ";
        left += std::string("--") + known.name;
        if (known.value) left += std::string(" ") + known.value;
        // Help texts start at column 23, or two blanks after a longer left part. "  -h, --help"
        // has 12 characters and is padded to 23; one of 22 would become 24 and push only its own
        // text to the right.
        left.resize(std::max<std::size_t>(left.size() + 2, 23), ' ');
        text += left + known.help.in(language) + "\n";
    }
    return text + "\n" + AFTER_OPTIONS.in(language);
}

std::string version_text(Language language) {
    return std::string("lumbo4 (Lumbo 4) ") + LUMBO4_VERSION + "\n" + VERSION_BODY.in(language);
}
