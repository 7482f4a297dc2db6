// SPDX-License-Identifier: MIT
// The window's voice: speech-dispatcher (through libspeechd), asked for
// Italian. All talk with it happens on threads of its own, behind a short
// queue, so that a server that is missing, slow or silent never holds up a
// key, a drop or the exit: the game then plays on without speech, and one
// LUMBO4_DEBUG line says why.
#pragma once

#include <memory>
#include <string_view>

#include "platform/voice.h"

class SpeechDispatcher final : public Voice {
public:
    // Begins to connect (at the address in SPEECHD_ADDRESS, else the
    // user's own, starting the server if need be). What is said before the
    // server answers waits for it, within the queue's room, for as long as
    // the server takes up to ANSWER_WITHIN_MS; then speech is off for good.
    void start();
    bool started() const { return line_ != nullptr; }

    void say(std::string_view utf8) override;
    void hush() override;

    static constexpr int ANSWER_WITHIN_MS = 2000;
    // Phrases waiting to go out: more than the longest screen says at once
    // (the hidden page, 33 lines). A full queue drops its oldest, so what is
    // said is what the game shows now.
    static constexpr int MAX_WAITING = 128;

    struct Line;  // what the threads share with the game

private:
    std::shared_ptr<Line> line_;
};
