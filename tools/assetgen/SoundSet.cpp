/*
 * Turns sound definitions into MP3 files in three steps: load fills the voice, word, effect and
 * music lists, jobs turns them into deferred closures, and generate runs those the output wants.
 * Load has to come before jobs. The closures copy their settings and share one tool lookup, so
 * they do not depend on the SoundSet afterwards. Each one writes a WAV into the scratch folder and
 * then has it encoded.
 */
#include "tools/assetgen/SoundSet.h"

#include <memory>

#include "tools/assetgen/ExternalTool.h"
#include "tools/assetgen/Synth.h"

namespace {

// The two programs, found once per run and only when a sound is wanted.
struct Tools {
    std::string espeak, lame, error;
    bool ready = false, looked = false;

    bool get(std::string& err) {
        if (!looked) {
            // Set before searching, so a failed lookup is remembered too and later jobs get the
            // same stored message instead of searching again.
            looked = true;
            std::string e1, e2;
            espeak = ExternalTool::find("espeak-ng", "espeak-ng", e1);
            lame = ExternalTool::find("lame", "lame", e2);
            error = !e1.empty() ? e1 : e2;
            // Both programs must be found, even for a job that only encodes. If both are missing,
            // the espeak-ng message is the one reported.
            ready = error.empty();
        }
        err = error;
        return ready;
    }
};

// No tags and no replay-gain scan: the file depends only on the samples.
bool encode(const Tools& tools, const std::string& wav, const std::string& mp3, int bitrate,
            const std::string& scratch, std::string& error) {
    return ExternalTool(tools.lame)
        .run({"--quiet", "--noreplaygain", "-m", "m", "-b", std::to_string(bitrate), wav, mp3}, scratch,
             error);
}

}  // namespace

bool SoundSet::load(const DefsFile& defs, std::vector<std::string>& problems) {
    for (const DefRecord& r : defs.records) {
        if (r.kind == "voice") {
            Voice v;
            v.folder = r.word(0);
            v.prefix = r.text("prefix");
            v.column = r.need("text");
            v.synth = r.need("synth");
            v.pitch = static_cast<int>(r.number("pitch", 50));
            v.speed = static_cast<int>(r.number("speed", 150));
            m_kVoices.push_back(v);
        } else if (r.kind == "word") {
            Word w;
            w.name = r.word(0);
            w.texts = r.settings;
            m_kWords.push_back(w);
        } else if (r.kind == "effect") {
            Effect e{r.word(0), r.need("style")};
            // Synthesising the style is the check: click returns no samples for a name it does not
            // know, so there is no second list of styles to keep in step.
            if (Synth::click(e.style).empty())
                r.note("unknown effect style " + e.style);
            m_kEffects.push_back(e);
        } else if (r.kind == "music") {
            Music m;
            m.path = r.word(0);
            m.tempo = static_cast<int>(r.number("tempo", 96));
            m.bars = static_cast<int>(r.number("bars", 8));
            m.seed = static_cast<unsigned>(r.number("seed", 1));
            m.tonic = r.number("tonic", 293.66f);
            m.bitrate = static_cast<int>(r.number("bitrate", 64));
            // Synth::music divides by the tempo and sizes its buffer from the bars. The slowest
            // tempo accepted, 30, means beats of two seconds.
            if (m.tempo < 30 || m.bars < 1)
                r.note("implausible tempo= or bars=");
            m_kMusic.push_back(m);
        } else if (r.kind == "speech") {
            m_iSpeechBitrate = static_cast<int>(r.number("bitrate", 32));
        } else {
            r.note("unknown sound kind " + r.kind);
        }
        // Collected after the branches, since they are what adds notes to the record. A faulty
        // record is still stored and reading goes on, so one run reports the problems of many
        // records.
        problems.insert(problems.end(), r.problems().begin(), r.problems().end());
    }
    // Needs the complete lists, because a word may be defined before the voice that speaks it.
    for (const Word& w : m_kWords) {
        for (const Voice& v : m_kVoices) {
            if (w.texts.count(v.column) == 0) {
                problems.push_back("sounds: the word " + w.name + " has no " + v.column + "= text");
            }
        }
    }
    // Messages already in the list on entry also make this false.
    return problems.empty();
}

std::vector<SoundSet::Job> SoundSet::jobs() const {
    auto tools = std::make_shared<Tools>();
    std::vector<Job> out;
    // Copied to a local so the closures capture the value and not this object.
    int bitrate = m_iSpeechBitrate;
    for (const Voice& v : m_kVoices) {
        for (const Word& w : m_kWords) {
            auto it = w.texts.find(v.column);
            if (it == w.texts.end())
                continue;
            std::string text = it->second;
            // Folder "orlenta", prefix "g_" and word "east" give raw/orlenta/g_east.mp3.
            out.push_back({"raw/" + v.folder + "/" + v.prefix + w.name + ".mp3",
                           [tools, v, text, bitrate](const std::string& file, const std::string& scratch,
                                                     std::string& error) {
                               if (!tools->get(error))
                                   return false;
                               // A fixed name that the next speech job overwrites, so jobs sharing
                               // a scratch folder must run one after another.
                               std::string wav = scratch + "/speech.wav";
                               // The "--" ends the options, so text starting with a dash is still
                               // spoken. Encoding is skipped if speaking fails.
                               return ExternalTool(tools->espeak)
                                          .run({"-v", v.synth, "-p", std::to_string(v.pitch), "-s",
                                                std::to_string(v.speed), "-w", wav, "--", text},
                                               scratch, error) &&
                                      encode(*tools, wav, file, bitrate, scratch, error);
                           }});
        }
    }
    // Synthesised sounds: samples made here, encoded like speech.
    auto synthesised = [tools](const std::string& path, std::function<std::vector<float>()> samples,
                               int rate) {
        return Job{path, [tools, samples, rate](const std::string& file, const std::string& scratch,
                                                std::string& error) {
                       if (!tools->get(error))
                           return false;
                       std::string wav = scratch + "/synth.wav";
                       // The samples are computed only here, so an unwanted sound costs no
                       // synthesis.
                       return Synth::writeWav(wav, samples(), error) &&
                              encode(*tools, wav, file, rate, scratch, error);
                   }};
    };
    for (const Effect& e : m_kEffects) {
        out.push_back(synthesised(
            e.path, [style = e.style] { return Synth::click(style); }, 64));
    }
    for (const Music& m : m_kMusic) {
        // Positional, so the values must follow the field order of MusicSpec; the bitrate belongs
        // to the encoder and travels separately.
        Synth::MusicSpec spec{m.tempo, m.bars, m.seed, m.tonic};
        out.push_back(synthesised(
            m.path, [spec] { return Synth::music(spec); }, m.bitrate));
    }
    return out;
}

bool SoundSet::generate(const std::vector<Job>& jobs, Output& out, std::string& error) {
    ScratchDir scratch;
    for (const Job& job : jobs) {
        if (!out.wants(job.path))
            continue;
        // Tested after the wants check, so a run with nothing to make succeeds even without a
        // temporary folder.
        if (scratch.path().empty()) {
            error = "cannot create a temporary folder";
            return false;
        }
        std::string file = out.prepare(job.path, error);
        if (file.empty())
            return false;
        if (!job.make(file, scratch.path(), error)) {
            error = job.path + ": " + error;
            return false;
        }
        // Reached only once the file is made. A later failure ends the run but leaves the earlier
        // files recorded.
        out.wrote(job.path);
    }
    return true;
}
