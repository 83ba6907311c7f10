#pragma once

// Something that acts between a host's frames on the program's behalf (the
// automation driver): before each frame it may hand events to the host, the
// same events a player's input makes, and it decides when the run is over.
namespace eng {

class Host;

class FrameDriver {
public:
    virtual ~FrameDriver() = default;

    // Called before each frame, which will step the scene by `dt` seconds;
    // false ends the run before that frame.
    virtual bool beforeFrame(Host& host, float dt) = 0;
    // The program's exit status once the driver has ended the run.
    virtual int status() const = 0;
    // The run ended before the driver did (the window was closed, the
    // application ended the main loop); the driver reports it.
    virtual void endedEarly() = 0;
};

}  // namespace eng
