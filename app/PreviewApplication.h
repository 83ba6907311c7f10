#pragma once

#include "engine/platform/Application.h"

#include <string>

// Shows one layout file and nothing else (--preview), so that whoever edits a
// layout can look at it: the file's root widget on a dark background the
// size of the design; a click on a button is logged with the button's name.
// A layout that does not load ends the program. The
// file is a path on disk (relative to the current directory) or, when no such
// file exists, a resource name looked up in the assets folder.
class PreviewApplication final : public eng::Application {
public:
    explicit PreviewApplication(const std::string& layoutFile);

    bool didFinishLaunching() override;

private:
    std::string m_layoutFile;
};
