#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/services/AtlasReader.h"

#include <string>
#include <unordered_map>

// The process-wide table of sprite frames by name. Atlas description files
// add their frames here (with the atlas picture loaded through the texture
// cache); widgets and sprites then find pictures by frame name. Main thread only.
namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    ~SpriteFrameCache();

    // Adds the frames of the atlas description `atlasFile` (a resource name,
    // docs/atlas-format.md) cut from the picture `imageFile`, or from the picture
    // the description names when `imageFile` is empty. Frames that reach outside
    // the picture are left out and logged. False (and a log line) when the
    // description or the picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& atlasFile, const std::string& imageFile = {});
    // The same for a description already read; false when `texture` is null.
    bool addSpriteFrames(const Atlas& atlas, Texture* texture, const std::string& label);

    // Files `frame` under `name`, replacing a frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null.
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return getSpriteFrame(name) != nullptr; }

    void removeSpriteFrame(const std::string& name);
    // Removes every frame cut from `texture`.
    void removeSpriteFramesFromTexture(const Texture* texture);
    void removeAllSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, SpriteFrame*> m_frames;  // each retained
};

}  // namespace eng
