// SPDX-License-Identifier: MIT
// The speaker: a square wave placed on the program's own timeline.
//
// The program switches tones at program times; the sound card asks for samples
// whenever its buffer runs low. Each sample stands for a program time a fixed
// latency in the past, so a tone lasts exactly as long on the card as it did
// for the program, whatever the buffer size and however the calls interleave.
#pragma once

#include <cstdint>

// Tone changes waiting to be played and the wave being played; no device.
class ToneTimeline {
public:
    static constexpr int CAPACITY = 64;
    static constexpr std::int16_t AMPLITUDE = 4000;

    explicit ToneTimeline(int sample_rate) : rate_(sample_rate) {}

    // A tone of `hz` (0: silence) from program time `time_us` on.
    void add(std::int64_t time_us, int hz);
    // The next rendered sample stands for program time `time_us`.
    void start_at(std::int64_t time_us);
    bool started() const { return started_; }
    // Program time of the next sample to be rendered.
    std::int64_t next_sample_us() const;
    // Earliest change not yet played, or INT64_MAX.
    std::int64_t earliest_change_us() const;
    // Silent with nothing left to play.
    bool quiet() const { return hz_ == 0 && count_ == 0; }
    // The card stopped: the next buffer sets the timeline afresh.
    void stop() { started_ = false; }
    void render(std::int16_t* out, int frames);
    int sample_rate() const { return rate_; }
    // The square wave's height, AMPLITUDE at full volume.
    void set_amplitude(std::int16_t amplitude) { amplitude_ = amplitude; }
    std::int16_t amplitude() const { return amplitude_; }

private:
    struct Change {
        std::int64_t time_us;
        int hz;
    };
    std::int64_t sample_of(std::int64_t time_us) const;
    void apply(int hz);

    Change changes_[CAPACITY];
    int head_ = 0, count_ = 0;
    int rate_;
    bool started_ = false;
    std::int64_t anchor_us_ = 0;  // program time of sample 0
    std::int64_t position_ = 0;   // samples rendered since the anchor
    int hz_ = 0;
    int phase_ = 0;  // in 1/rate of a period
    std::int16_t amplitude_ = AMPLITUDE;
};

// The timeline against the card's clock: which program time each buffer
// stands for, and when the device has nothing left to do. No device here:
// the audio thread calls fill(), the program change() (under the device's
// lock), each with the time it is now.
class Speaker {
public:
    // Beyond one buffer, each sample stands for the program time this much
    // earlier: a change is stamped up to a few milliseconds before it is
    // made, and the audio thread does not wake exactly on time.
    static constexpr std::int64_t HEADROOM_US = 8'000;
    // The device runs on this long after the last tone, so that a run of
    // beeps keeps it open.
    static constexpr std::int64_t HOLD_US = 500'000;

    Speaker(int sample_rate, int buffer_frames);
    void change(std::int64_t time_us, int hz);
    void fill(std::int64_t now_us, std::int16_t* out, int frames);
    // From this time on the device may stop: the last change was to silence
    // and its samples have been played; INT64_MAX while a tone is on.
    std::int64_t idle_from_us() const;
    // The device was closed: the next buffer, on a new device, sets the
    // timeline afresh.
    void stopped() { timeline_.stop(); }
    bool quiet() const { return timeline_.quiet(); }
    std::int64_t latency_us() const { return latency_us_; }
    std::int64_t buffer_us() const { return buffer_us_; }
    int buffer_frames() const { return buffer_frames_; }
    const ToneTimeline& timeline() const { return timeline_; }
    void set_amplitude(std::int16_t amplitude) { timeline_.set_amplitude(amplitude); }

private:
    ToneTimeline timeline_;
    int buffer_frames_;
    std::int64_t buffer_us_;
    std::int64_t latency_us_;
    std::int64_t last_change_us_;
    int last_hz_ = 0;
};

// The sound device, open only while a tone is due, so that a silent game
// wakes nobody. Any failure leaves the program silent, never stopped; a
// device that failed to open is tried again at the next tone.
// `now_us` is the program clock; it is read from the audio thread.
void audio_open(std::int64_t (*now_us)());
// Opens the device when a tone of `hz` needs one. Call it before the tone's
// time is read for audio_tone: an open can take long (a slow sound server),
// and the tone must start after it, not lose its length to it.
void audio_prepare(int hz);
// A tone of `hz` (0: silence) from `time_us` on; nothing without a device.
void audio_tone(std::int64_t time_us, int hz);
// Closes the device once it has nothing left to do; call it when
// audio_idle_due_us() has come.
void audio_idle(std::int64_t now_us);
// When audio_idle() should next be called; INT64_MAX: never.
std::int64_t audio_idle_due_us();
// With `let_finish`, waits (briefly) until the last tone has been played.
void audio_close(bool let_finish);
// The square wave's height from now on (volume_curve.h), from any thread.
void audio_set_amplitude(std::int16_t amplitude);
