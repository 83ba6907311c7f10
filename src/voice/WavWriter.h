#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes a PCM WAV file: a canonical 44-byte RIFF/WAVE header at open,
// sample bytes appended unchanged, and the header written again with the
// final lengths on close.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates `path` ("wb") and writes the header; false when it cannot.
    [[nodiscard]] bool open(const std::string& path, int sampleRate, int bitsPerSample, int channels);
    // Appends sample bytes; false when the disk refused them.
    [[nodiscard]] bool write(const void* data, size_t size);
    // Rewrites the header with the data length and closes; also done by the destructor.
    bool close();

    static constexpr size_t kHeaderSize = 44;

private:
    [[nodiscard]] bool writeHeader();

    std::FILE* m_pFile = nullptr;
    int m_sampleRate = 0;
    int m_bitsPerSample = 0;
    int m_channels = 0;
    uint32_t m_dataLength = 0;
};
