// SPDX-License-Identifier: MIT
#include "screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/png_file.h"
#include "text_fields.h"

namespace {
// Turns the current picture into a PNG file under a timestamped name and gives back one line
// telling the player what happened. pictures_folder reads user-dirs.dirs with a small reader of
// its own instead of a shell, and falls back to the home folder. The folder it gives is meant for
// save_picture, which claims a free name by creating the file, then has the PNG written to that
// path. Nothing is kept between calls, and failures come back as text in `line`.
constexpr std::string_view KEY = "XDG_PICTURES_DIR";
constexpr std::size_t MAX_USER_DIRS_BYTES = 65536;
constexpr int MAX_ATTEMPTS = 1000;

constexpr Text SAVED = {"lumbo4: the screen saved as ", "lumbo4: schermo salvato in "};
constexpr Text NOT_SAVED = {"lumbo4: the screen not saved: ", "lumbo4: schermo non salvato: "};
constexpr Text NO_FREE_NAME = {"no free name left", "nessun nome libero"};

bool is_folder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The value between the quotes with its escapes taken; false on anything
// the shell would expand.
bool unescaped(std::string_view quoted, std::string& out) {
    // The size test also refuses a lone quote, which would pass as both the opening and the
    // closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    const std::string_view inside = quoted.substr(1, quoted.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        if (c == '\\') {
            // A backslash with nothing after it had escaped the closing quote, so the value never
            // ended.
            if (++i == inside.size()) return false;
            out += inside[i];
        } else if (c == '"' || c == '`') {
            return false;
        } else if (c == '$') {
            // Only the leading $HOME, which the caller resolves.
            if (i != 0 || !inside.starts_with("$HOME") || (inside.size() > 5 && inside[5] != '/'))
                return false;
            // Reached for $HOME or $HOME/Pics, not for $HOMES; the letters after the dollar are
            // then copied as plain text.
            out += '$';
        } else {
            out += c;
        }
    }
    return true;
}

// The file's text, at most MAX_USER_DIRS_BYTES of it; empty when unreadable.
std::string read_small_file(const std::string& path) {
    std::string text;
    // O_NONBLOCK keeps a FIFO under this name from hanging the game in open; the type is checked
    // on the descriptor afterwards.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[4096];
        ssize_t n;
        // An interrupted read is tried again; end of file or another error ends the loop with the
        // text so far.
        while (text.size() < MAX_USER_DIRS_BYTES &&
               ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}
}  // namespace

std::string pictures_folder_in(std::string_view user_dirs, const std::string& home) {
    std::string found;
    for (std::size_t at = 0; at < user_dirs.size();) {
        // A last line without a newline ends at the text's size, and end + 1 then stops the loop.
        const std::size_t end = std::min(user_dirs.find('\n', at), user_dirs.size());
        const std::string_view line = trimmed(user_dirs.substr(at, end - at));
        at = end + 1;
        if (!line.starts_with(KEY) || line.substr(KEY.size(), 1) != "=") continue;
        std::string value;
        if (!unescaped(line.substr(KEY.size() + 1), value)) continue;
        // As the shell would, the last assignment wins.
        if (value.starts_with("$HOME")) {
            if (home.empty() || home.front() != '/') continue;
            // With home /home/ann, "$HOME/Pics" becomes /home/ann/Pics: the 5 characters of $HOME
            // are dropped.
            found = home + value.substr(5);
        } else if (value.starts_with("/")) {
            found = value;
        }
    }
    return found;
}

std::string pictures_folder() {
    const char* home_variable = std::getenv("HOME");
    const std::string home = home_variable && home_variable[0] == '/' ? home_variable : "";
    const std::string config = config_folder(std::getenv("XDG_CONFIG_HOME"), home_variable);
    if (!config.empty()) {
        const std::string pictures =
            pictures_folder_in(read_small_file(config + "/user-dirs.dirs"), home);
        if (is_folder(pictures)) return pictures;
    }
    return home;
}

std::string picture_name(const std::tm& local, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("lumbo4-") + stamp + (attempt >= 2 ? "-" + std::to_string(attempt) : "") +
           ".png";
}

bool save_picture(const Pixels& pixels, const std::string& folder, const std::tm& local,
                  Language language, std::string& line) {
    // Without this, the path would begin with "/" and name a file in the root folder.
    if (folder.empty()) {
        line = std::string(NOT_SAVED.in(language)) + NO_HOME.in(language);
        return false;
    }
    // Names differ by the second, so a second picture within the same one gets "-2".
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        const std::string path = folder + "/" + picture_name(local, attempt);
        // The name is taken first, so a file already there is never written over.
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            line = NOT_SAVED.in(language) + path + ": " + std::strerror(errno);
            return false;
        }
        close(fd);
        // Cleared so that an old error is not reported; if it is still 0 after a failure, the line
        // blames libpng.
        errno = 0;
        if (!write_png(path, pixels)) {
            // Kept before unlink, which may change errno; unlink removes the file that held the
            // name.
            const int error = errno;
            unlink(path.c_str());
            line = NOT_SAVED.in(language) + path + ": " + (error ? std::strerror(error) : "libpng");
            return false;
        }
        line = SAVED.in(language) + path;
        return true;
    }
    line = std::string(NOT_SAVED.in(language)) + folder + ": " + NO_FREE_NAME.in(language);
    return false;
}
