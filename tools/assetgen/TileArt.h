#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/TileFace.h"

// One way the table draws tiles: its picture size, how the tile is seen and
// the file-name prefix the seat layouts use.
struct TileForm {
    std::string name;
    std::string prefix;  // file name = prefix + TileDef::fileCode() + ".png", or prefix + "00.png"
    std::string look;    // "laid": face up, depth below; "back": standing, seen from behind;
                         // "side": standing, seen edge-on
    int width = 0, height = 0;
    int depth = 0;        // pixels of the tile's edge shown below the top surface
    int cap = 0;          // pixels of the back layer shown above the face (standing tiles)
    int turn = 0;         // quarter turns clockwise of the face (a seat's "up")
    bool mirror = false;  // side look: face layer on the right instead of the left
    bool faces = true;    // false: only the back exists (other seats' standing hands)
};

// Builds the pictures of one tile in one form: the two-layer body (ivory
// face layer over a coloured back layer), rounded corners, the visible edge
// and the face art, or the tile's back ("00").
class TileArt {
public:
    TileArt(const Palette& palette, const TileFace& face) : m_kPalette(palette), m_kFace(face) {}

    Canvas face(const TileForm& form, const TileDef& tile) const;
    Canvas back(const TileForm& form) const;

private:
    Canvas laid(const TileForm& form, const TileDef* tile) const;
    Canvas standingBack(const TileForm& form) const;
    Canvas side(const TileForm& form) const;
    float radius(const TileForm& form) const;

    const Palette& m_kPalette;
    const TileFace& m_kFace;
};
