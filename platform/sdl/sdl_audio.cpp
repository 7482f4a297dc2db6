#include "sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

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
            out[i] = 2 * phase_ < rate_ ? AMPLITUDE : static_cast<std::int16_t>(-AMPLITUDE);
            phase_ = (phase_ + hz_) % rate_;
        }
        ++position_;
    }
}

namespace {
// Each sample stands for the program time this long ago: more than one
// buffer plus the jitter of the audio thread, so every change is known
// before its samples are rendered.
constexpr std::int64_t LATENCY_US = 60'000;
// The sound card's clock and the program's part a little (clock drift, a
// stalled or bursty device). In a silence the timeline is set again as soon
// as they are this far apart, which changes nothing audible...
constexpr std::int64_t DRIFT_US = 20'000;
// ...during a tone only when it must: before the card would play changes
// not yet made, or when it lags so far that tones come noticeably late.
constexpr std::int64_t AHEAD_LIMIT_US = 40'000;
constexpr std::int64_t BEHIND_LIMIT_US = 200'000;

SDL_AudioDeviceID device = 0;
std::int64_t (*program_clock)() = nullptr;
ToneTimeline timeline{48000};
std::int64_t buffer_us = 0;
std::int64_t last_change_us = std::numeric_limits<std::int64_t>::min() / 2;

void SDLCALL fill(void*, Uint8* stream, int len) {
    std::int64_t target = program_clock() - LATENCY_US;
    std::int64_t drift = timeline.next_sample_us() - target;
    if (!timeline.started() || (timeline.quiet() && std::llabs(drift) > DRIFT_US) ||
        drift > AHEAD_LIMIT_US || drift < -BEHIND_LIMIT_US) {
        // Changes that fell behind still play whole, a little late.
        std::int64_t start = std::min(target, timeline.earliest_change_us());
        timeline.start_at(std::max(start, target - BEHIND_LIMIT_US));
    }
    timeline.render(reinterpret_cast<std::int16_t*>(stream),
                    len / static_cast<int>(sizeof(std::int16_t)));
}
}  // namespace

void audio_open(std::int64_t (*now_us)()) {
    if (device) return;
    program_clock = now_us;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    timeline = ToneTimeline(have.freq);
    buffer_us = have.samples * 1'000'000LL / have.freq;
    SDL_PauseAudioDevice(device, 0);
}

void audio_tone(std::int64_t time_us, int hz) {
    if (!device) return;
    SDL_LockAudioDevice(device);
    timeline.add(time_us, hz);
    SDL_UnlockAudioDevice(device);
    last_change_us = time_us;
}

void audio_close(bool let_finish) {
    if (!device) return;
    if (let_finish &&
        program_clock() - last_change_us < LATENCY_US + 4 * buffer_us + BEHIND_LIMIT_US) {
        // A beep just before the end is heard, as it was on the PC.
        for (int waited = 0; waited < 400; waited += 5) {
            SDL_LockAudioDevice(device);
            bool quiet = timeline.quiet();
            SDL_UnlockAudioDevice(device);
            if (quiet) break;
            SDL_Delay(5);
        }
        SDL_Delay(static_cast<Uint32>(2 * buffer_us / 1000 + 10));
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
