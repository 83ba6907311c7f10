/*
 * Saves downloaded pictures and puts them into widgets, with the work split between the call and
 * later frames. addDown either shows a saved file at once or puts the node on a waiting list and
 * starts a download. Replies go through GetImagic into a queue, which upTime empties by one per
 * frame; OnImagic then matches the reply by URL, first to plain file entries and then to waiting
 * nodes. A waiting entry holds a reference on its node, so an entry leaving the list must pass
 * through releaseNode. The scheduler's update drives all this, which is why adding work calls
 * scheduleUpTime again.
 */
#include "web/ImagicDownManager.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpResponse.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "ui/WidgetFun.h"
#include "web/DownloadName.h"
#include "web/PDWebReq.h"

#include <algorithm>
#include <filesystem>

namespace {

// An empty part is found in any text, so callers must rule out an empty URL before matching with
// this.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The key the texture cache files a picture of this full path under.
std::string cacheKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

// The token holds a plain pointer to this object. Download callbacks keep a weak reference to it,
// so it must stay owned by this object alone.
ImagicDownManager::ImagicDownManager() : m_kAlive(std::make_shared<ImagicDownManager*>(this)) {
    scheduleUpTime();
}

ImagicDownManager::~ImagicDownManager() {
    // The scheduled lambda captures this, so it has to go before the members it uses are
    // destroyed.
    eng::Director::instance().getScheduler().unscheduleUpdate(this);
    for (ImagicDownInfo& info : m_kImagicDownList) {
        releaseNode(info);
    }
}

void ImagicDownManager::scheduleUpTime() {
    // A purge of the director's scheduler (host shutdown, tests) drops the update.
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    // Called from several places, so the check keeps a single update per manager; a second one
    // would age the waiting nodes twice per frame.
    if (!scheduler.isUpdateScheduled(this)) {
        scheduler.scheduleUpdate(this, 0, [this](float dt) { upTime(dt); });
    }
}

int ImagicDownManager::urlSum(std::string_view url) {
    int sum = 0;
    for (char c : url) {
        // Bytes from 0x80 up count as negative, whatever the platform's plain char is: "ab" gives
        // 97 + 98 = 195, while a byte 0xE5 adds -27. The sum is part of the saved file's name, so
        // changing it would orphan the pictures already on disk.
        sum += static_cast<signed char>(c);
    }
    return sum;
}

std::string ImagicDownManager::smallHeadUrl(std::string url) {
    // Searches from the end, so "a/0/b/0" becomes "a/0/b/132". The match need not be at the end of
    // the URL, and a URL without "/0" is returned unchanged.
    const size_t at = url.rfind("/0");
    if (at != std::string::npos) {
        url.replace(at, 2, "/132");
    }
    return url;
}

std::string ImagicDownManager::headFileName(long long userID, std::string_view url) {
    // User 7 with the URL "ab" gives "7Idex195". A changed URL normally gives another sum and so a
    // new file, but two URLs with equal sums share one name for the same user.
    return std::to_string(userID) + "Idex" + std::to_string(urlSum(url));
}

void ImagicDownManager::addDown(eng::Node* node, const std::string& url, long long userID, bool sameSize) {
    // The name is taken from the URL as given, before smallHeadUrl shortens it; callers of
    // headFileName must pass the same unshortened URL to get the same file.
    const std::string name = headFileName(userID, url);
    addDown(node, smallHeadUrl(url), name, sameSize);
}

void ImagicDownManager::addDown(eng::Node* node, const std::string& url, const std::string& fileName,
                                bool sameSize) {
    if (node == nullptr) {
        return;
    }
    ImagicDownInfo info;
    // The casts are tried in turn and stop at the first that fits, so at most one link is set. The
    // node is not retained yet: the early returns below leave its reference count as it was.
    info.pButton = dynamic_cast<eng::Button*>(node);
    info.pImagic = info.pButton == nullptr ? dynamic_cast<eng::ImageView*>(node) : nullptr;
    info.pSprite =
        info.pButton == nullptr && info.pImagic == nullptr ? dynamic_cast<eng::Sprite*>(node) : nullptr;
    info.bSameSize = sameSize;
    if (info.pButton == nullptr && info.pImagic == nullptr && info.pSprite == nullptr) {
        eng::log("ImagicDownManager: %s is not a picture widget; nothing shown", url.c_str());
        return;
    }
    // Shown on sprites too: a seat reused by another player must not keep the previous face.
    showPicture(info, kDefaultHead);
    if (url.empty()) {
        return;
    }
    const std::string file = fileName + ".png";
    if (!web::acceptDownloadName(file, "ImagicDownManager")) {
        return;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::string path = files.writablePath(file);
    if (path.empty()) {
        return;
    }
    // A file that exists but cannot be loaded as a texture falls through to a new download, which
    // overwrites it.
    if (files.exists(path) && eng::TextureCache::instance().addImage(path) != nullptr) {
        showPicture(info, path);
        return;
    }
    bool underWay = false;
    // Looks for entries waiting for the same file. The same node asking again is already served by
    // its entry, so nothing is added; another node sets underWay and joins the running download.
    for (const ImagicDownInfo& other : m_kImagicDownList) {
        if (other.kImagicName != path) {
            continue;
        }
        if (other.pButton == info.pButton && other.pImagic == info.pImagic && other.pSprite == info.pSprite) {
            return;
        }
        underWay = true;
    }
    // Keeps the node alive while it is on the list; releaseNode gives this reference back.
    node->retain();
    info.kUrl = url;
    info.kImagicName = path;
    if (!underWay) {
        info.pRequest = download(url);
    }
    m_kImagicDownList.push_back(std::move(info));
    scheduleUpTime();
}

// Takes the file name as it is, without adding ".png", and does not look for a saved copy first: a
// call with an accepted name downloads again.
void ImagicDownManager::addDown(const std::string& url, const std::string& fileName) {
    if (!web::acceptDownloadName(fileName, "ImagicDownManager")) {
        return;
    }
    const std::string path = eng::FileUtils::instance().writablePath(fileName);
    if (path.empty()) {
        return;
    }
    download(url);
    m_kImagicDownListOnly.push_back({url, path});
    scheduleUpTime();
}

std::shared_ptr<eng::HttpRequest> ImagicDownManager::download(const std::string& url) {
    // The callback may run after this manager is destroyed. Locking the weak token then fails and
    // the reply is dropped, where a captured this would dangle.
    std::weak_ptr<ImagicDownManager*> alive = m_kAlive;
    return PDWebReq::instance()->getFileEx(
        url, [alive](eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response) {
            if (auto self = alive.lock()) {
                (*self)->GetImagic(client, response);
            }
        });
}

void ImagicDownManager::GetImagic(eng::HttpClient& client,
                                  const std::shared_ptr<eng::HttpResponse>& response) {
    (void)client;
    // Only stores the reply; decoding and writing wait for upTime, so several replies arriving
    // together are spread over several frames.
    if (response != nullptr) {
        m_kReplies.push_back(response);
        scheduleUpTime();
    }
}

void ImagicDownManager::upTime(float dt) {
    // Replies come before ageing, so a picture handled in the very frame a node's time runs out
    // still reaches it.
    if (!m_kReplies.empty()) {
        OnImagic();
    }
    // Moves the expired entries to the back and keeps the others in order. With dt 0.5, an entry
    // at 19.5 reaches 20.0 and stays; one at 20.0 reaches 20.5 and is released.
    auto expired =
        std::stable_partition(m_kImagicDownList.begin(), m_kImagicDownList.end(), [dt](ImagicDownInfo& info) {
            info.fActTime += dt;
            return info.fActTime <= kWaitSeconds;
        });
    std::for_each(expired, m_kImagicDownList.end(), releaseNode);
    m_kImagicDownList.erase(expired, m_kImagicDownList.end());
}

void ImagicDownManager::OnImagic() {
    // Taken off the queue before anything can return, so a reply that is unusable or matches
    // nobody is not tried again next frame.
    const std::shared_ptr<eng::HttpResponse> response = std::move(m_kReplies.front());
    m_kReplies.pop_front();
    const std::string url = response->request() != nullptr ? response->request()->url() : std::string();
    // An empty URL would match the first entry of either list, because contains finds an empty
    // part everywhere.
    if (url.empty()) {
        return;
    }
    // Plain files come first and end the search whether or not saving works, so a waiting node
    // with the same URL is not served by this reply.
    for (const ImageicOnly& only : m_kImagicDownListOnly) {
        if (contains(only.kUrl, url)) {
            savePicture(*response, only.kImagicName);
            return;
        }
    }
    auto first = std::find_if(m_kImagicDownList.begin(), m_kImagicDownList.end(),
                              [&](const ImagicDownInfo& info) { return contains(info.kUrl, url); });
    if (first == m_kImagicDownList.end()) {
        // Everyone who waited for it has timed out.
        return;
    }
    // A copy, because the partition below moves entries about and first would then refer to a
    // different one.
    const std::string path = first->kImagicName;
    // On failure the nodes stay on the list with the default picture until upTime lets them go; no
    // new download is started here.
    if (!savePicture(*response, path)) {
        return;
    }
    // Gathers the entries this reply serves at the back, so they can be shown, released and erased
    // as one range.
    auto delivered =
        std::stable_partition(m_kImagicDownList.begin(), m_kImagicDownList.end(),
                              [&](const ImagicDownInfo& info) { return !contains(info.kUrl, url); });
    for (auto it = delivered; it != m_kImagicDownList.end(); ++it) {
        showPicture(*it, path);
        releaseNode(*it);
    }
    m_kImagicDownList.erase(delivered, m_kImagicDownList.end());
}

bool ImagicDownManager::savePicture(const eng::HttpResponse& response, const std::string& path) {
    const std::vector<unsigned char>& body = response.body();
    const std::string& url = response.request()->url();
    if (!response.succeeded() || body.empty()) {
        eng::log("ImagicDownManager: no picture from %s: %s", url.c_str(),
                 body.empty() ? "empty reply" : response.errorText().c_str());
        return false;
    }
    // Decoding comes before writing, so bytes that are not a picture never reach the disk. This
    // holds for plain file downloads too.
    std::unique_ptr<eng::Image> image = eng::Image::fromMemory(body.data(), body.size(), url);
    if (image == nullptr) {
        return false;
    }
    // The bytes as received: they decode to this picture, and re-encoding would
    // cost a frame. Not synced: a file lost in a crash is only downloaded again.
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::string dir = files.writableDir();
    // The path must start with the writable directory, since writeFile gets just the part after
    // that prefix. The length comparison is bounded by dir, so a shorter path fails the test as
    // well.
    if (dir.empty() || path.compare(0, dir.size(), dir) != 0 ||
        !files.writeFile(std::string_view(path).substr(dir.size()), body.data(), body.size(),
                         eng::FileUtils::Durability::Cached)) {
        eng::log("ImagicDownManager: cannot save %s as %s", url.c_str(), path.c_str());
        return false;
    }
    // Puts the decoded picture into the texture cache under the path's normalised form, so widgets
    // loading that path can use it without decoding the file again. If no texture can be made the
    // result is still true, as the file is saved.
    const std::string key = cacheKey(path);
    if (eng::Texture* texture = eng::Texture::createWithImage(std::move(image), key)) {
        eng::TextureCache::instance().addTexture(key, texture);
    }
    return true;
}

void ImagicDownManager::showPicture(const ImagicDownInfo& info, const std::string& file) const {
    // A button gets the picture for both states; with the normal one alone, a press would bring
    // back the previous face.
    if (info.pButton != nullptr) {
        info.pButton->loadTextureNormal(file);
        info.pButton->loadTexturePressed(file);
    } else if (info.pImagic != nullptr) {
        info.pImagic->loadTexture(file);
    } else if (info.pSprite != nullptr) {
        WidgetFun::setImagic(info.pSprite, file, info.bSameSize);
    }
}

void ImagicDownManager::releaseNode(ImagicDownInfo& info) {
    for (eng::Node* node : {static_cast<eng::Node*>(info.pButton), static_cast<eng::Node*>(info.pImagic),
                            static_cast<eng::Node*>(info.pSprite)}) {
        if (node != nullptr) {
            node->release();
        }
    }
    // Cleared after the release, so a second call on the same entry finds nothing to release.
    info.pButton = nullptr;
    info.pImagic = nullptr;
    info.pSprite = nullptr;
}
