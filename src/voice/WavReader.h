#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// What the "fmt " chunk of a WAV file says.
struct WavHeader {
    int format = 0;  // 1 is PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// Reads a RIFF/WAVE file: walks its chunks once at open ("fmt " and "data"
// remembered, others skipped), then hands out the data chunk's bytes. A data
// chunk that claims more than the file holds reads what is there.
class WavReader {
public:
    enum class OpenResult { Ok, CannotOpen, Bad };

    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Opens `path` ("rb") and positions at the data. Bad: no "RIFF", a RIFF
    // length under 4, no "WAVE", or a "fmt " chunk under 16 bytes.
    [[nodiscard]] OpenResult open(const std::string& path);
    // Up to `size` bytes of sample data, never past the data chunk's end; 0 at its end.
    size_t read(void* out, size_t size);

    bool hasFormat() const { return m_hasFormat; }
    const WavHeader& header() const { return m_header; }

private:
    bool walkChunks();

    std::FILE* m_pFile = nullptr;
    WavHeader m_header;
    bool m_hasFormat = false;
    long m_dataPos = -1;
    uint32_t m_dataLeft = 0;
};

// The header of an open reader; false when the file had no "fmt " chunk.
bool wav_get_header(const WavReader& reader, WavHeader* header);
