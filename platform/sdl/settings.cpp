// SPDX-License-Identifier: MIT
#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_output.h"
#include "platform/cp437.h"
#include "platform/picture_scale.h"
#include "platform/raster.h"
#include "text_fields.h"
#include "write_all.h"

namespace {
// Reads the player's settings from a small text file, lays the options of this run over them, and
// rewrites the file when the player changes one. PlayerSettings::start comes first, since it loads
// the path, language and saved values that later changes build on. From then on the run's settings
// and the saved ones are separate copies, and a change in the game goes into both. A file whose
// text is refused gives the defaults and is moved aside by the next change, not overwritten.
constexpr const char* FILE_NAME = "lumbo4.conf";
constexpr const char* HEADER =
    "# Lumbo 4's settings, rewritten whenever you change one in the game\n"
    "# (F11, Alt+Enter, the window's size). One setting a line: name value.\n";

constexpr Text UNKNOWN = {"unknown setting", "impostazione sconosciuta"};
constexpr Text BAD_VALUE = {"bad value for", "valore errato per"};
constexpr Text BINARY = {"not text", "non è testo"};
constexpr Text LINE = {"line", "riga"};
constexpr Text TOO_LARGE = {"larger than 4096 bytes", "più grande di 4096 byte"};
static_assert(MAX_SETTINGS_BYTES == 4096, "the size TOO_LARGE names");
constexpr Text A_FOLDER = {"a folder, not a file", "una cartella, non un file"};
constexpr Text NOT_REGULAR = {"not a regular file", "non è un file normale"};
constexpr Text SETTINGS = {"settings", "impostazioni"};
constexpr Text USING_DEFAULTS = {"using the defaults", "uso quelle predefinite"};
constexpr Text NOT_KEPT = {"not kept", "non conservate"};
// Takes the two exact words; on a bad value `out` keeps what it had.
bool on_off(std::string_view value, bool& out) {
    if (value != "on" && value != "off") return false;
    out = value == "on";
    return true;
}

// "WIDTHxHEIGHT", each side at least the picture's, or "auto".
bool window_size(std::string_view value, int& width, int& height) {
    if (value == "auto") {
        // Zero by zero means no size was chosen: format_settings writes it back as "auto", and
        // windowed_size picks a multiple of the picture.
        width = height = 0;
        return true;
    }
    // In "1280x960" the x is at index 4, which leaves "1280" and "960". A value without an x is
    // refused before the sides are cut out.
    const std::size_t x = value.find('x');
    return x != value.npos &&
           whole_number(value.substr(0, x), SCREEN_WIDTH / 4, MAX_WINDOW_SIDE, width) &&
           whole_number(value.substr(x + 1), SCREEN_HEIGHT / 4, MAX_WINDOW_SIDE, height);
}

// One setting into `settings`; false when the name is unknown (`known`
// false) or the value bad.
bool take_setting(std::string_view name, std::string_view value, Settings& settings, bool& known) {
    // Set before the value is judged, so that parse_settings can tell a bad value from an unknown
    // name.
    known = true;
    if (name == "fullscreen") return on_off(value, settings.fullscreen);
    if (name == "window-size")
        return window_size(value, settings.window_width, settings.window_height);
    if (name == "volume") return whole_number(value, 0, MAX_VOLUME, settings.volume);
    if (name == "mute") return on_off(value, settings.mute);
    if (name == "speech") return on_off(value, settings.speech);
    known = false;
    return false;
}

// The text's bytes the game writes and reads: printable, blanks, line ends.
bool text_bytes(std::string_view line) {
    // Bytes from 0x80 up pass, so UTF-8 in a comment line is accepted. As plain char they could be
    // negative and fail the test against 0x20.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return false;
    return true;
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Every folder of `path` that is missing, made private to the user as the
// XDG rules ask; false with errno set when one cannot be made.
bool make_folders(const std::string& folder) {
    // For "/a/b" the slash at 2 gives "/a"; then find returns npos, substr gives the whole path,
    // and the loop ends after that last folder.
    for (std::size_t at = 1; at != std::string::npos;) {
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        // EEXIST also comes back for a plain file of that name; a later step below it then fails
        // with ENOTDIR.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The file a symbolic link at `path` leads to, when it leads to one;
// otherwise `path` itself.
std::string linked_file(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* target = realpath(path.c_str(), nullptr);
    // A link that leads nowhere is returned as it stands, and the rename in change() replaces the
    // link itself.
    if (!target) return path;
    std::string file = target;
    std::free(target);
    struct stat target_stat;
    // A link to a folder or device is not followed: the new file takes the link's place, and what
    // it led to stays untouched.
    return stat(file.c_str(), &target_stat) == 0 && S_ISREG(target_stat.st_mode) ? file : path;
}

// Moves `path` aside under the first free name of path.bad, path.bad.2, ...;
// true also when it is gone already.
bool move_aside(const std::string& path) {
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = path + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
        // RENAME_NOREPLACE tests for the name and moves the file in one step, so a file set aside
        // earlier is not overwritten.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == ENOENT) return true;
        // Other errors, such as EINVAL from a file system without RENAME_NOREPLACE, would not go
        // away with another number.
        if (errno != EEXIST) return false;
    }
    // All hundred names are taken; change() builds its message from errno.
    errno = EEXIST;
    return false;
}
}  // namespace

// A new field must be compared here too, or change() takes an edit to it alone for no change and
// writes nothing.
bool operator==(const Settings& a, const Settings& b) {
    return a.fullscreen == b.fullscreen && a.window_width == b.window_width &&
           a.window_height == b.window_height && a.volume == b.volume && a.mute == b.mute &&
           a.speech == b.speech;
}

// The names and values must stay the ones take_setting accepts, or the next load refuses the file
// the game itself wrote.
std::string format_settings(const Settings& s) {
    auto on_off_text = [](bool on) { return on ? "on" : "off"; };
    const std::string size =
        s.window_width > 0 ? std::to_string(s.window_width) + "x" + std::to_string(s.window_height)
                           : "auto";
    return std::string(HEADER) + "fullscreen " + on_off_text(s.fullscreen) + "\n" + "window-size " +
           size + "\n" + "volume " + std::to_string(s.volume) + "\n" + "mute " +
           on_off_text(s.mute) + "\n" + "speech " + on_off_text(s.speech) + "\n";
}

// The first bad line ends the parse with its number in `error`, so the caller gets all the
// settings or none. A setting left out keeps its default, and one given twice takes the later
// value.
std::optional<Settings> parse_settings(std::string_view text, std::string& error,
                                       Language language) {
    Settings settings;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++number;
        // The last line may lack its newline: min turns npos into the text's size, and `at` then
        // lands one past the end, which stops the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        const std::string where = std::string(LINE.in(language)) + " " + std::to_string(number);
        if (!text_bytes(raw)) {
            error = where + ": " + BINARY.in(language);
            return std::nullopt;
        }
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        std::size_t blank = 0;
        while (blank < line.size() && !is_blank(line[blank])) ++blank;
        const std::string_view name = line.substr(0, blank);
        // "mute" alone has its blank at 4, the line's size, where substr still gives an empty
        // value; it is then refused as a bad value, not as an unknown name.
        const std::string_view value = trimmed(line.substr(blank));
        bool known = false;
        if (!take_setting(name, value, settings, known)) {
            error = where + ": " +
                    (known ? std::string(BAD_VALUE.in(language)) + " " + std::string(name) + ": " +
                                 quoted(value)
                           : std::string(UNKNOWN.in(language)) + " " + quoted(name));
            return std::nullopt;
        }
    }
    return settings;
}

Settings settings_for_run(const Settings& saved, const RunOptions& options) {
    Settings run = saved;
    // A scale of 2 asks for a 1280 x 960 window and so leaves full screen, unless
    // options.fullscreen, applied after it, says otherwise.
    if (options.scale > 0) {
        run.window_width = options.scale * SCREEN_WIDTH;
        run.window_height = options.scale * SCREEN_HEIGHT;
        run.fullscreen = false;
    }
    if (options.fullscreen) run.fullscreen = *options.fullscreen;
    // A volume asked for is meant to be heard.
    if (options.volume) {
        run.volume = *options.volume;
        run.mute = false;
    }
    // After the volume, which clears mute: asking for both starts silent with that volume set.
    // Without the option a saved mute stays.
    if (options.mute) run.mute = true;
    if (options.speech) run.speech = true;
    return run;
}

std::string settings_path(const char* xdg_config_home, const char* home) {
    const std::string folder = config_folder(xdg_config_home, home);
    // An empty path makes load() keep the defaults without a word, and change() report NO_HOME.
    return folder.empty() ? "" : folder + "/lumbo4/" + FILE_NAME;
}

void SettingsFile::say(const std::string& line) {
    message_ = line;
    write_without_blocking(STDERR_FILENO, line);
}

// saved_ stays at the defaults unless a regular file is read and parsed whole. keep_aside_ marks
// that something at the path must be moved away before change() writes there.
void SettingsFile::load(const std::string& path, Language language) {
    path_ = path;
    language_ = language;
    saved_ = {};
    keep_aside_ = false;
    message_.clear();
    if (path.empty()) return;
    const std::string prefix = std::string("lumbo4: ") + SETTINGS.in(language) + " " + path + ": ";
    const std::string suffix = std::string("; ") + USING_DEFAULTS.in(language);
    // Not blocking: a pipe or a device in its place must not hold the game up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // No file yet, as on a first run: the defaults, and nothing to tell.
        if (errno == ENOENT) return;
        // ENOTDIR means a file stands where a folder of the path should be, so there is nothing at
        // the path to move. After other errors, such as EACCES, there may be.
        keep_aside_ = errno != ENOTDIR;
        say(prefix + std::strerror(errno) + suffix);
        return;
    }
    struct stat info {};
    std::string text, error;
    bool read_well = fstat(fd, &info) == 0;
    if (!read_well) {
        error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        // A folder right at the path stays where it is: keep_aside_ is false, and a later change()
        // fails at its rename, which cannot put a file over a folder.
        error = A_FOLDER.in(language);
    } else if (!S_ISREG(info.st_mode)) {
        error = NOT_REGULAR.in(language);
        keep_aside_ = true;
    } else {
        // One byte over the limit: a file of 4096 bytes is taken, and a 4097th byte shows that one
        // is too large without reading the rest.
        char buffer[MAX_SETTINGS_BYTES + 1];
        for (;;) {
            // The room left is at least one byte, since the loop ends once the text passes the
            // limit; so a result of 0 means the end of the file.
            const ssize_t n = read(fd, buffer, sizeof buffer - text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = std::strerror(errno);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > MAX_SETTINGS_BYTES) {
                error = TOO_LARGE.in(language);
                break;
            }
        }
        keep_aside_ = !error.empty();
    }
    close(fd);
    if (error.empty()) {
        if (std::optional<Settings> parsed = parse_settings(text, error, language)) {
            saved_ = *parsed;
            return;
        }
        keep_aside_ = true;
    }
    say(prefix + error + suffix);
}

void SettingsFile::change(const Settings& settings) {
    if (settings == saved_ && !keep_aside_) return;
    // Taken before anything is written: if the write fails, the new value still holds, and the
    // next different setting carries it to the file.
    saved_ = settings;
    auto fail = [this](const std::string& why) {
        // One message for a row of failures; a write that succeeds clears told_, so a later
        // failure is told again.
        if (told_) return;
        told_ = true;
        say(std::string("lumbo4: ") + SETTINGS.in(language_) + " " + NOT_KEPT.in(language_) + ": " +
            why);
    };
    if (path_.empty()) return fail(NO_HOME.in(language_));
    const std::string folder = folder_of(path_);
    if (!make_folders(folder)) return fail(folder + ": " + std::strerror(errno));
    if (keep_aside_) {
        if (!move_aside(path_)) return fail(path_ + ": " + std::strerror(errno));
        keep_aside_ = false;
    }
    // A settings file kept elsewhere and linked here (as dotfile managers
    // do) is rewritten where it is, and the link stays.
    const std::string file = linked_file(path_);
    // Made beside the file, since rename cannot cross file systems. Until the rename the old
    // settings stay whole.
    std::string temporary = file + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(folder_of(file) + ": " + std::strerror(errno));
    // Flushed to the disk before the rename, so that a crash does not leave the file's name on
    // contents that were not written yet.
    const bool written = write_all(fd, format_settings(saved_)) && fsync(fd) == 0;
    // Kept now, because close() may overwrite errno before the message is made.
    const int write_error = errno;
    // close() comes first so that the descriptor is released on each path; the rename is reached
    // only when both the write and the close succeeded.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = written ? errno : write_error;
        unlink(temporary.c_str());
        return fail(file + ": " + std::strerror(error));
    }
    told_ = false;
}

void PlayerSettings::start(const std::string& path, const RunOptions& options, Language language) {
    file_.load(path, language);
    // After load(), which fills in the saved settings these start from.
    run_ = settings_for_run(file_.saved(), options);
}

void PlayerSettings::windowed_size(int usable_width, int usable_height, int& width,
                                   int& height) const {
    // A chosen size too large for this screen is passed over but not forgotten: run_ and the file
    // keep it for a larger one.
    if (run_.window_width > 0 && run_.window_width <= usable_width &&
        run_.window_height <= usable_height) {
        width = run_.window_width;
        height = run_.window_height;
        return;
    }
    // A factor of 2 gives a window of 1280 x 960, which the picture fills without bars.
    const int whole = plan_picture_scale(usable_width, usable_height).whole;
    width = SCREEN_WIDTH * whole;
    height = SCREEN_HEIGHT * whole;
}

void PlayerSettings::fullscreen_chosen(bool on) {
    run_.fullscreen = on;
    // Starts from the saved settings, not from run_: otherwise a scale or volume given for this
    // run would be written along with the choice.
    Settings saved = file_.saved();
    saved.fullscreen = on;
    file_.change(saved);
}

void PlayerSettings::window_resized(int width, int height) {
    // A report of the size already in use stops here, before the file is touched.
    if (width == run_.window_width && height == run_.window_height) return;
    run_.window_width = width;
    run_.window_height = height;
    Settings saved = file_.saved();
    saved.window_width = width;
    saved.window_height = height;
    file_.change(saved);
}
