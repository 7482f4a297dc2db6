// SPDX-License-Identifier: MIT
#include "sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "sdl_drivers.h"
#include "sound_server_logs.h"

namespace {
constexpr std::int64_t MICROS = 1'000'000;
constexpr int MAX_HZ = 20000;

// a / b rounded up, for b > 0 and a of either sign.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}
}  // namespace

void ToneTimeline::add(std::int64_t time_us, int hz) {
    hz = std::clamp(hz, 0, MAX_HZ);
    if (count_ > 0) {
        // Program time never runs backwards; a clock hiccup must not reorder tones.
        const Change& last = changes_[(head_ + count_ - 1) % CAPACITY];
        time_us = std::max(time_us, last.time_us);
    }
    if (count_ == CAPACITY) {
        // Nobody is playing (the device stalled): the oldest change is overdue anyway.
        apply(changes_[head_].hz);
        head_ = (head_ + 1) % CAPACITY;
        --count_;
    }
    changes_[(head_ + count_) % CAPACITY] = {time_us, hz};
    ++count_;
}

void ToneTimeline::start_at(std::int64_t time_us) {
    anchor_us_ = time_us;
    position_ = 0;
    started_ = true;
}

std::int64_t ToneTimeline::next_sample_us() const {
    return anchor_us_ + position_ * MICROS / rate_;
}

std::int64_t ToneTimeline::earliest_change_us() const {
    return count_ > 0 ? changes_[head_].time_us : std::numeric_limits<std::int64_t>::max();
}

// The first sample at or after the given program time.
std::int64_t ToneTimeline::sample_of(std::int64_t time_us) const {
    return ceil_div((time_us - anchor_us_) * rate_, MICROS);
}

void ToneTimeline::apply(int hz) {
    if (hz_ == 0) phase_ = 0;  // a new tone starts on a rising edge, as the speaker does
    hz_ = hz;
}

void ToneTimeline::render(std::int16_t* out, int frames) {
    constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();
    std::int64_t due = count_ > 0 ? sample_of(changes_[head_].time_us) : NEVER;
    for (int i = 0; i < frames; ++i) {
        while (due <= position_) {
            apply(changes_[head_].hz);
            head_ = (head_ + 1) % CAPACITY;
            --count_;
            due = count_ > 0 ? sample_of(changes_[head_].time_us) : NEVER;
        }
        if (hz_ == 0) {
            out[i] = 0;
        } else {
            out[i] = 2 * phase_ < rate_ ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
            phase_ = (phase_ + hz_) % rate_;
        }
        ++position_;
    }
}

namespace {
// The card's clock and the program's part a little (clock drift, a stalled
// or bursty device). In a silence the timeline is set again as soon as they
// are this far apart, which changes nothing audible...
constexpr std::int64_t DRIFT_US = Speaker::HEADROOM_US / 2;
// ...during a tone only when it must: before the card would play changes
// not yet made, or when it lags so far that tones come noticeably late.
constexpr std::int64_t AHEAD_LIMIT_US = Speaker::HEADROOM_US / 2;
constexpr std::int64_t BEHIND_LIMIT_US = 200'000;
}  // namespace

Speaker::Speaker(int sample_rate, int buffer_frames)
    : timeline_(sample_rate),
      buffer_frames_(buffer_frames),
      buffer_us_(std::int64_t{buffer_frames} * MICROS / sample_rate),
      latency_us_(buffer_us_ + HEADROOM_US),
      last_change_us_(std::numeric_limits<std::int64_t>::min() / 2) {}

void Speaker::change(std::int64_t time_us, int hz) {
    timeline_.add(time_us, hz);
    last_change_us_ = std::max(last_change_us_, time_us);
    last_hz_ = hz;
}

void Speaker::fill(std::int64_t now_us, std::int16_t* out, int frames) {
    std::int64_t target = now_us - latency_us_;
    std::int64_t drift = timeline_.next_sample_us() - target;
    if (!timeline_.started() || (timeline_.quiet() && std::llabs(drift) > DRIFT_US) ||
        drift > AHEAD_LIMIT_US || drift < -BEHIND_LIMIT_US) {
        // Changes that fell behind (a device slow to start) still play whole, a little late.
        std::int64_t start = std::min(target, timeline_.earliest_change_us());
        timeline_.start_at(std::max(start, target - BEHIND_LIMIT_US));
    }
    timeline_.render(out, frames);
}

std::int64_t Speaker::idle_from_us() const {
    if (last_hz_ != 0) return std::numeric_limits<std::int64_t>::max();
    // The silence is rendered a latency later and sits in the device's
    // buffers for up to two more.
    return last_change_us_ + latency_us_ + 2 * buffer_us_ + HOLD_US;
}

namespace {
constexpr int RATE = 48000;
// Small buffers keep a tone close to its key; they cost wakeups only while
// the device is open.
constexpr int BUFFER_FRAMES = 256;

bool audio_ready = false;  // the subsystem started: a device can be opened
SDL_AudioDeviceID device = 0;
bool playing = false;  // the device opened is no longer paused
std::int64_t (*program_clock)() = nullptr;
Speaker speaker{RATE, BUFFER_FRAMES};

void SDLCALL fill(void*, Uint8* stream, int len) {
    speaker.fill(program_clock(), reinterpret_cast<std::int16_t*>(stream),
                 len / static_cast<int>(sizeof(std::int16_t)));
}

bool open_device() {
    SDL_AudioSpec want{}, have{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_FRAMES;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        // A headset switching or a sound server restarting: the next tone tries again.
        debug_line("silent: no audio device (%s)", SDL_GetError());
        return false;
    }
    playing = false;
    if (have.freq != speaker.timeline().sample_rate() || have.samples != speaker.buffer_frames()) {
        const std::int16_t amplitude = speaker.timeline().amplitude();
        speaker = Speaker(have.freq, have.samples);
        speaker.set_amplitude(amplitude);
    }
    return true;
}

void close_device() {
    SDL_CloseAudioDevice(device);
    device = 0;
    speaker.stopped();
}
}  // namespace

void audio_open(std::int64_t (*now_us)()) {
    if (audio_ready) return;
    program_clock = now_us;
    quiet_sound_server_logs();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debug_line("silent: no audio driver (%s)", SDL_GetError());
        return;
    }
    debug_line("audio driver %s", SDL_GetCurrentAudioDriver());
    audio_ready = true;
}

void audio_prepare(int hz) {
    // Silence needs no device; a tone opens one, which starts paused.
    if (!device && hz != 0 && audio_ready) open_device();
}

void audio_tone(std::int64_t time_us, int hz) {
    if (!device) return;
    SDL_LockAudioDevice(device);
    speaker.change(time_us, hz);
    SDL_UnlockAudioDevice(device);
    if (!playing) SDL_PauseAudioDevice(device, 0);
    playing = true;
}

std::int64_t audio_idle_due_us() {
    return device ? speaker.idle_from_us() : std::numeric_limits<std::int64_t>::max();
}

void audio_idle(std::int64_t now_us) {
    if (device && now_us >= audio_idle_due_us()) close_device();
}

void audio_close(bool let_finish) {
    if (device) {
        if (let_finish && program_clock() < speaker.idle_from_us()) {
            // A beep just before the end is heard, as it was on the PC.
            for (int waited = 0; waited < 400; waited += 5) {
                SDL_LockAudioDevice(device);
                bool quiet = speaker.quiet();
                SDL_UnlockAudioDevice(device);
                if (quiet) break;
                SDL_Delay(5);
            }
            SDL_Delay(static_cast<Uint32>(2 * speaker.buffer_us() / 1000 + 10));
        }
        close_device();
    }
    if (audio_ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ready = false;
}

void audio_set_amplitude(std::int16_t amplitude) {
    if (device) SDL_LockAudioDevice(device);
    speaker.set_amplitude(amplitude);
    if (device) SDL_UnlockAudioDevice(device);
}
