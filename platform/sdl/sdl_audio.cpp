// The speaker as an SDL audio device playing a square wave. The device runs all the time and
// plays silence while the speaker is off. Each switch is stamped with the steady clock and takes
// effect at its own sample, one buffer after its moment: the samples run on a clock of their own,
// one sample each 1 / rate s, so the tones of a run keep their starts and lengths to the sample
// however the device's calls fall. While the speaker is silent that clock is set again at each
// call to the buffer just before the call, so it follows a device that runs slow or fast.
#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_observer.h"

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr int BUFFER_SAMPLES = 256;  // 5.3 ms at 48 kHz
constexpr Sint16 AMPLITUDE = 6000;
constexpr int MAX_SWITCHES = 64;

struct Switch {
    int64_t at_ns;
    int tone_hz;
};

// Everything but the device fields is shared with the audio thread under the device's lock.
struct Speaker {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    int rate = SAMPLE_RATE;
    Switch switches[MAX_SWITCHES] = {};
    int switch_count = 0;
    int tone_hz = 0;
    // Position in the period in units of 1 / (rate x tone) periods, exact for every tone.
    int64_t phase = 0;
    // The samples' clock: sample number anchor_sample plays at anchor_ns; next_sample is the
    // first of the next buffer.
    bool anchored = false;
    int64_t anchor_sample = 0;
    int64_t anchor_ns = 0;
    int64_t next_sample = 0;
};

Speaker speaker;

int64_t ns_of(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

int64_t now_ns() {
    return ns_of(SteadyClock::now());
}

// Each tone starts at the start of its period, so its first sample is where it was switched on.
void apply(const Switch& s) {
    speaker.phase = 0;
    speaker.tone_hz = s.tone_hz;
}

// The first sample that plays at or after the moment.
int64_t sample_at(int64_t at_ns) {
    int64_t since_ns = at_ns - speaker.anchor_ns;
    int64_t rate = speaker.rate;
    if (since_ns <= 0) return speaker.anchor_sample;
    return speaker.anchor_sample + (since_ns * rate + 999'999'999) / 1'000'000'000;
}

void fill(void*, Uint8* stream, int length) {
    Sint16* samples = reinterpret_cast<Sint16*>(stream);
    int count = length / static_cast<int>(sizeof(Sint16));
    int64_t period = speaker.rate;
    if (!speaker.anchored || (speaker.tone_hz == 0 && speaker.switch_count == 0)) {
        // This buffer stands for the stretch of time just before the call.
        speaker.anchored = true;
        speaker.anchor_sample = speaker.next_sample;
        speaker.anchor_ns = now_ns() - static_cast<int64_t>(count) * 1'000'000'000 / period;
    }
    int next = 0;
    for (int i = 0; i < count; ++i) {
        int64_t sample = speaker.next_sample + i;
        // A switch whose sample has gone already (a device that runs fast) takes the next one.
        while (next < speaker.switch_count && sample_at(speaker.switches[next].at_ns) <= sample) {
            apply(speaker.switches[next++]);
        }
        if (speaker.tone_hz <= 0) {
            samples[i] = 0;
            continue;
        }
        samples[i] = 2 * speaker.phase < period ? AMPLITUDE : static_cast<Sint16>(-AMPLITUDE);
        speaker.phase = (speaker.phase + speaker.tone_hz) % period;
    }
    speaker.next_sample += count;
    int left = 0;
    for (int k = next; k < speaker.switch_count; ++k)
        speaker.switches[left++] = speaker.switches[k];
    speaker.switch_count = left;
}

}  // namespace

void sdl_audio_open() {
    if (speaker.tried) return;
    speaker.tried = true;
    sdl_quit_at_exit();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_SAMPLES;
    wanted.callback = fill;
    SDL_AudioSpec obtained;
    speaker.device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (speaker.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    speaker.rate = obtained.freq;
    speaker.anchored = false;
    SDL_PauseAudioDevice(speaker.device, 0);
}

TimePoint backend_speaker(int tone_hz) {
    sdl_audio_open();
    TimePoint stamp = SteadyClock::now();
    if (sdl_observer.speaker) sdl_observer.speaker(tone_hz, stamp);
    if (speaker.device == 0) return stamp;
    Switch s{ns_of(stamp), tone_hz > 0 ? tone_hz : 0};
    SDL_LockAudioDevice(speaker.device);
    // A full queue means the audio thread has stalled: the oldest switch is long due anyway.
    if (speaker.switch_count == MAX_SWITCHES) {
        apply(speaker.switches[0]);
        for (int k = 1; k < MAX_SWITCHES; ++k) speaker.switches[k - 1] = speaker.switches[k];
        speaker.switch_count--;
    }
    speaker.switches[speaker.switch_count++] = s;
    SDL_UnlockAudioDevice(speaker.device);
    return stamp;
}
