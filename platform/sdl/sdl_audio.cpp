// The speaker as an SDL audio device playing a square wave. The device runs all the time and
// plays silence while the speaker is off, so switching costs no more than one small buffer.
#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr int BUFFER_SAMPLES = 256;  // 5.3 ms at 48 kHz
constexpr Sint16 AMPLITUDE = 6000;

struct Speaker {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    int rate = SAMPLE_RATE;
    std::atomic<int> tone_hz{0};
    // Position in the period in units of 1 / (rate x tone) periods, exact for every tone;
    // touched by the audio thread only.
    int64_t phase = 0;
};

Speaker speaker;

void fill(void*, Uint8* stream, int length) {
    Sint16* samples = reinterpret_cast<Sint16*>(stream);
    int count = length / static_cast<int>(sizeof(Sint16));
    int hz = speaker.tone_hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
        for (int i = 0; i < count; ++i) samples[i] = 0;
        speaker.phase = 0;
        return;
    }
    int64_t period = speaker.rate;
    for (int i = 0; i < count; ++i) {
        samples[i] = 2 * speaker.phase < period ? AMPLITUDE : static_cast<Sint16>(-AMPLITUDE);
        speaker.phase = (speaker.phase + hz) % period;
    }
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

void backend_speaker(int tone_hz) {
    sdl_audio_open();
    speaker.tone_hz.store(tone_hz > 0 ? tone_hz : 0, std::memory_order_relaxed);
}
