// The speaker as an SDL audio device playing a square wave. The device runs all the time and
// plays silence while the speaker is off. Each switch is stamped with the steady clock and takes
// effect at its own sample of the buffer that covers its moment, one buffer later, so tones
// keep their lengths to the sample instead of to whole buffers.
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
};

Speaker speaker;

int64_t ns_of(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

int64_t now_ns() {
    return ns_of(SteadyClock::now());
}

void apply(const Switch& s) {
    if (s.tone_hz == 0) speaker.phase = 0;
    speaker.tone_hz = s.tone_hz;
}

// The buffer plays the switches of the stretch of time just before the call.
void fill(void*, Uint8* stream, int length) {
    Sint16* samples = reinterpret_cast<Sint16*>(stream);
    int count = length / static_cast<int>(sizeof(Sint16));
    int64_t period = speaker.rate;
    int64_t end_ns = now_ns();
    int64_t start_ns = end_ns - static_cast<int64_t>(count) * 1'000'000'000 / period;
    int next = 0;
    for (int i = 0; i < count; ++i) {
        int64_t sample_ns = start_ns + static_cast<int64_t>(i) * 1'000'000'000 / period;
        while (next < speaker.switch_count && speaker.switches[next].at_ns <= sample_ns) {
            apply(speaker.switches[next++]);
        }
        if (speaker.tone_hz <= 0) {
            samples[i] = 0;
            continue;
        }
        samples[i] = 2 * speaker.phase < period ? AMPLITUDE : static_cast<Sint16>(-AMPLITUDE);
        speaker.phase = (speaker.phase + speaker.tone_hz) % period;
    }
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
    SDL_PauseAudioDevice(speaker.device, 0);
}

TimePoint backend_speaker(int tone_hz) {
    if (sdl_observer.speaker) sdl_observer.speaker(tone_hz);
    sdl_audio_open();
    TimePoint stamp = SteadyClock::now();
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
