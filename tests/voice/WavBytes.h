#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds WAV files byte by byte, so a test can make a broken one.
struct WavBytes {
    std::vector<uint8_t> bytes;

    WavBytes& text(const char* four);
    WavBytes& u16(uint16_t v);
    WavBytes& u32(uint32_t v);
    WavBytes& raw(const std::vector<uint8_t>& more);
    // A "fmt " chunk of 16 bytes.
    WavBytes& fmt(int format, int channels, int rate, int bits);
    // A "data" chunk header claiming `length` bytes, and `samples` as 16-bit little-endian.
    WavBytes& data(uint32_t length, const std::vector<int16_t>& samples);

    // "RIFF", a length, "WAVE", then fmt and data of a plain PCM file.
    static WavBytes pcm(int channels, int rate, const std::vector<int16_t>& samples);
    void save(const std::string& path) const;
};

// `seconds` of a sine at `hz`, sampled at `rate`, repeated on every channel.
std::vector<int16_t> sine(double hz, int rate, double seconds, int channels = 1);
// The whole file; empty when it does not exist.
std::vector<uint8_t> readFile(const std::string& path);
