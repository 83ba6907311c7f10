/*
 * Writes the header twice around the samples. open puts it down with a data length of 0, which
 * reserves its 44 bytes; write appends and adds to m_dataLength; close seeks back and writes it
 * again with the total. write and close return false when no file is open.
 */
#include "voice/WavWriter.h"

#include <algorithm>

namespace {

void put32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void put16(unsigned char* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::string& path, int sampleRate, int bitsPerSample, int channels) {
    // A writer that is used again first completes the file it still has open.
    close();
    m_pFile = std::fopen(path.c_str(), "wb");
    if (!m_pFile) {
        return false;
    }
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    m_dataLength = 0;
    return writeHeader();
}

bool WavWriter::write(const void* data, size_t size) {
    if (!m_pFile || std::fwrite(data, 1, size, m_pFile) != size) {
        return false;
    }
    m_dataLength += uint32_t(size);
    return true;
}

bool WavWriter::close() {
    if (!m_pFile) {
        return false;
    }
    bool ok = std::fseek(m_pFile, 0, SEEK_SET) == 0 && writeHeader();
    // The file is closed even when the header could not be rewritten, and either failure is
    // reported.
    ok = std::fclose(m_pFile) == 0 && ok;
    m_pFile = nullptr;
    return ok;
}

bool WavWriter::writeHeader() {
    unsigned char h[kHeaderSize];
    // Bytes for one sample of all channels: 1 channel of 16 bits gives 2, and at 8000 Hz a byte
    // rate of 16000.
    int blockAlign = m_channels * m_bitsPerSample / 8;
    std::copy_n("RIFF", 4, h);
    // The RIFF length leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 320 sample
    // bytes give 356.
    put32(h + 4, 36 + m_dataLength);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, uint16_t(m_channels));
    put32(h + 24, uint32_t(m_sampleRate));
    put32(h + 28, uint32_t(m_sampleRate * blockAlign));
    put16(h + 32, uint16_t(blockAlign));
    put16(h + 34, uint16_t(m_bitsPerSample));
    std::copy_n("data", 4, h + 36);
    put32(h + 40, m_dataLength);
    return std::fwrite(h, 1, sizeof h, m_pFile) == sizeof h;
}
