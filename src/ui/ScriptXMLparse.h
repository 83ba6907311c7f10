#pragma once

#include "engine/services/SaxParser.h"

#include <string>

// Reads one script value file into the script value store. Every start tag
// is looked at, at any depth; the recognised ones are
//   <ScriptValueInt   Key=".." Value=".."/>   integer
//   <ScriptValueStr   Key=".." Value=".."/>   text, as written (UTF-8)
//   <ScriptValueFloat Key=".." Value=".."/>   float
//   <ScriptValuePoint Key=".." Value="x y"/>  point
//   <ScriptValueSize  Key=".." Value="w h"/>  size
//   <LoadPic Texture=".."/>                   picture loaded into the texture cache now
//   <LoadFrames ListFile=".." ImgFile=".."/>  sprite frames of an atlas description cut from ImgFile,
//                                             added to the sprite-frame cache now
// and everything else is ignored. A file that is missing or breaks off keeps
// every value read before the fault and logs the file and line.
class ScriptXMLparse final : public eng::SaxDelegate {
public:
    // Resolves path through the search paths and parses the whole file.
    explicit ScriptXMLparse(const std::string& path);

    // Whether the whole file was read and well formed.
    bool parsed() const { return m_bParsed; }

    void startElement(std::string_view name, const eng::SaxAttributes& attributes) override;

private:
    bool m_bParsed = false;
};
