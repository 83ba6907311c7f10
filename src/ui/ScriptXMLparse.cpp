#include "ui/ScriptXMLparse.h"

#include "engine/core/Log.h"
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
    m_bParsed = parser.parseFile(fullPath);
}

void ScriptXMLparse::startElement(std::string_view name, const eng::SaxAttributes& attributes) {
    utility::AttributeDict dict;
    utility::createAttributeDict(dict, attributes);
    const std::string& key = utility::valueForKey("Key", dict);
    if (name == "ScriptValueInt") {
        ScriptDataManager::addValue(key, utility::valueForInt("Value", dict));
    } else if (name == "ScriptValueStr") {
        ScriptDataManager::addValue(key, utility::valueForKey("Value", dict));
    } else if (name == "ScriptValueFloat") {
        ScriptDataManager::addValue(key, utility::valueForFloat("Value", dict));
    } else if (name == "ScriptValuePoint") {
        ScriptDataManager::addValue(key, utility::valueForPoint("Value", dict));
    } else if (name == "ScriptValueSize") {
        ScriptDataManager::addValue(key, utility::valueForSize("Value", dict));
    } else if (name == "LoadPic") {
        eng::TextureCache::instance().addImage(utility::valueForKey("Texture", dict));
    } else if (name == "LoadFrames") {
        // The sprite-frame cache has no reader of atlas description files
        // yet; say which atlas is missing rather than drop it unseen.
        eng::log("ScriptXMLparse: LoadFrames %s (%s) not loaded: no atlas reader in this build",
                 utility::valueForKey("ListFile", dict).c_str(),
                 utility::valueForKey("ImgFile", dict).c_str());
    }
}
