// Arbitrary received bytes through the client's deciphering, taken packet by
// packet as the socket engine frames them, and through the mapped-only form.
// The material and clock are those of the cipher's known-answer vectors, so
// the seeds (real server packets of that connection) decipher for real.
#include "ini/IniFile.h"
#include "net/CipherState.h"
#include "net/DeploymentSettings.h"
#include "net/QPCipher.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Connection {
    CipherMaterial material;
    std::int64_t clock = 0;
};

const Connection& vectorConnection() {
    static const Connection connection = [] {
        std::string error;
        std::optional<inifile::IniFile> ini = inifile::IniFile::load(MAHJONG_CIPHER_VECTORS, error);
        std::optional<CipherMaterial> material =
            ini ? DeploymentSettings::readCipher(*ini, error) : std::nullopt;
        std::uint32_t clock = 0;
        if (!material || !ini->readU32("connection", "time", clock, error)) {
            std::fprintf(stderr, "fuzz_decipher: %s\n", error.c_str());
            std::abort();
        }
        return Connection{*material, clock};
    }();
    return connection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Connection& connection = vectorConnection();
    CipherState cipher(connection.material, [&] { return connection.clock; });
    // The client speaks first; its first packet sets the receive key.
    unsigned char first[QPCipher::kMaxPacketSize] = {};
    QPCipher::setPackInfo(first, 0, 1, 2);
    cipher.EncryptBuffer(first, 8, sizeof first);

    std::size_t at = 0;
    while (size - at >= static_cast<std::size_t>(QPCipher::kHeaderSize)) {
        const std::size_t packetSize = data[at + 2] | data[at + 3] << 8;
        if (packetSize < QPCipher::kHeaderSize || packetSize > QPCipher::kMaxPacketSize ||
            packetSize > size - at) {
            break;
        }
        // Exactly the packet plus the 3 bytes of room the cipher may use behind it.
        std::vector<unsigned char> packet(data + at, data + at + packetSize);
        packet.resize(packetSize + 3);
        cipher.countReceivedPacket();
        cipher.CrevasseBuffer(packet.data(), static_cast<unsigned short>(packetSize));

        std::vector<unsigned char> mapped(data + at, data + at + packetSize);
        QPCipher::decryptBuffer(connection.material, mapped.data(), 0, static_cast<int>(packetSize));
        at += packetSize;
    }
    return 0;
}
