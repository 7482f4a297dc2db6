// SPDX-License-Identifier: MIT
// The settings file: its text both ways, files the game cannot use (it
// starts with the defaults and keeps their bytes beside), the atomic rewrite,
// and options that never reach the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_bytes.h"
#include "platform/sdl/settings.h"

namespace fs = std::filesystem;

namespace {
// Makes the missing folders first, since an ofstream does not. The temporary stream closes at the
// end of its statement, so the bytes are in the file on return, and the string's own length keeps
// NUL bytes.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder for one test's files.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this must be an array and not a pointer to
        // a literal.
        char name[] = "/tmp/lumbo4-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        // Below root_ nothing exists yet: a test, or the code it runs, has to make the folders.
        path_ = root_ / "config" / "lumbo4" / "lumbo4.conf";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_, path_;
};

TEST(Settings, TheWrittenTextReadsBackAsTheSameSettings) {
    Settings changed;
    // Each value set here differs from its default, so a field lost in writing or reading would
    // come back as the default and fail the comparison.
    changed.fullscreen = false;
    changed.window_width = 1000;
    changed.window_height = 700;
    changed.volume = 35;
    changed.mute = true;
    changed.speech = true;
    for (const Settings& settings : {Settings{}, changed}) {
        std::string error;
        const std::optional<Settings> read =
            parse_settings(format_settings(settings), error, Language::ENGLISH);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(*read, settings);
    }
    EXPECT_EQ(format_settings(Settings{}),
              "# Lumbo 4's settings, rewritten whenever you change one in the game\n"
              "# (F11, Alt+Enter, the window's size). One setting a line: name value.\n"
              "fullscreen on\nwindow-size auto\nvolume 100\nmute off\nspeech off\n");
}

// One text holds a blank line, an indented comment, extra spaces, a tab, a carriage return before
// the line end and the same name twice, and all of it is accepted.
TEST(Settings, APersonsEditsAreTakenAsTheyMeanIt) {
    std::string error;
    const std::optional<Settings> read = parse_settings(
        "\n  # mine\nvolume   40  \r\n\tfullscreen off\nwindow-size 800x600\nvolume 45", error,
        Language::ENGLISH);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->volume, 45);  // the last line wins, and needs no newline
    EXPECT_FALSE(read->fullscreen);
    EXPECT_EQ(read->window_width, 800);
    EXPECT_EQ(read->window_height, 600);
    EXPECT_TRUE(parse_settings("", error, Language::ENGLISH));
}

TEST(Settings, ATextTheGameCannotUseIsRefusedWholeNamingTheLine) {
    const struct {
        // A std::string because a text can contain a NUL byte: the last case is built with an
        // explicit length of 10, and a plain literal would end at the NUL.
        std::string text;
        const char* error;
    } cases[] = {
        {"volume 50\nname Mario\n", "line 2: unknown setting \"name\""},
        {"volu", "line 1: unknown setting \"volu\""},  // cut short
        {"fullscreen o", "line 1: bad value for fullscreen: \"o\""},
        {"volume 101\n", "line 1: bad value for volume: \"101\""},
        {"volume -3\n", "line 1: bad value for volume: \"-3\""},
        {"volume\n", "line 1: bad value for volume: \"\""},
        {"volume 5 0\n", "line 1: bad value for volume: \"5 0\""},
        {"mute yes\n", "line 1: bad value for mute: \"yes\""},
        {"window-size 99999x99999\n", "line 1: bad value for window-size: \"99999x99999\""},
        {"window-size 10x10\n", "line 1: bad value for window-size: \"10x10\""},
        {"window-size 800\n", "line 1: bad value for window-size: \"800\""},
        {std::string("volume 50\n\x7f\x45LF\x02\x01\x01", 16), "line 2: not text"},
        {std::string("mute off\0\n", 10), "line 1: not text"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, error, Language::ENGLISH)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The sentence follows the language, while the setting's name stays as it is written in the
    // file.
    parse_settings("volume x", error, Language::ITALIAN);
    EXPECT_EQ(error, "riga 1: valore errato per volume: \"x\"");
}

TEST(Settings, OptionsLayOverTheSavedSettingsForTheirRun) {
    Settings saved;
    saved.fullscreen = false;
    saved.volume = 60;
    saved.mute = true;
    RunOptions options;
    // With no option set, the saved settings pass through unchanged.
    EXPECT_EQ(settings_for_run(saved, options), saved);

    options.fullscreen = true;
    options.volume = 20;
    const Settings run = settings_for_run(saved, options);
    EXPECT_TRUE(run.fullscreen);
    EXPECT_EQ(run.volume, 20);
    EXPECT_FALSE(run.mute);  // a volume asked for is heard

    RunOptions scaled;
    scaled.scale = 2;
    scaled.mute = true;
    scaled.speech = true;
    // A scale asks for a window, so it turns full screen off. The unit is 640 by 480, and twice
    // that is 1280 by 960.
    const Settings window = settings_for_run(Settings{}, scaled);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.window_width, 1280);
    EXPECT_EQ(window.window_height, 960);
    EXPECT_TRUE(window.mute);
    EXPECT_TRUE(window.speech);
}

// An absolute configuration folder comes first, then .config under an absolute home. A relative
// path in either place is ignored, as the XDG rules ask, and with neither usable the path is
// empty. A trailing slash is not doubled.
TEST(Settings, TheFileSitsInTheConfigurationFolderTheXdgRulesName) {
    EXPECT_EQ(settings_path("/x/cfg", "/home/u"), "/x/cfg/lumbo4/lumbo4.conf");
    EXPECT_EQ(settings_path("/x/cfg/", "/home/u"), "/x/cfg/lumbo4/lumbo4.conf");
    EXPECT_EQ(settings_path(nullptr, "/home/u"), "/home/u/.config/lumbo4/lumbo4.conf");
    EXPECT_EQ(settings_path("", "/home/u"), "/home/u/.config/lumbo4/lumbo4.conf");
    EXPECT_EQ(settings_path("relative", "/home/u"), "/home/u/.config/lumbo4/lumbo4.conf");
    EXPECT_EQ(settings_path(nullptr, nullptr), "");
    EXPECT_EQ(settings_path(nullptr, "relative"), "");
}

TEST(Settings, TheWindowGetsItsSizeWhereItFitsElseTheLargestWholeMultiple) {
    PlayerSettings settings;
    RunOptions options;
    options.scale = 2;
    settings.start("", options, Language::ENGLISH);
    int width = 0, height = 0;
    // 1280 by 960 fits in this screen, so the size asked for is used as it is.
    settings.windowed_size(1920, 1080, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    // A size the screen cannot hold gives the largest whole multiple that fits.
    settings.windowed_size(1024, 768, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Starting again drops the earlier scale. With no size set, the largest multiple is taken:
    // three times 640 by 480 is 1920 by 1440, while four times would need 2560 by 1920.
    settings.start("", RunOptions{}, Language::ENGLISH);
    settings.windowed_size(2000, 1500, width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1440);
}

// No file is the ordinary first start, so it is not reported as a bad file is.
TEST_F(SettingsFolder, AMissingFileGivesTheOriginalsDefaultsQuietly) {
    SettingsFile file;
    file.load(path_.string(), Language::ENGLISH);
    EXPECT_EQ(file.saved(), Settings{});
    EXPECT_TRUE(file.saved().fullscreen);
    EXPECT_EQ(file.saved().volume, 100);
    EXPECT_EQ(file.last_message(), "");
    EXPECT_FALSE(fs::exists(path_));  // reading writes nothing
}

TEST_F(SettingsFolder, TheChangesOfThePlayerGoToTheFileAtomicallyAndComeBack) {
    SettingsFile file;
    file.load(path_.string(), Language::ENGLISH);
    Settings window;
    window.fullscreen = false;
    // The folders above the file do not exist yet, so change has to make them before it can write.
    file.change(window);
    EXPECT_EQ(file.last_message(), "");
    EXPECT_EQ(read_file(path_), format_settings(window));
    // Nothing but the file itself is left in its folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_.parent_path()))
        ++entries;
    // A temporary file left behind by the rewrite would make this two.
    EXPECT_EQ(entries, 1);
    // A second object, so the values come from the file and not from memory.
    SettingsFile again;
    again.load(path_.string(), Language::ENGLISH);
    EXPECT_EQ(again.saved(), window);
}

TEST_F(SettingsFolder, WhatTheOptionsChangedIsNeverWritten) {
    // Three sets of values are in play: the file's, the options' and the run's. A change by the
    // player must be added to the file's values; taking the run's would save the options with it.
    Settings saved;
    saved.fullscreen = false;
    saved.volume = 70;
    write_file(path_, format_settings(saved));
    RunOptions options;
    options.fullscreen = true;
    options.volume = 10;
    options.scale = 3;
    PlayerSettings settings;
    settings.start(path_.string(), options, Language::ENGLISH);
    // Full screen was asked for by name, and wins over the window that a scale alone would give.
    EXPECT_TRUE(settings.run().fullscreen);
    EXPECT_EQ(settings.run().volume, 10);
    // The player resizes the window: only that is saved.
    settings.window_resized(900, 700);
    Settings expected = saved;
    expected.window_width = 900;
    expected.window_height = 700;
    EXPECT_EQ(read_file(path_), format_settings(expected));
    // The option has already made the run full screen, but now the player has chosen it, so it
    // must be saved. Skipping the write because the run does not change would lose the choice.
    settings.fullscreen_chosen(true);
    expected.fullscreen = true;
    EXPECT_EQ(read_file(path_), format_settings(expected));
    EXPECT_EQ(settings.run().volume, 10);
}

// What the game does with a settings file it cannot use: starts with the
// defaults, says so in one line, and moves the bytes aside before writing.
TEST_F(SettingsFolder, AFileItCannotUseGivesDefaultsAndIsKeptBeside) {
    // The huge case is 4097 '#' marks, which would pass as one comment line, so its size alone
    // refuses it. Explicit lengths keep the NUL bytes of the two binary cases.
    const struct {
        const char* what;
        std::string bytes;
        // The middle part of the expected message. A case without one is a file the game accepts.
        const char* reason;
    } cases[] = {
        {"garbage", "Lumbo!\n\x01\x02", "line 1: unknown setting \"Lumbo!\""},
        {"truncated", "fullscreen off\nvolume 5", ""},  // a whole line: taken
        {"cut mid-word", "fullscreen off\nvol", "line 2: unknown setting \"vol\""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "line 1: unknown setting \"\\x89PNG\""},
        {"binary with a line end first", std::string("\n\x1a\n\0\0", 5), "line 2: not text"},
        {"huge", std::string(MAX_SETTINGS_BYTES + 1, '#'), "larger than 4096 bytes"},
        {"impossible", "volume 1000\n", "line 1: bad value for volume: \"1000\""},
    };
    for (const auto& c : cases) {
        // This also removes the .bad of the case before; with that in place, the next bad file
        // would be kept under another name.
        fs::remove_all(path_.parent_path());
        write_file(path_, c.bytes);
        PlayerSettings settings;
        settings.start(path_.string(), RunOptions{}, Language::ENGLISH);
        const std::string& message = settings.file().last_message();
        if (!*c.reason) {
            EXPECT_EQ(message, "") << c.what;
            continue;
        }
        EXPECT_EQ(message,
                  "lumbo4: settings " + path_.string() + ": " + c.reason + "; using the defaults")
            << c.what;
        EXPECT_EQ(settings.run(), Settings{}) << c.what;
        EXPECT_EQ(read_file(path_), c.bytes) << c.what << ": reading changed the file";
        // Reading left the bad file where it was. This first change moves its bytes to .bad, then
        // writes the defaults with the one change applied.
        settings.fullscreen_chosen(false);
        EXPECT_EQ(read_file(path_.string() + ".bad"), c.bytes) << c.what;
        Settings expected;
        expected.fullscreen = false;
        EXPECT_EQ(read_file(path_), format_settings(expected)) << c.what;
    }
}

TEST_F(SettingsFolder, AnEarlierBadFileIsNotWrittenOver) {
    write_file(path_.string() + ".bad", "the first\n");
    write_file(path_, "the second\n");
    PlayerSettings settings;
    settings.start(path_.string(), RunOptions{}, Language::ENGLISH);
    // The name .bad is taken, so the second file goes to .bad.2 and the bytes kept earlier
    // survive.
    settings.fullscreen_chosen(false);
    EXPECT_EQ(read_file(path_.string() + ".bad"), "the first\n");
    EXPECT_EQ(read_file(path_.string() + ".bad.2"), "the second\n");
}

// A settings file kept elsewhere and linked into place, as dotfile managers
// keep it: the change goes to that file, and the link stays a link.
TEST_F(SettingsFolder, ALinkedFileIsRewrittenWhereItIsAndTheLinkStays) {
    // Renaming a new file onto path_ would replace the link and leave this file with the old
    // settings. The rewrite has to follow the link and work in the target's folder.
    const fs::path kept = root_ / "dotfiles" / "lumbo4.conf";
    write_file(kept, format_settings(Settings{}));
    fs::create_directories(path_.parent_path());
    fs::create_symlink(kept, path_);
    PlayerSettings settings;
    settings.start(path_.string(), RunOptions{}, Language::ENGLISH);
    settings.fullscreen_chosen(false);
    Settings window;
    window.fullscreen = false;
    // is_symlink looks at the link itself, where is_regular_file would follow it and pass for
    // either.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::read_symlink(path_), kept);
    EXPECT_EQ(read_file(kept), format_settings(window));
    // Nothing but the file itself is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(kept.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFolder, AFolderOrAPipeInItsPlaceStopsNothing) {
    // Makes a folder under the settings file's own name.
    fs::create_directories(path_);
    PlayerSettings settings;
    settings.start(path_.string(), RunOptions{}, Language::ENGLISH);
    EXPECT_EQ(settings.file().last_message(),
              "lumbo4: settings " + path_.string() + ": a folder, not a file; using the defaults");
    // A folder is not moved aside as a bad file is: the change is not kept, and the message says
    // so.
    settings.fullscreen_chosen(false);
    EXPECT_TRUE(fs::is_directory(path_));  // left as it was
    EXPECT_NE(settings.file().last_message().find("settings not kept"), std::string::npos);

    // Only the last part of the path goes. mkfifo needs that name free and the folder above it
    // still there.
    fs::remove_all(path_);
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
    // here.
    settings.start(path_.string(), RunOptions{}, Language::ENGLISH);  // must not wait on it
    EXPECT_NE(settings.file().last_message().find("not a regular file"), std::string::npos);
    settings.fullscreen_chosen(false);
    // Unlike the folder, the pipe is moved aside and an ordinary file takes its name.
    EXPECT_TRUE(fs::is_fifo(path_.string() + ".bad"));
    EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(SettingsFolder, AConfigurationHomeThatIsAFileStopsNothing) {
    // The path now runs through a file, which fails with "Not a directory" and, unlike a missing
    // file, is reported.
    write_file(root_ / "config", "not a folder");
    PlayerSettings settings;
    settings.start(path_.string(), RunOptions{}, Language::ENGLISH);
    EXPECT_EQ(settings.file().last_message(),
              "lumbo4: settings " + path_.string() + ": Not a directory; using the defaults");
    EXPECT_TRUE(settings.run().fullscreen);
    // The folders cannot be made, so the change is not kept, and the file in the way must stay
    // untouched.
    settings.fullscreen_chosen(false);
    EXPECT_EQ(read_file(root_ / "config"), "not a folder");
    EXPECT_NE(settings.file().last_message().find("settings not kept"), std::string::npos);
}
}  // namespace
