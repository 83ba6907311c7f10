/*
 * Fetches one notice text per connection and hands it to the sink together with its key.
 * PublicNotice stores the key and starts the connection, the link event sends it, and the reply is
 * matched to it again. The key must therefore stay unchanged from the link to the reply, which the
 * isAlive() test protects.
 */
#include "plaza/CGPublicNoticMission.h"

#include "engine/core/Log.h"
#include "net/WireBytes.h"
#include "plaza/FixedText.h"
#include "plaza/IndividualRecords.h"

#include <utility>

CGPublicNoticMission::CGPublicNoticMission(const char* address, int port) : CSocketMission(address, port) {}

void CGPublicNoticMission::PublicNotice(std::string key) {
    if (isAlive()) {
        eng::log("CGPublicNoticMission::PublicNotice isAlive");
        return;
    }
    m_kKey = std::move(key);
    start();
}

void CGPublicNoticMission::onEventTCPSocketLink() {
    CMD_GP_PublicNotice request{};
    fixedtext::copyFull(request.szKeyName, m_kKey);
    send(MDM_GP_USER_SERVICE, SUB_GP_PUBLIC_NOTICE, &request, sizeof request);
}

void CGPublicNoticMission::onEventTCPSocketShut() {
    eng::log("CGPublicNoticMission::onEventTCPSocketShut");
}

void CGPublicNoticMission::onEventTCPSocketError(int errorCode) {
    eng::log("CGPublicNoticMission::onEventTCPSocketError code[%d]", errorCode);
}

bool CGPublicNoticMission::onEventTCPSocketRead(int main, int sub, void* data, int dataSize) {
    (void)main;
    stop();
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Replies that cannot be used are still reported as handled, without a call to the sink.
    if (sub != SUB_GP_PUBLIC_NOTICE_RESULT || m_pCGPublicNoticMissionSink == nullptr || bytes == nullptr ||
        dataSize < 4) {
        return true;
    }
    // The result value takes the first four bytes and the text the rest: a 10-byte reply leaves 6
    // for the text, a 4-byte one none.
    const int result = static_cast<int>(wire::load32(bytes));
    const std::string text(fixedtext::view(bytes + 4, static_cast<size_t>(dataSize - 4)));
    m_pCGPublicNoticMissionSink->onGPPublicNoticeResult(m_kKey, result, text.c_str());
    return true;
}
