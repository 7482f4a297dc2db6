// SPDX-License-Identifier: MIT
#include "speech_dispatcher.h"

#include <libspeechd.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "sdl_drivers.h"

namespace {
// The language code handed to spd_set_language; a refusal is only logged and speech goes on.
constexpr const char* LANGUAGE = "it";

// One request for the speaking thread; text is left empty for HUSH.
struct Command {
    enum Kind { SAY, HUSH } kind;
    std::string text;
};
}  // namespace

// Shared by the game and two detached threads, each holding a shared_ptr, so it lives until the
// last of them lets go. The mutex guards every field below it.
struct SpeechDispatcher::Line {
    std::mutex mutex;
    std::condition_variable changed;
    // Moves from CONNECTING to SPEAKING or OFF, and from SPEAKING to OFF. Nothing leaves OFF.
    enum State { CONNECTING, SPEAKING, OFF } state = CONNECTING;
    std::deque<Command> waiting;
    // Handed over by the thread that opens the connection.
    bool opened = false;
    // Null with opened set means the attempt failed, and open_error then holds the reason.
    SPDConnection* connection = nullptr;
    std::string open_error;
};

namespace {
using Line = SpeechDispatcher::Line;

// Speech is off for good: nothing more is queued. Called with the lock held.
void turn_off(Line& line) {
    line.state = Line::OFF;
    line.waiting.clear();
}

// Opening can block for as long as a server that took the connection keeps
// silent; whoever waits for it gives up after a while, and a connection
// that comes after that is closed again.
void open_connection(const std::shared_ptr<Line>& line) {
    char* error = nullptr;
    SPDConnection* connection =
        spd_open2("lumbo4", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::unique_lock lock(line->mutex);
    // OFF here means the speaking thread has given up waiting or never started, so this thread
    // still owns the connection and has to close it. Otherwise ownership passes to speak.
    if (line->state == Line::OFF) {
        lock.unlock();
        if (connection) spd_close(connection);
    } else {
        line->opened = true;
        line->connection = connection;
        line->open_error = error ? error : "the connection failed";
        line->changed.notify_all();
    }
    std::free(error);
}

// Says what is queued, in order, until the server fails.
void speak(const std::shared_ptr<Line>& line) {
    std::unique_lock lock(line->mutex);
    // The wait lets go of the lock, so say and hush can queue phrases meanwhile. It is false only
    // when the time ran out with opened still unset.
    const bool answered =
        line->changed.wait_for(lock, std::chrono::milliseconds(SpeechDispatcher::ANSWER_WITHIN_MS),
                               [&] { return line->opened; });
    if (!answered || !line->connection) {
        // Set before the lock is released, so that a connection arriving later finds OFF and is
        // closed by open_connection.
        turn_off(*line);
        const std::string why = answered ? line->open_error : "";
        lock.unlock();
        if (answered)
            debug_line("no speech: %s", why.c_str());
        else
            debug_line("no speech: speech-dispatcher did not answer within %d ms",
                       SpeechDispatcher::ANSWER_WITHIN_MS);
        return;
    }
    // From here on the library is called without the lock, so a slow server holds up this thread
    // and not the game's say or hush.
    SPDConnection* connection = line->connection;
    line->state = Line::SPEAKING;
    lock.unlock();

    const bool italian = spd_set_language(connection, LANGUAGE) == 0;
    debug_line("speech through speech-dispatcher%s",
               italian ? ", in Italian" : " (it refused Italian)");
    for (;;) {
        lock.lock();
        line->changed.wait(lock, [&] { return !line->waiting.empty(); });
        Command command = std::move(line->waiting.front());
        line->waiting.pop_front();
        lock.unlock();

        // The two calls report success differently: spd_cancel gives 0, while spd_say gives a
        // message number, negative on failure.
        const bool done = command.kind == Command::HUSH
                              ? spd_cancel(connection) == 0
                              : spd_say(connection, SPD_TEXT, command.text.c_str()) >= 0;
        if (!done) {
            lock.lock();
            turn_off(*line);
            lock.unlock();
            debug_line("no speech: speech-dispatcher did not take a %s",
                       command.kind == Command::HUSH ? "cancel" : "message");
            spd_close(connection);
            return;
        }
    }
}

// A thread of its own that takes no signals: they stay the game's.
template <typename Work>
void start_thread(Work work) {
    // A new thread inherits its creator's signal mask, so everything is blocked just for the
    // creation and the old mask is put back afterwards, also when the creation throws.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        std::thread(work).detach();
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
}  // namespace

void SpeechDispatcher::start() {
    // A second call does nothing, even once speech is off.
    if (line_) return;
    line_ = std::make_shared<Line>();
    std::shared_ptr<Line> line = line_;
    try {
        start_thread([line] { open_connection(line); });
        start_thread([line] { speak(line); });
    } catch (const std::system_error& e) {
        // The first thread may already be running when the second fails to start; OFF tells it to
        // close whatever connection it gets.
        std::lock_guard lock(line->mutex);
        turn_off(*line);
        debug_line("no speech: no thread for it (%s)", e.what());
    }
}

void SpeechDispatcher::say(std::string_view utf8) {
    if (!line_) return;
    std::lock_guard lock(line_->mutex);
    if (line_->state == Line::OFF) return;
    // With 128 commands waiting, the oldest makes room for the new one.
    if (line_->waiting.size() >= static_cast<std::size_t>(MAX_WAITING)) line_->waiting.pop_front();
    line_->waiting.push_back({Command::SAY, std::string(utf8)});
    line_->changed.notify_all();
}

void SpeechDispatcher::hush() {
    if (!line_) return;
    std::lock_guard lock(line_->mutex);
    if (line_->state == Line::OFF) return;
    // Phrases not yet sent are dropped here; the single HUSH left in the queue then cancels what
    // the server already has.
    line_->waiting.clear();
    line_->waiting.push_back({Command::HUSH, {}});
    line_->changed.notify_all();
}
