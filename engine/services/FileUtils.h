#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the engine finds its resources and keeps its own files. Resource names
// ("Script/OZWidgetSkin.xml") are looked up in the search paths, the assets
// folder first; the writable directory holds what the client saves (settings,
// records, downloaded pictures, voice clips). One process-wide instance, main
// thread only.
//
// The assets folder is, in this order: the one set with setAssetsDir (the
// `--assets` option), $MAHJONG_ASSETS, `../../assets` next to the executable
// (build/bin/ in the source tree), `assets` in the current directory. The
// first that exists wins; with none, the current directory's `assets` is used.
//
// The writable directory is the one set with setWritableDir (`--data-dir`),
// else $XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/. It is created on
// first use, missing parents included, readable by the owner only.
//
// Names of files in the writable directory often come from outside (a server
// names a logo picture, a record id becomes a file name): every function that
// takes such a name refuses one that is absolute or has a ".." component.
namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // --- Resources -------------------------------------------------------

    // Replaces the assets folder (the `--assets` option); it becomes the first search path.
    void setAssetsDir(const std::string& dir);
    const std::string& assetsDir() const { return m_assetsDir; }
    // Adds a folder searched after the assets folder and the folders added before.
    void addSearchPath(const std::string& dir);
    // The assets folder, then the added folders; each ends with '/'.
    std::vector<std::string> searchPaths() const;

    // The full path of a resource name: the first search path holding it. An
    // absolute path is returned as it is when the file exists. Empty when no
    // search path holds the file.
    std::string fullPath(const std::string& name) const;
    // Whether `name` (a resource name or a full path) names an existing regular file.
    bool exists(const std::string& name) const;
    // The whole file named by a resource name or a full path; nullopt (and a
    // log line naming the file) when it cannot be read.
    std::optional<std::vector<unsigned char>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;

    // --- Writable directory ----------------------------------------------

    // The folder under $XDG_DATA_HOME named after the program ("mahjong").
    void setAppName(const std::string& app);
    // Replaces the writable directory (the `--data-dir` option).
    void setWritableDir(const std::string& dir);
    // The writable directory ending with '/', created when missing; empty
    // (and a log line) when it cannot be created.
    std::string writableDir();
    // writableDir() + name, or empty when the name is refused or the directory is unusable.
    std::string writablePath(std::string_view name);

    // Replaces the file `name` in the writable directory with `data`; the old
    // contents stay whole until the new ones are complete. False (and a log
    // line) when the name is refused or the write fails.
    // Synced returns once the data is on the disk (settings, records);
    // Cached leaves that to the system, for files that can be fetched again
    // (downloaded pictures), where waiting for the disk would cost a frame.
    enum class Durability { Synced, Cached };
    [[nodiscard]] bool writeFile(std::string_view name, const void* data, size_t size,
                                 Durability durability = Durability::Synced);
    [[nodiscard]] bool writeFile(std::string_view name, std::string_view text) {
        return writeFile(name, text.data(), text.size());
    }
    // Removes the file `name` from the writable directory; false when the
    // name is refused or there is no such file.
    bool removeFile(std::string_view name);

    // A relative name that stays inside the folder it is joined to: not empty,
    // not absolute, no ".." component.
    static bool isSafeName(std::string_view name);

    // Forgets every setting made on the instance (tests).
    void reset();

private:
    FileUtils();
    template <typename Container>
    std::optional<Container> read(const std::string& name) const;
    static std::string withSlash(std::string dir);
    static std::string defaultAssetsDir();
    std::string defaultWritableDir() const;

    std::string m_assetsDir;
    std::vector<std::string> m_extraPaths;
    std::string m_appName = "mahjong";
    std::string m_writableOverride;
    std::string m_writableDir;  // resolved and created on first use
};

}  // namespace eng
