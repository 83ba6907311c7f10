// Arbitrary HTTP reply bodies through the two places that read them: the
// JSON path of PDWebReq::resCallBack and the decode-and-save path of the
// download manager (a head image, or a plain download under a name taken
// from the input), saving into a scratch writable directory. Input: one
// byte of flags (bit 0: image path, bit 1: the transfer succeeded, bit 2: a
// plain download), for a plain download its file name up to the first
// newline, then the body. After every input nothing may exist in the scratch
// folder but the writable directory and plain files directly in it.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpResponse.h"
#include "web/ImagicDownManager.h"
#include "web/PDWebReq.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A scheme the HTTP client cannot serve: the transfer fails without touching the network.
constexpr const char* kHeadUrl = "fuzz://head/0";
constexpr const char* kFileUrl = "fuzz://logo/file.png";

volatile std::size_t g_sink = 0;

struct Scratch {
    Scratch() {
        char name[] = "/tmp/fuzz-web-reply-XXXXXX";
        root = ::mkdtemp(name);
        writable = root + "/data/";
        eng::setLogObserver([](const char*) {});
        eng::FileUtils::instance().setWritableDir(writable);
        eng::FileUtils::instance().writableDir();  // created now
        head = eng::Sprite::create();
        head->retain();
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Nothing outside the writable directory, and no folder inside it.
    void check() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::filesystem::path& path = entry.path();
            const bool isWritableDir = entry.is_directory() && path.string() + "/" == writable;
            const bool isFileInIt = entry.is_regular_file() && path.parent_path().string() + "/" == writable;
            if (!isWritableDir && !isFileInIt) {
                std::fprintf(stderr, "written outside the writable directory: %s\n", path.c_str());
                std::abort();
            }
        }
    }
    void clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(writable, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    std::string root;
    std::string writable;
    eng::Sprite* head = nullptr;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

std::shared_ptr<eng::HttpResponse> reply(const std::shared_ptr<eng::HttpRequest>& request, bool succeeded,
                                         const uint8_t* body, size_t size) {
    return std::make_shared<eng::HttpResponse>(request, succeeded, succeeded ? 200 : 500,
                                               std::vector<unsigned char>(body, body + size),
                                               succeeded ? "" : "HTTP 500");
}

void jsonPath(bool succeeded, const uint8_t* body, size_t size) {
    PDWebReq* web = PDWebReq::instance();
    auto request = web->sendRequestDocumentUrl(
        "fuzz://json",
        [](rapidjson::Document& document) {
            g_sink = g_sink + (document.IsObject() ? document.MemberCount() : 1);
        },
        [](std::string text) { g_sink = g_sink + text.size(); });
    web->resCallBack(eng::HttpClient::instance(), reply(request, succeeded, body, size));
}

void imagePath(bool succeeded, bool plain, const uint8_t* data, size_t size) {
    ImagicDownManager* manager = ImagicDownManager::Instance();
    std::string url = kHeadUrl;
    if (plain) {
        size_t end = 0;
        while (end < size && end < 64 && data[end] != '\n') {
            ++end;
        }
        const std::string name(reinterpret_cast<const char*>(data), end);
        data += end < size ? end + 1 : end;
        size -= end < size ? end + 1 : end;
        url = kFileUrl;
        manager->addDown(url, name);
    } else {
        manager->addDown(scratch().head, url, 1, false);
        url = ImagicDownManager::smallHeadUrl(url);
    }
    manager->GetImagic(
        eng::HttpClient::instance(),
        reply(eng::HttpRequest::create(eng::HttpRequest::Method::Get, url), succeeded, data, size));
    eng::Director::instance().step(0);  // decodes and saves the reply
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = scratch();
    if (size == 0) {
        return 0;
    }
    const uint8_t flags = data[0];
    const bool succeeded = (flags & 2) != 0;
    if ((flags & 1) == 0) {
        jsonPath(succeeded, data + 1, size - 1);
    } else {
        imagePath(succeeded, (flags & 4) != 0, data + 1, size - 1);
    }
    // The failed transfers of the fuzz:// requests, then every waiting head let go.
    eng::HttpClient::instance().poll();
    eng::Director::instance().step(ImagicDownManager::kWaitSeconds + 1);
    s.check();
    s.clear();
    eng::TextureCache::instance().removeAllTextures();
    return 0;
}
