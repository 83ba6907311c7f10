/*
 * Runs the game service inside the test process, with no sockets and with time moved by hand.
 * GameHarness opens the database and builds the accounts, the records and the service on it.
 * connect() wraps a new connection in a HarnessClient, which passes requests straight to the
 * handler and stores the packets sent back. ManualClock holds delayed calls until advance()
 * reaches them, and the functions at the end build request bytes and read numbers from replies.
 */
#include "support/GameHarness.h"

#include <cstring>

#include "devserver/game/GameWire.h"

using namespace devserver;
using namespace devserver::game;

void ManualClock::after(GameTime::duration delay, std::function<void()> fire) {
    // The running number makes each key unique and lets calls due at the same moment fire in the
    // order they were added.
    m_kDue.emplace(std::make_pair(m_kNow + delay, m_uOrder++), std::move(fire));
}

bool ManualClock::advance(GameTime::duration span, size_t bound) {
    GameTime::time_point end = m_kNow + span;
    size_t fired = 0;
    while (!m_kDue.empty() && m_kDue.begin()->first.first <= end) {
        // Stops calls that keep scheduling more without delay. With a bound of 2 and three calls
        // due, two fire, the third stays queued, and the time stays at the second.
        if (fired++ >= bound) {
            return false;
        }
        auto first = m_kDue.begin();
        // The time moves to each call's own moment, so delays set inside it count from there:
        // advancing 10 from 0, a call at 3 that adds one after 4 has that fire at 7, in the same
        // advance.
        m_kNow = first->first.first;
        std::function<void()> fire = std::move(first->second);
        // The entry is removed before it runs; otherwise a call that itself advances the clock
        // would find and fire it again.
        m_kDue.erase(first);
        fire();
    }
    m_kNow = end;
    return true;
}

GameHarness::GameHarness(GameOptions options, const std::string& path) {
    std::string error;
    if (!m_kDb.open(path, error)) {
        throw std::runtime_error(error);
    }
    m_pAccounts = std::make_unique<AccountBook>(m_kDb, AccountDefaults{});
    m_pRecords = std::make_unique<RoomRecords>(m_kDb);
    GameServiceParts parts{m_kDb, *m_pAccounts, *m_pRecords, m_kDirectory, m_kSeats, m_kClock};
    m_pService = std::make_unique<GameService>(parts, options);
    if (!m_pService->prepare(error)) {
        throw std::runtime_error(error);
    }
    m_pService->listed(0, "127.0.0.1", 1);
}

GameHarness::~GameHarness() = default;

uint32_t GameHarness::account(const std::string& name, const std::string& password) {
    return m_pAccounts->registerAccount(name, password, name, 0, "127.0.0.1").account.userId;
}

std::unique_ptr<HarnessClient> GameHarness::connect() {
    return std::make_unique<HarnessClient>(server().newConnection());
}

void HarnessClient::send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    // The payload is copied because a span does not own its bytes.
    received.push_back({main, sub, std::vector<uint8_t>(payload.begin(), payload.end())});
}

bool HarnessClient::request(uint16_t main, uint16_t sub, std::vector<uint8_t> payload) {
    if (m_bGone || closed) {
        return false;
    }
    Packet packet{main, sub, std::move(payload)};
    // The client passes itself as the receiver, so answers sent during this call are already in
    // received when it returns. A packet that is not understood ends the connection.
    bool understood = m_pHandler->onPacket(packet, *this);
    if (!understood) {
        disconnect();
    }
    return understood;
}

void HarnessClient::disconnect() {
    if (!m_bGone) {
        // Set before the handler is told, so a nested disconnect() does not report the closing
        // twice.
        m_bGone = true;
        m_pHandler->onConnectionClosed();
    }
}

bool HarnessClient::logon(uint32_t userId, const std::string& password) {
    return request(kMainLogon, kSubLogonUser, logonRequest(userId, password));
}

std::vector<Packet> HarnessClient::take() {
    std::vector<Packet> fresh(received.begin() + static_cast<std::ptrdiff_t>(m_uTaken), received.end());
    // received keeps the whole history and this index marks what was handed out, so a test must
    // not shrink received between calls.
    m_uTaken = received.size();
    return fresh;
}

std::vector<uint8_t> logonRequest(uint32_t userId, const std::string& password) {
    // The layout has fixed offsets, and bytes not written stay zero. The password fills at most 32
    // bytes from 16, so it ends by 48, and the kind takes the last two, 594 and 595.
    std::vector<uint8_t> bytes(596, 0);
    uint32_t plaza = kPlazaVersion;
    uint32_t game = kFrameVersion;
    uint16_t kind = 315;
    std::memcpy(bytes.data(), &plaza, 4);
    std::memcpy(bytes.data() + 8, &game, 4);
    std::memcpy(bytes.data() + 12, &userId, 4);
    std::memcpy(bytes.data() + 16, password.data(), std::min<size_t>(password.size(), 32));
    std::string head = "http://127.0.0.1/headimg/x/0";
    std::memcpy(bytes.data() + 82, head.data(), head.size());
    std::memcpy(bytes.data() + 594, &kind, 2);
    return bytes;
}

std::vector<uint8_t> createRequest(uint8_t countIndex, uint32_t rules) {
    std::vector<uint8_t> bytes(39, 0);
    bytes[1] = countIndex;
    bytes[2] = 6;
    // The rules occupy bytes 3 to 6, which are not aligned for a 32-bit value, hence memcpy.
    std::memcpy(bytes.data() + 3, &rules, 4);
    return bytes;
}

std::vector<uint8_t> gameOptionRequest() {
    std::vector<uint8_t> bytes(9, 0);
    uint32_t version = kFrameVersion;
    std::memcpy(bytes.data() + 1, &version, 4);
    std::memcpy(bytes.data() + 5, &version, 4);
    return bytes;
}

uint32_t u32Of(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    // A value that does not fit whole reads as 0: of 6 bytes, offset 2 can be read but offset 3
    // gives 0, so a test cannot tell a short packet from a real zero.
    if (at + 4 <= bytes.size()) {
        std::memcpy(&value, bytes.data() + at, 4);
    }
    return value;
}
