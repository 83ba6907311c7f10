#pragma once

#include "engine/platform/Application.h"

#include <string>

// Shows one layout file and nothing else (--preview), so that whoever edits a
// layout can look at it: the file's root widget on a dark background the
// size of the design. A layout that does not load ends the program.
class PreviewApplication final : public eng::Application {
public:
    explicit PreviewApplication(std::string layoutFile) : m_layoutFile(std::move(layoutFile)) {}

    bool didFinishLaunching() override;

private:
    std::string m_layoutFile;
};
