#pragma once

#include <string>

// Converts voice clips between 16-bit PCM WAV and AMR-NB (5.9 kbit/s, one
// channel, 8 kHz). Names are resolved through the engine's file utilities
// first; a name they do not find (a file still to be written) is used as
// given. Failures are logged; the caller carries on.
class ArmFun {
public:
    // WAV to AMR-NB: the first channel of every 160-frame block; a rate above
    // 8 kHz takes the first 160 frames of a proportionally longer block.
    static bool WavToArm(const std::string& wavPath, const std::string& armPath);
    // AMR-NB to an 8 kHz 16-bit mono WAV; stops at the first short frame.
    static bool ArmToWav(const std::string& armPath, const std::string& wavPath);
};
