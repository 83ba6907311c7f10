/*
 * Turns the calls a server item makes on its sinks and kernel into text lines that tests can
 * search. The item, string, private and kernel recorders share one SinkEvents by reference, so
 * their lines stay in true call order across recorders, and each puts its own prefix in front.
 * Some also keep copies of the data, run a hook during the call or return a result the test can
 * set. The top message recorder stands apart and keeps its own list.
 */
#pragma once

#include "plaza/ITopMessageView.h"
#include "room/IClientKernelSink.h"
#include "room/IServerItemSink.h"
#include "room/IServerPrivateSink.h"
#include "room/IStringMessageSink.h"

#include <functional>
#include <string>
#include <vector>

// One log of what the server item called on its sinks and kernel, in
// order, as "sink: call arguments" lines.
struct SinkEvents {
    // Grows until a test clears it, so a line from an earlier step still satisfies has().
    std::vector<std::string> lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    bool has(const std::string& line) const { return count(line) > 0; }
    // Compares whole lines, arguments included: "kernel: RevTalkFile 1" does not count "kernel:
    // RevTalkFile 12". Use starting() when the arguments don't matter.
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    // The lines that start with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& l : lines) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test without scanning the rest. An empty prefix matches every
            // line.
            if (l.rfind(prefix, 0) == 0) {
                found.push_back(l);
            }
        }
        return found;
    }
};

// A null user becomes the text "null", so such a call shows up in the log instead of crashing the
// recorder.
inline std::string userOf(IClientUserItem* user) {
    return user != nullptr ? std::to_string(user->GetUserID()) : "null";
}

// Logs under "item: ". The SinkEvents is held by reference and must outlive the recorder.
class ItemSinkRecorder : public IServerItemSink {
public:
    explicit ItemSinkRecorder(SinkEvents& events) : m_kEvents(events) {}

    void onGRRequestFailure(const std::string& text) override { add("onGRRequestFailure " + text); }
    void OnGRLogonSuccess(void*, int size) override { add("OnGRLogonSuccess " + std::to_string(size)); }
    void OnGRLogonFailure(long, const std::string& text) override { add("OnGRLogonFailure " + text); }
    void OnGRLogonFinish() override { add("OnGRLogonFinish"); }
    // The quotes keep an empty text visible, as in "item: OnGRUpdateNotify 1 ''". The flag is
    // promoted to int, so it is printed as a number and not as a character.
    void OnGRUpdateNotify(unsigned char flag, const std::string& text) override {
        add("OnGRUpdateNotify " + std::to_string(flag) + " '" + text + "'");
    }
    void OnGRConfigColumn() override { add("OnGRConfigColumn"); }
    void OnGRConfigServer() override { add("OnGRConfigServer"); }
    void OnGRConfigProperty() override { add("OnGRConfigProperty"); }
    void OnGRConfigUserRight() override { add("OnGRConfigUserRight"); }
    void OnGRConfigFinish() override { add("OnGRConfigFinish"); }
    void OnGRUserEnter(IClientUserItem* user) override { add("OnGRUserEnter " + userOf(user)); }
    void OnGRUserUpdate(IClientUserItem* user) override { add("OnGRUserUpdate " + userOf(user)); }
    void OnGRUserDelete(IClientUserItem* user) override { add("OnGRUserDelete " + userOf(user)); }
    void OnGFUserInvite(const std::string& text) override { add("OnGFUserInvite " + text); }
    void OnGFUserInviteFailure(const std::string& text) override { add("OnGFUserInviteFailure " + text); }
    void OnGFServerClose(const std::string& text) override { add("OnGFServerClose " + text); }
    bool CreateKernel() override {
        add("CreateKernel");
        return true;
    }
    // The line is added before the hook runs, so whatever the hook causes comes after "item:
    // StartGame" in the log. The result is read last, which lets the hook still change
    // startGameResult.
    bool StartGame() override {
        add("StartGame");
        // Calling an empty std::function throws, so the hook stays optional through this check.
        if (onStartGame) {
            onStartGame();
        }
        return startGameResult;
    }
    void HeartTick() override { add("HeartTick"); }
    void onEventTCPSocketError(int code) override { add("onEventTCPSocketError " + std::to_string(code)); }

    // Set to false to play a sink that refuses to start the game.
    bool startGameResult = true;
    std::function<void()> onStartGame;

private:
    void add(const std::string& line) { m_kEvents.add("item: " + line); }
    SinkEvents& m_kEvents;
};

// Logs under "string: " with a short word for the kind of message, for example "string: system
// sync 1". The text is turned into a std::string, so it must not be null.
class StringSinkRecorder : public IStringMessageSink {
public:
    explicit StringSinkRecorder(SinkEvents& events) : m_kEvents(events) {}

    bool InsertUserEnter(const char* name) override { return add("enter", name); }
    bool InsertUserLeave(const char* name) override { return add("leave", name); }
    bool InsertUserOffLine(const char* name) override { return add("offline", name); }
    bool InsertNormalString(const char* text) override { return add("normal", text); }
    bool InsertSystemString(const char* text) override { return add("system", text); }
    bool InsertSystemStringScript(const char* text) override { return add("script", text); }
    // The type follows the text, separated by a space, so a prompt "Hi" of type 3 gives "string:
    // prompt Hi 3".
    bool InsertPromptString(const char* text, int type) override {
        return add("prompt", std::string(text) + " " + std::to_string(type));
    }
    // Only the content is logged; the other strings and the numbers are dropped.
    bool InsertGladString(const char* content, const char*, const char*, unsigned int, unsigned int,
                          unsigned int) override {
        return add("glad", content);
    }

private:
    // Returns true so that the Insert methods can log and report success in one statement.
    bool add(const char* what, const std::string& text) {
        m_kEvents.add(std::string("string: ") + what + " " + text);
        return true;
    }
    SinkEvents& m_kEvents;
};

// Keeps a copy of every record it is handed.
class PrivateSinkRecorder : public IServerPrivateSink {
public:
    // There is one slot for each record type, so a second record of the same type overwrites the
    // first, while the log still gains a line for each call.
    explicit PrivateSinkRecorder(SinkEvents& events) : m_kEvents(events) {}

    void OnSocketSubPrivateInfo(CMD_GR_Private_Info* info) override {
        // Copied before the line is added and the hook runs, so the hook can already read
        // privateInfo. The copy also lets a test look at the record after the caller's buffer is
        // gone. The pointer must not be null.
        privateInfo = *info;
        add("OnSocketSubPrivateInfo");
        if (onPrivateInfo) {
            onPrivateInfo();
        }
    }
    void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* created) override {
        createSuccess = *created;
        add("OnSocketSubPrivateCreateSuceess");
    }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override {
        roomInfo = *info;
        add("OnSocketSubPrivateRoomInfo");
    }
    void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx* info) override {
        roomInfoEx = *info;
        add("OnSocketSubPrivateRoomInfoEx");
    }
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* end) override {
        endInfo = *end;
        add("OnSocketSubPrivateEnd");
    }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* dismiss) override {
        dismissInfo = *dismiss;
        add("OnSocketSubPrivateDismissInfo");
    }

    CMD_GR_Private_Info privateInfo{};
    CMD_GR_Create_Private_Sucess createSuccess{};
    CMD_GF_Private_Room_Info roomInfo;
    CMD_GF_Private_Room_InfoEx roomInfoEx{};
    CMD_GF_Private_End_Info endInfo;
    CMD_GF_Private_Dismiss_Info dismissInfo{};
    // Runs inside the callback, after the copy and the log line; may be left empty.
    std::function<void()> onPrivateInfo;

private:
    void add(const std::string& line) { m_kEvents.add("private: " + line); }
    SinkEvents& m_kEvents;
};

// Stands in for a game table and logs under "kernel: ". Several of its methods share their names
// with the private sink's, and the prefix tells the two receivers apart.
class KernelRecorder : public IClientKernelSink {
public:
    explicit KernelRecorder(SinkEvents& events) : m_kEvents(events) {}

    void clearInfo() override { add("clearInfo"); }
    bool SetupGameClient() override {
        add("SetupGameClient");
        return true;
    }
    void ResetGameClient() override { add("ResetGameClient"); }
    void CloseGameClient() override { add("CloseGameClient"); }
    void OnGFTableMessage(const char* text) override { add(std::string("OnGFTableMessage ") + text); }
    void OnGFMatchInfo(tagMatchInfo*) override { add("OnGFMatchInfo"); }
    // Logs whether a tip was passed, because null is a valid argument here; the tip's content is
    // not read.
    void OnGFMatchWaitTips(tagMatchWaitTip* tip) override {
        add(std::string("OnGFMatchWaitTips ") + (tip == nullptr ? "null" : "tip"));
    }
    void OnGFMatchResult(tagMatchResult*) override { add("OnGFMatchResult"); }
    bool OnEventLookonMode(void*, int) override {
        add("OnEventLookonMode");
        return true;
    }
    // Logs status, look-on flag and size in that order, the flag as 0 or 1: status 0, not looking
    // on and 48 bytes give "kernel: OnEventSceneMessage 0 0 48". The data itself is not kept.
    bool OnEventSceneMessage(unsigned char status, bool lookon, void*, int size) override {
        add("OnEventSceneMessage " + std::to_string(status) + " " + std::to_string(lookon) + " " +
            std::to_string(size));
        return sceneResult;
    }
    bool OnEventGameMessage(int sub, void*, int size) override {
        add("OnEventGameMessage " + std::to_string(sub) + " " + std::to_string(size));
        return gameResult;
    }
    void OnEventUserEnter(IClientUserItem* user, bool lookon) override {
        addUser("OnEventUserEnter", user, lookon);
    }
    void OnEventUserLeave(IClientUserItem* user, bool lookon) override {
        addUser("OnEventUserLeave", user, lookon);
    }
    void OnEventUserScore(IClientUserItem* user, bool lookon) override {
        addUser("OnEventUserScore", user, lookon);
    }
    void OnEventUserStatus(IClientUserItem* user, bool lookon) override {
        addUser("OnEventUserStatus", user, lookon);
    }
    void OnEventUserAttrib(IClientUserItem* user, bool lookon) override {
        addUser("OnEventUserAttrib", user, lookon);
    }
    void OnEventCustomFace(IClientUserItem* user, bool lookon) override {
        addUser("OnEventCustomFace", user, lookon);
    }
    // Unlike PrivateSinkRecorder, the four private-room calls here log only their names and keep
    // no copy of the record.
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info*) override { add("OnSocketSubPrivateRoomInfo"); }
    void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx*) override {
        add("OnSocketSubPrivateRoomInfoEx");
    }
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info*) override { add("OnSocketSubPrivateEnd"); }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info*) override {
        add("OnSocketSubPrivateDismissInfo");
    }
    void RevTalkFile(void*, int size) override { add("RevTalkFile " + std::to_string(size)); }

    // Returned from the scene and game message handlers; set one to false to play a kernel that
    // rejects the message.
    bool sceneResult = true;
    bool gameResult = true;

private:
    void add(const std::string& line) { m_kEvents.add("kernel: " + line); }
    // Common form of the user events: name, user id and look-on flag, as in "kernel:
    // OnEventUserEnter 1234 0".
    void addUser(const char* what, IClientUserItem* user, bool lookon) {
        add(std::string(what) + " " + userOf(user) + " " + std::to_string(lookon));
    }
    SinkEvents& m_kEvents;
};

// Keeps text and duration together in its own list, so its order relative to the SinkEvents lines
// is not recorded.
class TopMessageRecorder : public ITopMessageView {
public:
    void ShowTopMsg(const std::string& text, float seconds) override { shown.push_back({text, seconds}); }
    struct Shown {
        std::string text;
        float seconds;
    };
    std::vector<Shown> shown;
};
