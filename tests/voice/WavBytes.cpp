/*
 * Implements the builder that the voice tests use to make WAV files, along with a tone generator
 * and a file reader. Each building method appends to the same byte vector and returns the object,
 * so the order of the calls is the order of the bytes. Nothing checks that lengths agree with
 * content.
 */
#include "WavBytes.h"

#include <cmath>
#include <fstream>
#include <iterator>

// Copies exactly four characters without the terminator, so a shorter string must not be passed.
WavBytes& WavBytes::text(const char* four) {
    bytes.insert(bytes.end(), four, four + 4);
    return *this;
}

WavBytes& WavBytes::u16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
}

WavBytes& WavBytes::u32(uint32_t v) {
    return u16(uint16_t(v)).u16(uint16_t(v >> 16));
}

WavBytes& WavBytes::raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

WavBytes& WavBytes::fmt(int format, int channels, int rate, int bits) {
    // Two channels of 16 bits give 4 bytes a frame. Values too large for a field are cut to its
    // width.
    int align = channels * bits / 8;
    return text("fmt ")
        .u32(16)
        .u16(uint16_t(format))
        .u16(uint16_t(channels))
        .u32(uint32_t(rate))
        .u32(uint32_t(rate) * uint32_t(align))
        .u16(uint16_t(align))
        .u16(uint16_t(bits));
}

WavBytes& WavBytes::data(uint32_t length, const std::vector<int16_t>& samples) {
    text("data").u32(length);
    for (int16_t s : samples) {
        u16(uint16_t(s));
    }
    return *this;
}

WavBytes WavBytes::pcm(int channels, int rate, const std::vector<int16_t>& samples) {
    WavBytes w;
    uint32_t dataLength = uint32_t(samples.size() * 2);
    // 36 is "WAVE" (4), the fmt chunk (24) and the data chunk's header (8). Three samples give 36
    // + 6 = 42.
    w.text("RIFF").u32(36 + dataLength).text("WAVE").fmt(1, channels, rate, 16).data(dataLength, samples);
    return w;
}

void WavBytes::save(const std::string& path) const {
    // The temporary stream closes at the end of this statement, so the file is complete when
    // `save` returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<int16_t> sine(double hz, int rate, double seconds, int channels) {
    std::vector<int16_t> out;
    int frames = int(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        // The peak of 12000 stays well inside the 16-bit range.
        auto s = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
        out.insert(out.end(), size_t(channels), s);
    }
    return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
