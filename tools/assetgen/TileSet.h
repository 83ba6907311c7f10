#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/DefsFile.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/TileArt.h"

// The tile definitions (tiles.txt) and forms (forms.txt) and the run that
// writes every tile of every form, plus each form's back.
class TileSet {
public:
    // Reads both files; false with problems filled when a line is malformed.
    bool load(const DefsFile& tiles, const DefsFile& forms, std::vector<std::string>& problems);
    // Writes every picture the output wants; false with error set on the first failure.
    bool generate(const TileArt& art, Output& out, std::string& error) const;

    const std::vector<TileDef>& tiles() const { return m_kTiles; }
    const std::vector<TileForm>& forms() const { return m_kForms; }

private:
    std::vector<TileDef> m_kTiles;
    std::vector<TileForm> m_kForms;
};
