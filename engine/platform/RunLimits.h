#pragma once

#include <string>

namespace eng {
class FrameDriver;
}

// How long a host runs the main loop when started from the command line.
namespace eng {

struct RunLimits {
    int frames = 0;          // stop after this many frames; 0: until the window closes or the Director ends
    std::string screenshot;  // write the last frame here as PNG (a path as given)
    // Not owned. When set, it acts before every frame and ends the run
    // itself; frames and screenshot are not used.
    FrameDriver* driver = nullptr;
};

}  // namespace eng
