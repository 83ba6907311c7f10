#pragma once

#include "engine/core/Ref.h"
#include "ui/GxSingleton.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class HttpClient;
class HttpRequest;
class HttpResponse;
class ImageView;
class Node;
class Sprite;
}  // namespace eng

// Fills image widgets with pictures from the web, above all the players'
// head images: a node shows the default head at once, its picture is
// downloaded once into the writable directory (user id + "Idex" + URL sum +
// ".png") and shown in every node that asked for it; a picture already saved
// shows in the same call. Several nodes waiting for one file share one
// download. Replies are queued and at most one is decoded and saved per
// frame. A node waiting longer than 20 seconds is let go with the default
// head. It also downloads plain files (the start-up logos) under the name
// the configuration gives, which must pass acceptDownloadName().
//
// Waiting nodes are retained and released exactly once (delivered, timed
// out, or this manager destroyed), so a node taken off its screen while it
// waits is safe. Main thread only; created on first use, lives for the run.
class ImagicDownManager final : public GxSingleton<ImagicDownManager>, public eng::Ref {
public:
    static constexpr const char* kDefaultHead = "NewUI/NewUI/public/head_img_male.png";
    static constexpr float kWaitSeconds = 20.0f;

    // One node waiting for a picture; one of the three node links is set.
    struct ImagicDownInfo {
        eng::Button* pButton = nullptr;              // retained
        eng::ImageView* pImagic = nullptr;           // retained
        eng::Sprite* pSprite = nullptr;              // retained
        std::shared_ptr<eng::HttpRequest> pRequest;  // null when another entry's download serves it
        std::string kUrl;
        std::string kImagicName;  // full path in the writable directory
        float fActTime = 0;
        bool bSameSize = false;  // passed to WidgetFun::setImagic for sprites
    };
    // One plain file download.
    struct ImageicOnly {
        std::string kUrl;
        std::string kImagicName;  // full path in the writable directory
    };

    ImagicDownManager();
    ~ImagicDownManager() override;

    // Head image of a user: the URL's "/0" size becomes "/132" and the file
    // is named after the user and the URL.
    void addDown(eng::Node* node, const std::string& url, long long userID, bool sameSize);
    // A picture into node (a button, an image widget or a sprite; others
    // are ignored), saved as fileName + ".png".
    void addDown(eng::Node* node, const std::string& url, const std::string& fileName, bool sameSize);
    // Downloads url into the writable directory as fileName (refused, with a
    // log line and nothing sent, when the name is not a plain file name).
    void addDown(const std::string& url, const std::string& fileName);

    // Reply handler of every download: queues the response for upTime.
    void GetImagic(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response);
    // Per frame: at most one queued reply is handled, then waiting nodes age by dt.
    void upTime(float dt);

    // The sum of the URL's bytes taken as signed 8-bit values.
    static int urlSum(std::string_view url);
    // url with its last "/0" replaced by "/132".
    static std::string smallHeadUrl(std::string url);
    // user id + "Idex" + urlSum(url).
    static std::string headFileName(long long userID, std::string_view url);

    const std::vector<ImagicDownInfo>& waiting() const { return m_kImagicDownList; }
    const std::vector<ImageicOnly>& fileDownloads() const { return m_kImagicDownListOnly; }
    size_t queuedReplies() const { return m_kReplies.size(); }

private:
    void OnImagic();
    // Decodes a non-empty body and writes it to path; whether both worked.
    bool savePicture(const eng::HttpResponse& response, const std::string& path);
    void showPicture(const ImagicDownInfo& info, const std::string& file) const;
    static void releaseNode(ImagicDownInfo& info);
    void scheduleUpTime();
    std::shared_ptr<eng::HttpRequest> download(const std::string& url);

    std::vector<ImagicDownInfo> m_kImagicDownList;
    std::vector<ImageicOnly> m_kImagicDownListOnly;
    std::deque<std::shared_ptr<eng::HttpResponse>> m_kReplies;
    // Replies after this instance is gone (tests) find the token expired.
    std::shared_ptr<ImagicDownManager*> m_kAlive;
};
