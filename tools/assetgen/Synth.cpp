/*
 * Computes music and click samples as floats and writes them as a WAV file. Music mixes plucked
 * strings and pads into one buffer, whose index wraps so that notes ringing past the end continue
 * at the start. One generator is passed by reference through a whole piece, so the order of its
 * draws is part of the result: an added or moved draw changes the notes and string noise after it.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

constexpr float kPi = 3.14159265f;

struct Lcg {
    uint32_t state;
    float next() {  // -1..1
        // Relies on unsigned wrap-around; reading the state as signed and dividing by 2^31 gives
        // the range. The added constant lets seed 0 work: its first value is about 0.47.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

// A plucked string (Karplus-Strong), mixed into out at start, wrapping round.
void pluck(std::vector<float>& out, size_t start, float freq, float seconds, float gain, Lcg& rng) {
    // One period of noise sets the pitch, rounded down to whole samples: 440 Hz gives 22050 / 440
    // = 50. At least two are needed so that a sample has a neighbour to average with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(Synth::kRate / freq));
    std::vector<float> ring(period);
    for (float& v : ring)
        v = rng.next();
    size_t n = static_cast<size_t>(seconds * Synth::kRate);
    float last = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t k = i % period;
        float v = ring[k];
        // Averaging neighbours fades the high frequencies first, and twice 0.4985 is 0.997, so the
        // string loses a little on each pass and dies away.
        float next = 0.4985f * (v + ring[(k + 1) % period]);
        ring[k] = next;
        float sample = 0.6f * v + 0.4f * last;  // soften the attack
        last = v;
        out[(start + i) % out.size()] += sample * gain;
    }
}

// A soft sine pad note with slow attack and release.
void pad(std::vector<float>& out, size_t start, float freq, float seconds, float gain) {
    size_t n = static_cast<size_t>(seconds * Synth::kRate);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / Synth::kRate;
        // Rises over 0.3 s and falls to zero over the last 0.4 s, avoiding clicks at either end. A
        // 2.5 s bar holds full level from 0.3 to 2.1 s.
        float env = std::min(1.0f, t / 0.3f) * std::min(1.0f, (seconds - t) / 0.4f);
        float s = std::sin(2 * kPi * freq * t) + 0.3f * std::sin(4 * kPi * freq * t);
        out[(start + i) % out.size()] += s * env * gain;
    }
}

float degreeFreq(float tonic, int degree) {
    // The gong mode: do re mi sol la.
    static const int steps[5] = {0, 2, 4, 7, 9};
    // Integer division truncates towards zero, so negative degrees are shifted to round down.
    // Degree -1 gives octave -1 and step 4, the la just below the tonic.
    int octave = degree >= 0 ? degree / 5 : (degree - 4) / 5;
    int inMode = degree - octave * 5;
    return tonic * std::pow(2.0f, octave + steps[inMode] / 12.0f);
}

}  // namespace

std::vector<float> Synth::music(const MusicSpec& spec) {
    const float beat = 60.0f / spec.tempo;
    const int beats = spec.bars * 4;
    // Tempo 96 and 8 bars: 32 beats of 0.625 s are 20 s, or 441000 samples.
    std::vector<float> out(static_cast<size_t>(beats * beat * kRate), 0.0f);
    Lcg rng{spec.seed};
    auto at = [&](float b) { return static_cast<size_t>(b * beat * kRate); };

    // Melody: phrases of two bars walking the mode; the last phrase comes home.
    int degree = 5;
    for (int b = 0; b < beats;) {
        bool lastBar = b >= beats - 4;
        // The draw comes before the lastBar test, so it is spent in either case. A half length
        // adds a passing note; the loop still moves on one whole beat.
        float length = (rng.next() > 0.3f || lastBar) ? 1.0f : 0.5f;
        int step = static_cast<int>(std::lround(rng.next() * 2.0f));
        degree = std::clamp(degree + step, 2, 9);
        // The last bar sinks towards degree 5, the tonic an octave up where the melody began, and
        // its final beat lands there.
        if (lastBar)
            degree = b == beats - 1 ? 5 : std::max(5, degree - 1);
        pluck(out, at(static_cast<float>(b)), degreeFreq(spec.tonic, degree), 1.6f, 0.35f, rng);
        if (length < 1.0f) {
            int passing = std::clamp(degree + (rng.next() > 0 ? 1 : -1), 2, 9);
            pluck(out, at(b + 0.5f), degreeFreq(spec.tonic, passing), 1.2f, 0.25f, rng);
        }
        b += 1;
    }
    // Drone of tonic and fifth under each bar, alternating with the sixth.
    for (int bar = 0; bar < spec.bars; ++bar) {
        // The third bar of each four moves down to la with mi above it, keeping the interval of a
        // fifth.
        int root = bar % 4 == 2 ? -1 : 0;
        pad(out, at(bar * 4.0f), degreeFreq(spec.tonic, root - 5), 4 * beat, 0.08f);
        pad(out, at(bar * 4.0f), degreeFreq(spec.tonic, root - 2), 4 * beat, 0.05f);
        pluck(out, at(bar * 4.0f + 2), degreeFreq(spec.tonic, root - 5), 1.0f, 0.2f, rng);
    }
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // Levels are set after mixing because overlapping notes add up; a silent buffer is left alone
    // to avoid dividing by zero.
    if (peak > 0) {
        for (float& v : out)
            v *= 0.7f / peak;
    }
    return out;
}

std::vector<float> Synth::click(const std::string& style) {
    std::vector<float> out;
    Lcg rng{7};
    if (style == "button") {
        out.resize(kRate * 6 / 100);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            // The noise fades much faster than the tone: after 10 ms it is at 2% of its start, the
            // tone at 41%.
            out[i] = 0.6f * std::sin(2 * kPi * 1320 * t) * std::exp(-t * 90) +
                     0.1f * rng.next() * std::exp(-t * 400);
        }
    } else if (style == "tile") {
        // Two resonances excited by a short burst: a hard, woody clack.
        out.resize(kRate * 9 / 100);
        float y1[2] = {0, 0}, y2[2] = {0, 0};
        const float freqs[2] = {2150, 3400}, decay[2] = {0.985f, 0.98f};
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float excite = t < 0.004f ? rng.next() : 0.0f;
            float mix = 0;
            for (int k = 0; k < 2; ++k) {
                // A two-pole resonator. The decay must stay below 1, or the ringing would grow
                // instead of dying out.
                float c = 2 * decay[k] * std::cos(2 * kPi * freqs[k] / kRate);
                float y = excite + c * y1[k] - decay[k] * decay[k] * y2[k];
                y2[k] = y1[k];
                y1[k] = y;
                mix += y;
            }
            out[i] = mix;
        }
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        for (float& v : out)
            v *= 0.8f / std::max(peak, 1e-6f);
    }
    return out;
}

bool Synth::writeWav(const std::string& path, const std::vector<float>& samples, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    // Bytes go out lowest first by shifting, so the file is the same whatever the host's byte
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        f.put(static_cast<char>(v & 0xFF));
        f.put(static_cast<char>(v >> 8));
    };
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The size excludes the first 8 bytes: 36 bytes of header follow, then the samples.
    u32(36 + dataSize);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataSize);
    for (float s : samples) {
        // Clamped before scaling, since a louder sample would not fit 16 bits and would wrap to
        // the opposite sign.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    }
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
