// SPDX-License-Identifier: MIT
// PrintScreen in the window: the game's 640 x 480 picture, as the replay's
// shot: token writes it, saved into the user's pictures folder under a name
// of its own, never over a file that is there.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "message_language.h"
#include "platform/raster.h"

// XDG_PICTURES_DIR from the text of user-dirs.dirs, read as the file's own
// rules allow and no further: a double-quoted "$HOME/..." or absolute path,
// with backslash escapes; no other expansion, so the file can never make
// the game run or reach anything. Empty when it gives none.
std::string pictures_folder_in(std::string_view user_dirs, const std::string& home);

// Where a picture goes: the pictures folder of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/ by default) when it names a folder that is there, else $HOME.
// Empty without a home.
std::string pictures_folder();

// "lumbo4-YYYYMMDD-HHMMSS.png", or with "-N" before ".png" for the Nth
// attempt (N >= 2), at `local` time.
std::string picture_name(const std::tm& local, int attempt);

// Saves `pixels` in `folder` under the first free name for now. The line
// for the player (the file saved, on standard output; else why not, on
// standard error) goes into `line`; true when saved.
bool save_picture(const Pixels& pixels, const std::string& folder, const std::tm& local,
                  Language language, std::string& line);
