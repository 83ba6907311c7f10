// Arbitrary received byte streams, cut into arbitrary reads, through the
// socket engine's receive path (reassembly, decipher, keep-alive, dispatch)
// with a sink that accepts everything. The engine has not sent, so its key
// stream starts at zero; the seeds are packets of a server speaking that
// key stream (development material), so they decipher for real.
//
// Input: repeated (length byte, read bytes). A length byte below 128 reads
// 1 to 128 bytes; above, up to the socket's whole 20480-byte read.
#include "net/CSocketEngine.h"
#include "net/DeploymentSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class AcceptingSink : public ISocketEngineSink {
public:
    void onEventTCPSocketLink() override {}
    void onEventTCPSocketShut() override {}
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int, int, void* data, int size) override {
        // Touch every payload byte: the fuzz build's engine hands over an
        // exactly sized copy, so a size beyond the payload is caught.
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        unsigned sum = 0;
        for (int i = 0; i < size; ++i) {
            sum += bytes[i];
        }
        last = sum;
        return true;
    }
    unsigned last = 0;
};

CSocketEngine& engine() {
    static AcceptingSink sink;
    static CSocketEngine* instance = [] {
        std::string error;
        auto settings = DeploymentSettings::load(MAHJONG_DEPLOYMENT, error);
        if (!settings) {
            std::fprintf(stderr, "fuzz_socket_engine: %s\n", error.c_str());
            std::abort();
        }
        CSocketEngine::setReadLog(false);
        auto* made = new CSocketEngine(settings->cipher, [] { return std::int64_t{0}; });
        made->setSocketEngineSink(&sink);
        return made;
    }();
    return *instance;
}

std::size_t readLength(std::uint8_t code) {
    return code < 128 ? code + 1u : (code - 127u) * 160u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CSocketEngine& e = engine();
    e.disconnect();
    std::size_t at = 0;
    std::vector<std::uint8_t> read;
    while (at < size) {
        const std::size_t length = std::min(readLength(data[at]), size - at - 1);
        ++at;
        // The socket hands over reads of its own buffer, never more.
        read.assign(data + at, data + at + std::min<std::size_t>(length, SIZE_TCP_BUFFER));
        at += length;
        if (read.empty()) {
            continue;
        }
        e.onSocketData(read.data(), static_cast<int>(read.size()));
        if (e.pendingSize() < 0 || e.pendingSize() >= QPCipher::kMaxPacketSize) {
            std::fprintf(stderr, "pending bytes out of bounds: %d\n", e.pendingSize());
            std::abort();
        }
    }
    return 0;
}
