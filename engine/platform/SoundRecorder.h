#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The desktop host's "startSoundRecord"/"stopSoundRecord": records a voice
// clip from SDL's default capture device as 16-bit PCM, one channel, at
// 8,000 Hz (SDL converts from whatever the device gives), and writes it as
// a WAV file in the writable directory when the recording stops. The
// samples are taken from SDL once per frame; a recording stops taking them
// at kMaxSeconds (the table's 5-second limit plus a margin), so a stuck
// button cannot fill the disk.
namespace eng {

class FileUtils;
class Ref;
class Scheduler;

class SoundRecorder {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kMaxSeconds = 6;
    static constexpr size_t kMaxBytes = size_t(kSampleRate) * 2 * kMaxSeconds;
    static constexpr char kFileName[] = "voice-record.wav";

    // Not owned; both outlive the recorder.
    SoundRecorder(FileUtils& files, Scheduler& scheduler);
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Opens the capture device and starts recording, dropping a recording
    // still running; false (logged) when there is no capture device.
    bool start();
    // Ends the recording and writes the WAV; its full path, or empty
    // (logged) when nothing was recorded or the file cannot be written.
    std::string stop();

    // Whether the device still records (false once the limit is reached).
    bool isCapturing() const { return m_device != 0; }
    // Takes what the device captured so far and says how many bytes of
    // samples the recording holds.
    size_t recordedBytes();

    // A canonical 44-byte RIFF/WAVE header of 16-bit mono PCM at kSampleRate
    // for `dataBytes` bytes of samples.
    static std::vector<uint8_t> wavHeader(uint32_t dataBytes);

private:
    void takeCaptured();
    void closeDevice();

    FileUtils& m_files;
    Scheduler& m_scheduler;
    Ref* m_frameTarget;     // owned; what the scheduler knows the per-frame take by
    uint32_t m_device = 0;  // SDL_AudioDeviceID; 0 when closed
    bool m_recording = false;
    std::vector<uint8_t> m_pcm;
};

}  // namespace eng
