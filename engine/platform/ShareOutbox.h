#pragma once

#include <string>

// Where the desktop host puts what the player shares to WeChat: the folder
// "outbox" of the writable directory. Every share is one JSON object on one
// line of "outbox/shares.jsonl" (link: kind, url, title, description,
// scene; picture: kind, file, source, scene; both with the time), and a
// shared picture is copied beside it, so nothing depends on the original
// staying where it was. Each share logs where it went.
namespace eng {

class FileUtils;

class ShareOutbox {
public:
    static constexpr char kFolder[] = "outbox";
    static constexpr char kListFile[] = "outbox/shares.jsonl";

    explicit ShareOutbox(FileUtils& files);  // not owned

    // "ShareUrlWX"; false (logged) when the outbox cannot be written.
    bool shareLink(const std::string& url, const std::string& title, const std::string& description,
                   int scene);
    // "ShareImageWX"; false (logged, nothing written) when the picture cannot be read.
    bool sharePicture(const std::string& path, int scene);

private:
    // Appends one line to the list; the list is replaced whole, never left half-written.
    bool append(const std::string& line);
    // The first "outbox/picture-N<ext>" not taken yet.
    std::string freePictureName(const std::string& extension) const;

    FileUtils& m_files;
};

}  // namespace eng
