#pragma once

#include <string>
#include <vector>

// Sounds made from numbers: the table's pentatonic music loop and the click
// effects, as mono 16-bit PCM, plus the WAV writer that hands them to the
// encoder. Randomness comes from a seeded generator, so output is fixed.
class Synth {
public:
    static constexpr int kRate = 22050;

    struct MusicSpec {
        int tempo = 96;         // beats per minute
        int bars = 8;           // of four beats; the loop length
        unsigned seed = 1;      // picks the melody
        float tonic = 293.66f;  // Hz of degree 0 of the mode
    };

    // A loop whose end joins its start: ringing notes wrap round.
    static std::vector<float> music(const MusicSpec& spec);
    // style: "button" (a short soft tick) or "tile" (tile on tile); empty for unknown.
    static std::vector<float> click(const std::string& style);

    // Writes 16-bit mono PCM; false with error set on failure.
    static bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error);
};
