// SPDX-License-Identifier: MIT
// The settings the game remembers between runs, in
// $XDG_CONFIG_HOME/lumbo4/lumbo4.conf (~/.config/lumbo4/ by default): plain
// `name value` lines a person can edit. The player's name is not one: the
// game forgets it at every start, as the original did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "message_language.h"
#include "run_options.h"

// A missing file gives the original's: full screen, full volume.
struct Settings {
    bool fullscreen = true;
    int window_width = 0, window_height = 0;  // 0: the largest whole multiple that fits
    int volume = MAX_VOLUME;
    bool mute = false;
    bool speech = false;
};

bool operator==(const Settings& a, const Settings& b);

// A file larger than this is no settings file.
inline constexpr std::size_t MAX_SETTINGS_BYTES = 4096;
inline constexpr int MAX_WINDOW_SIDE = 16384;

// The text as the game writes it, every setting on its line.
std::string format_settings(const Settings& settings);
// The settings a text gives, or nullopt with `error` naming the first fault
// (line and reason). Blank lines and `#` comments are passed over; any other
// line must be a known name, one blank and a good value.
std::optional<Settings> parse_settings(std::string_view text, std::string& error,
                                       Language language);

// This run's settings: the saved ones, overridden by the options.
Settings settings_for_run(const Settings& saved, const RunOptions& options);

// The file's path from the environment's values (either may be null):
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
// Empty when neither gives one.
std::string settings_path(const char* xdg_config_home, const char* home);

// The settings file of one run: read at start, written (a temporary file,
// then a rename) each time the player changes a setting.
class SettingsFile {
public:
    // Reads `path` (empty: there is none). A missing file gives the
    // defaults quietly; one the game cannot use gives them with one line on
    // standard error saying why.
    void load(const std::string& path, Language language);
    const Settings& saved() const { return saved_; }
    // The player changed a setting: the new saved settings go to the file.
    // One that could not be read is first moved aside, to lumbo4.conf.bad
    // (or .bad.2, ...), so no byte of it is lost. A failure is told once.
    void change(const Settings& settings);
    // What load and change would say, for the tests; empty when all is well.
    const std::string& last_message() const { return message_; }

private:
    void say(const std::string& line);

    std::string path_;
    Language language_ = Language::ENGLISH;
    Settings saved_;
    bool keep_aside_ = false;  // the file holds bytes the game could not use
    bool told_ = false;        // a failure to write was told
    std::string message_;
};

// This run's settings, and the player's changes to them, which are saved;
// what the options changed is this run's alone.
class PlayerSettings {
public:
    void start(const std::string& path, const RunOptions& options, Language language);
    const Settings& run() const { return run_; }
    const SettingsFile& file() const { return file_; }
    // The window's size out of full screen on a display whose usable area
    // is `usable_width` x `usable_height`: the run's size where it fits,
    // else the largest whole multiple of 640 x 480 that does.
    void windowed_size(int usable_width, int usable_height, int& width, int& height) const;
    // The player went to full screen or out of it (F11, Alt+Enter).
    void fullscreen_chosen(bool on);
    // The player gave the window a new size.
    void window_resized(int width, int height);

private:
    SettingsFile file_;
    Settings run_;
};
