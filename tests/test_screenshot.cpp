// SPDX-License-Identifier: MIT
// PrintScreen's picture: the pictures folder read safely from user-dirs.dirs,
// a name of its own for each picture, never a file written over, and the
// same bytes as the replay's shot: token writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "platform/png_file.h"
#include "platform/sdl/screenshot.h"

namespace fs = std::filesystem;

namespace {
// Follows a picture from the choice of its folder to the file on disk. pictures_folder_in takes
// the folder out of the text of user-dirs.dirs, picture_name makes a file name from a time and a
// count, and save_picture writes the pixels under the first count that is free and fills in a line
// for the user. An empty string means that there is no folder, and save_picture fails when given
// one. The last test alone uses the disk, in a temporary folder of its own that it removes at the
// end.
TEST(Screenshot, ThePicturesFolderIsReadAsTheFileAllowsAndNoFurther) {
    const std::string home = "/home/ada";
    // The path must stand in double quotes and start with "/" or with $HOME as a whole word, and
    // of two settings the later wins. A backslash makes a quote or a dollar sign an ordinary
    // character.
    const struct {
        const char* user_dirs;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ada/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Immagini\"\n",
         "/home/ada/Immagini"},
        {"  XDG_PICTURES_DIR=\"/srv/pics\"  \r\n", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$shots\"", "/home/ada/My \"best\" $shots"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ada/b"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ada"},
        // Anything a shell would expand or run is no folder at all.
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", ""},
        {"XDG_PICTURES_DIR=\"`reboot`\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/$USER\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"${HOME}/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/open\n", ""},
        {"XDG_PICTURES_DIRX=\"/x\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictures_folder_in(c.user_dirs, home), c.folder) << c.user_dirs;
    // With no home to put in, $HOME/P must not turn into /P.
    EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"$HOME/P\"", ""), "");
}

TEST(Screenshot, EachPictureIsNamedForItsTime) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so month 0 appears as 01 in the name.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(picture_name(local, 1), "lumbo4-20260102-030405.png");
    EXPECT_EQ(picture_name(local, 2), "lumbo4-20260102-030405-2.png");
    EXPECT_EQ(picture_name(local, 10), "lumbo4-20260102-030405-10.png");
}

TEST(Screenshot, APictureNeverWritesOverAFileAndIsTheReplaysShot) {
    // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
    char name[] = "/tmp/lumbo4-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path folder = name;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mday = 1;
    Pixels pixels{};
    // Runs through all sixteen colours, so the comparison of the files covers each of them.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 16);
    ASSERT_TRUE(write_png((folder / "shot.png").string(), pixels));

    // Takes the first name beforehand. The unnamed stream closes at the end of the statement, so
    // the bytes are in the file before save_picture looks.
    std::ofstream(folder / picture_name(local, 1)) << "someone else's";
    std::string line;
    ASSERT_TRUE(save_picture(pixels, folder.string(), local, Language::ENGLISH, line)) << line;
    const fs::path second = folder / picture_name(local, 2);
    EXPECT_EQ(line, "lumbo4: the screen saved as " + second.string());
    EXPECT_EQ(read_file(folder / picture_name(local, 1)), "someone else's");
    EXPECT_EQ(read_file(second), read_file(folder / "shot.png"));
    // Same time again: counts 1 and 2 are taken, so this one is saved with -3.
    ASSERT_TRUE(save_picture(pixels, folder.string(), local, Language::ITALIAN, line));
    EXPECT_EQ(line, "lumbo4: schermo salvato in " + (folder / picture_name(local, 3)).string());

    // A folder it cannot write in: one line saying why, and no file.
    EXPECT_FALSE(
        save_picture(pixels, (folder / "missing").string(), local, Language::ENGLISH, line));
    // The name in the message has count 1: a missing folder is reported at once, not taken for a
    // name in use.
    EXPECT_EQ(line, "lumbo4: the screen not saved: " +
                        (folder / "missing" / picture_name(local, 1)).string() +
                        ": No such file or directory");
    EXPECT_FALSE(save_picture(pixels, "", local, Language::ENGLISH, line));
    fs::remove_all(folder);
}
}  // namespace
