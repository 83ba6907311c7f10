/*
 * Records shares as JSON lines in a list file, with copies of shared pictures beside it. Both
 * share methods build one line with a JSON writer, finish it through endShare and pass it to
 * append, which rewrites the list with the line added. For a picture the copy is written first and
 * the line second, so that a listed file exists when its line is written.
 */
#include "engine/platform/ShareOutbox.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace eng {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void field(JsonWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // The explicit size keeps a zero byte inside the value from cutting it short. The writer
    // escapes line breaks, so a title with several lines still takes one line of the list.
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

std::string nowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    // The result has 20 characters and a terminator, which fits the buffer. The 'Z' is true
    // because gmtime_r gives UTC.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// What every share ends with: its WeChat target and the time.
void endShare(JsonWriter& writer, int scene) {
    writer.Key("scene");
    writer.Int(scene);
    field(writer, "time", nowUtc());
    writer.EndObject();
}

}  // namespace

ShareOutbox::ShareOutbox(FileUtils& files) : m_files(files) {}

bool ShareOutbox::shareLink(const std::string& url, const std::string& title, const std::string& description,
                            int scene) {
    rapidjson::StringBuffer line;
    JsonWriter writer(line);
    writer.StartObject();
    field(writer, "kind", "link");
    field(writer, "url", url);
    field(writer, "title", title);
    field(writer, "description", description);
    endShare(writer, scene);
    if (!append(line.GetString())) {
        return false;
    }
    log("ShareUrlWX: link shared to %s", m_files.writablePath(kListFile).c_str());
    return true;
}

bool ShareOutbox::sharePicture(const std::string& path, int scene) {
    // An absolute path is read as it is; a bare name is a resource.
    std::optional<std::vector<unsigned char>> picture = m_files.readBytes(path);
    if (!picture) {
        log("ShareImageWX: the picture \"%s\" cannot be read; nothing shared", path.c_str());
        return false;
    }
    // The extension includes its dot: "photo.png" gives ".png" and so "outbox/picture-1.png". A
    // path without an extension gives a name without one.
    const std::string name = freePictureName(std::filesystem::path(path).extension().string());
    if (!m_files.writeFile(name, picture->data(), picture->size())) {
        return false;
    }
    rapidjson::StringBuffer line;
    JsonWriter writer(line);
    writer.StartObject();
    field(writer, "kind", "picture");
    // The bare name, such as "picture-1.png", is relative to the list's own folder, so the folder
    // can be moved as a whole.
    field(writer, "file", std::filesystem::path(name).filename().string());
    field(writer, "source", path);
    endShare(writer, scene);
    if (!append(line.GetString())) {
        // Without its line the copy would be an orphan, so it is taken back.
        m_files.removeFile(name);
        return false;
    }
    log("ShareImageWX: picture shared to %s", m_files.writablePath(name).c_str());
    return true;
}

bool ShareOutbox::append(const std::string& line) {
    std::string list;
    const std::string path = m_files.writablePath(kListFile);
    if (!path.empty() && std::filesystem::exists(path)) {
        std::optional<std::string> old = m_files.readText(path);
        // A list that exists but cannot be read stops the share; going on would replace the
        // earlier entries with this one.
        if (!old) {
            return false;
        }
        list = std::move(*old);
    }
    list += line;
    list += '\n';
    return m_files.writeFile(kListFile, list);
}

std::string ShareOutbox::freePictureName(const std::string& extension) const {
    // Numbers are counted per extension: "picture-1.png" does not block "picture-1.jpg". The name
    // is not reserved, so the caller has to write the file before asking for another.
    for (int n = 1;; ++n) {
        std::string name = std::string(kFolder) + "/picture-" + std::to_string(n) + extension;
        if (!std::filesystem::exists(m_files.writablePath(name))) {
            return name;
        }
    }
}

}  // namespace eng
