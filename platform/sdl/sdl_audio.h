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
    void render(std::int16_t* out, int frames);
    int sample_rate() const { return rate_; }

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
};

// The sound device. Any failure leaves the program silent, never stopped.
// `now_us` is the program clock; it is read from the audio thread.
void audio_open(std::int64_t (*now_us)());
void audio_tone(std::int64_t time_us, int hz);
// With `let_finish`, waits (briefly) until the last tone has been played.
void audio_close(bool let_finish);
