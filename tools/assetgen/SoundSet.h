#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/DefsFile.h"
#include "tools/assetgen/Output.h"

// The sounds of sounds.txt: every word spoken by every voice (folder +
// "/" + voice prefix + word + ".mp3" below raw/), the table music and the
// click effects. Speech comes from espeak-ng, MP3 from lame; both run only
// when a wanted file needs them.
class SoundSet {
public:
    struct Voice {
        std::string folder;  // "putonghua", "orlenta"
        std::string prefix;  // "" or "g_"
        std::string column;  // which text of a word this voice speaks
        std::string synth;   // espeak-ng voice, e.g. "yue+f2"
        int pitch = 50, speed = 150;
    };
    struct Word {
        std::string name;
        std::map<std::string, std::string> texts;  // by column
    };
    struct Job {
        std::string path;
        // Writes the MP3 to file, using scratch for intermediate files.
        std::function<bool(const std::string& file, const std::string& scratch, std::string& error)> make;
    };

    bool load(const DefsFile& defs, std::vector<std::string>& problems);
    // The jobs of every sound; the encoder and synthesiser paths are looked up on first use.
    std::vector<Job> jobs() const;
    // Runs the jobs the output wants; false with error set on the first failure.
    static bool generate(const std::vector<Job>& jobs, Output& out, std::string& error);

private:
    struct Effect {
        std::string path, style;
    };
    struct Music {
        std::string path;
        int tempo = 96, bars = 8, bitrate = 64;
        unsigned seed = 1;
        float tonic = 293.66f;
    };

    std::vector<Voice> m_kVoices;
    std::vector<Word> m_kWords;
    std::vector<Effect> m_kEffects;
    std::vector<Music> m_kMusic;
    int m_iSpeechBitrate = 32;
};
