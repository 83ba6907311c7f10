/*
 * Parses a script file within the constructor and acts on each start tag as it arrives: value tags
 * are converted and added to ScriptDataManager, load tags fill the texture and sprite-frame
 * caches. Nothing is collected for later, so the effects of earlier tags remain when parsing
 * fails.
 */
#include "ui/ScriptXMLparse.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "ui/ScriptDataManager.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityText.h"

ScriptXMLparse::ScriptXMLparse(const std::string& path) {
    std::string fullPath = utility::FullPath(path);
    if (fullPath.empty()) {
        eng::log("ScriptXMLparse: %s: no such file in the search paths", path.c_str());
        return;
    }
    eng::SaxParser parser(*this);
    // The parser calls back into startElement while this constructor is still running; that works
    // because the members are already initialised and the class is final.
    m_bParsed = parser.parseFile(fullPath);
}

void ScriptXMLparse::startElement(std::string_view name, const eng::SaxAttributes& attributes) {
    // The parser refuses a tag that repeats an attribute, so looking each one
    // up on the tag gives what a first-value-wins attribute map would.
    std::string_view key = attributes.get("Key");
    std::string_view value = attributes.get("Value");
    if (name == "ScriptValueInt") {
        ScriptDataManager::addValue(key, utility::parseValue<int>(value));
    } else if (name == "ScriptValueStr") {
        // The type of the argument selects the table, so the view is turned into a std::string
        // here to reach the text table.
        ScriptDataManager::addValue(key, std::string(value));
    } else if (name == "ScriptValueFloat") {
        ScriptDataManager::addValue(key, utility::parseValue<float>(value));
    } else if (name == "ScriptValuePoint") {
        ScriptDataManager::addValue(key, utility::parsePoint(value));
    } else if (name == "ScriptValueSize") {
        ScriptDataManager::addValue(key, utility::parseSize(value));
    } else if (name == "LoadPic") {
        eng::TextureCache::instance().addImage(std::string(attributes.get("Texture")));
    } else if (name == "LoadFrames") {
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile(std::string(attributes.get("ListFile")),
                                                                  std::string(attributes.get("ImgFile")));
    }
}
