/*
 * Records mono 16-bit sound through an SDL capture device and writes it out as a WAV file. start()
 * opens the device and schedules takeCaptured() for the frames that follow, which moves SDL's
 * queued bytes into m_pcm. stop() takes the rest, closes the device and puts a header in front of
 * the samples. Reaching the size limit closes the device early but keeps m_pcm, so stop() can
 * still save it.
 */
#include "engine/platform/SoundRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>

namespace eng {

namespace {

constexpr char kFrameKey[] = "sound-recorder";

// Carries no data; it serves as the identity under which the frame callback is scheduled and
// removed.
struct FrameTarget final : Ref {};

// WAV numbers are little-endian, low byte first: 0x1234 is written as 34 12, whatever the
// machine's own order.
void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, uint16_t(value & 0xFFFF));
    put16(out, uint16_t(value >> 16));
}

// The array type takes four-letter literals; the fifth element is the terminator, which is not
// written.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

SoundRecorder::SoundRecorder(FileUtils& files, Scheduler& scheduler)
    : m_files(files), m_scheduler(scheduler), m_frameTarget(new FrameTarget) {}

SoundRecorder::~SoundRecorder() {
    if (m_recording) {
        closeDevice();
    }
    // The scheduled callback holds `this`, so it must be gone before the object is.
    m_scheduler.unschedule(m_frameTarget, kFrameKey);
    m_frameTarget->release();
}

std::vector<uint8_t> SoundRecorder::wavHeader(uint32_t dataBytes) {
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBits = 16;
    constexpr uint16_t kBlockAlign = kChannels * kBits / 8;
    std::vector<uint8_t> header;
    putTag(header, "RIFF");
    // Counts what follows this field: the other 36 bytes of the 44-byte header and the samples.
    // 1000 bytes of sound give 1036.
    put32(header, 36 + dataBytes);
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    // The length of the format block, the six fields up to the bits per sample.
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, kChannels);
    put32(header, kSampleRate);
    put32(header, kSampleRate * kBlockAlign);
    put16(header, kBlockAlign);
    put16(header, kBits);
    putTag(header, "data");
    put32(header, dataBytes);
    return header;
}

bool SoundRecorder::start() {
    if (m_recording) {
        log("startSoundRecord: a recording was still running; it is dropped");
        closeDevice();
    }
    m_pcm.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("startSoundRecord: no audio: %s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    // No callback: SDL queues what it captures until takeCaptured() takes it,
    // converted to the wanted format (no changes allowed).
    m_device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (m_device == 0) {
        log("startSoundRecord: no capture device: %s", SDL_GetError());
        // closeDevice() would not undo the init here, because m_recording is not set yet.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_recording = true;
    // SDL opens a device paused; capturing starts with this call.
    SDL_PauseAudioDevice(m_device, 0);
    m_scheduler.schedule(m_frameTarget, kFrameKey, [this](float) { takeCaptured(); });
    log("startSoundRecord: recording from the default capture device");
    return true;
}

size_t SoundRecorder::recordedBytes() {
    takeCaptured();
    return m_pcm.size();
}

void SoundRecorder::takeCaptured() {
    if (m_device == 0) {
        return;
    }
    uint8_t buffer[4096];
    while (m_pcm.size() < kMaxBytes) {
        // Asks for no more than the limit still allows, rounded down to an even number so that a
        // two-byte sample is never split.
        const size_t room = std::min(sizeof buffer, kMaxBytes - m_pcm.size());
        const Uint32 got = SDL_DequeueAudio(m_device, buffer, Uint32(room & ~size_t(1)));
        // The queue is empty for now. Leaving the loop by its condition instead means that the
        // limit was reached.
        if (got == 0) {
            return;
        }
        m_pcm.insert(m_pcm.end(), buffer, buffer + got);
    }
    log("startSoundRecord: the recording reached its %d-second limit and stopped", kMaxSeconds);
    closeDevice();
}

void SoundRecorder::closeDevice() {
    // At the limit this runs from inside the scheduled callback itself.
    m_scheduler.unschedule(m_frameTarget, kFrameKey);
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    // m_recording stands for one successful SDL_InitSubSystem, so the quit is made once per init
    // even if this is called again.
    if (m_recording) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_recording = false;
    }
}

std::string SoundRecorder::stop() {
    // After the limit m_recording is false but m_pcm holds the sound, so both have to be checked.
    if (!m_recording && m_pcm.empty()) {
        log("stopSoundRecord: nothing was recorded");
        return {};
    }
    // Fetches what arrived since the last frame; closing the device first would discard it.
    takeCaptured();
    closeDevice();
    if (m_pcm.empty()) {
        log("stopSoundRecord: nothing was recorded");
        return {};
    }
    std::vector<uint8_t> file = wavHeader(uint32_t(m_pcm.size()));
    file.insert(file.end(), m_pcm.begin(), m_pcm.end());
    m_pcm.clear();
    if (!m_files.writeFile(kFileName, file.data(), file.size())) {
        return {};
    }
    return m_files.writablePath(kFileName);
}

}  // namespace eng
