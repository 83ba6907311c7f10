/*
 * Locates the format and the samples of a WAV file, then serves the samples in pieces. open checks
 * the RIFF header and lets walkChunks go through the chunks, which leaves the file positioned at
 * the data. From there read relies on that position and on m_dataLeft, which starts at the chunk's
 * stated length and shrinks with each read. Without a data chunk open can still succeed, and read
 * returns 0.
 */
#include "voice/WavReader.h"

#include <cstring>

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

WavReader::~WavReader() {
    if (m_pFile) {
        std::fclose(m_pFile);
    }
}

WavReader::OpenResult WavReader::open(const std::string& path) {
    m_pFile = std::fopen(path.c_str(), "rb");
    if (!m_pFile) {
        return OpenResult::CannotOpen;
    }
    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, m_pFile) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        le32(riff + 4) < 4 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return OpenResult::Bad;
    }
    return walkChunks() ? OpenResult::Ok : OpenResult::Bad;
}

bool WavReader::walkChunks() {
    unsigned char chunk[8];
    while (std::fread(chunk, 1, sizeof chunk, m_pFile) == sizeof chunk) {
        uint32_t length = le32(chunk + 4);
        // Chunks are padded to an even length.
        long skip = long(length) + long(length & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (length < sizeof fmt || std::fread(fmt, 1, sizeof fmt, m_pFile) != sizeof fmt) {
                return false;
            }
            m_header.format = le16(fmt);
            m_header.channels = le16(fmt + 2);
            // Clearing the top bit keeps the rate from turning negative as an int.
            m_header.sampleRate = int(le32(fmt + 4) & 0x7FFFFFFF);
            m_header.bitsPerSample = le16(fmt + 14);
            m_hasFormat = true;
            // The 16 bytes just read are already behind the file position: a chunk of 18 bytes has
            // 2 left to skip.
            skip -= long(sizeof fmt);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The walk goes on past the data, so a "fmt " chunk that follows it is still found; of
            // several data chunks the last one counts.
            m_dataPos = std::ftell(m_pFile);
            m_dataLeft = length;
        }
        if (std::fseek(m_pFile, skip, SEEK_CUR) != 0) {
            break;
        }
    }
    if (m_dataPos >= 0) {
        // Seeking also clears the end-of-file state that the walk's last fread left behind.
        std::fseek(m_pFile, m_dataPos, SEEK_SET);
    }
    return true;
}

size_t WavReader::read(void* out, size_t size) {
    if (!m_pFile || m_dataPos < 0) {
        return 0;
    }
    size_t want = size < m_dataLeft ? size : m_dataLeft;
    size_t got = std::fread(out, 1, want, m_pFile);
    m_dataLeft -= uint32_t(got);
    return got;
}

bool wav_get_header(const WavReader& reader, WavHeader* header) {
    if (!reader.hasFormat()) {
        return false;
    }
    *header = reader.header();
    return true;
}
