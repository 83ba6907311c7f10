/*
 * Puts a complete table under the running scene for tests that speak to it in game messages.
 * SetUp() prepares the shared state and creates the table, seatUsers() fills the chairs, send()
 * and sendBytes() pass message bodies to the table's handler, and the remaining helpers read back
 * what it shows. The table, the global user data and the script values are shared instances, so
 * they are filled afresh for each test and the table is reset afterwards. fingerprint() turns the
 * state into text, so that two moments can be compared.
 */
#pragma once

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "mahjong/CMD_Game.h"
#include "mahjong/OZMJGameScence.h"
#include "mahjong/OZMJPlayer.h"
#include "plaza/CGlobalUserInfo.h"
#include "room/CClientUserItem.h"
#include "support/TempDir.h"
#include "support/WidgetFixture.h"
#include "ui/ScriptDataManager.h"
#include "ui/ScriptXMLparse.h"
#include "ui/WidgetFun.h"

// The real table built from the assets' layout, under the running scene,
// with four users seated (the local one at `selfChair`) and the record
// files in a temporary writable directory.
class TableFixture : public WidgetFixture {
protected:
    // The other users get 2000 plus their chair, 2000 to 2003, so none of them can be taken for
    // the local one.
    static constexpr uint32_t kSelfId = 1000;

    void SetUp() override {
        WidgetFixture::SetUp();
        // Redirected before the table exists, so that its record files go to the temporary
        // directory from the start.
        eng::FileUtils::instance().setWritableDir(m_dir.path());
        OZMJPlayer::setRuleFlags(0);
        CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = kSelfId;
        // Drops values left by an earlier test before the file is parsed, and both happen before
        // the table is created.
        ScriptDataManager::getInterface()->clear();
        ScriptXMLparse values("Script/orlenta/OZScriptValueStr.xml");
        EXPECT_TRUE(values.parsed());
        table = OZMJGameScence::Instance();
        scene->addChild(table);
    }
    void TearDown() override {
        // The table goes while the scene it was added to still stands, and the pointer is cleared
        // because it would dangle.
        OZMJGameScence::Reset();
        table = nullptr;
        WidgetFixture::TearDown();
    }

    // Seats four users; the local player sits at `selfChair`.
    void seatUsers(int selfChair) {
        for (int chair = 0; chair < 4; ++chair) {
            auto user = std::make_unique<CClientUserItem>();
            tagUserInfo* info = user->GetUserInfo();
            info->wChairID = uint16_t(chair);
            info->dwUserID = chair == selfChair ? kSelfId : 2000 + uint32_t(chair);
            std::snprintf(info->szNickName, sizeof(info->szNickName), "player%d", chair);
            users.push_back(std::move(user));
        }
        // The local user is created first, so that it is known when the others arrive; they follow
        // in chair order. For selfChair 2 the order is 2, 0, 1, 3.
        table->CreatePlayer(users[size_t(selfChair)].get());
        for (int chair = 0; chair < 4; ++chair) {
            if (chair != selfChair) {
                table->CreatePlayer(users[size_t(chair)].get());
            }
        }
    }

    template <class T>
    void send(int sub, const T& body) {
        // The handler takes a writable pointer, hence the cast. The size sent is sizeof(T), so T
        // has to be the message struct itself and not a container or a pointer.
        table->OnEventGameMessage(sub, const_cast<T*>(&body), int(sizeof(T)));
    }
    // Taken by value to give the handler a writable copy. The length is free, so a test can send a
    // body that is shorter or longer than the struct of its message.
    void sendBytes(int sub, std::vector<uint8_t> bytes) {
        table->OnEventGameMessage(sub, bytes.data(), int(bytes.size()));
    }

    // A colon in the path leads to a nested widget, as in "TimeNode:TimePoint0".
    bool visible(std::string_view path) const { return WidgetFun::isWidgetVisble(table, path); }
    // A widget of the result panel's cell of a view.
    bool cellShows(int view, std::string_view name) const {
        return WidgetFun::isWidgetVisble(cell(view), name);
    }
    // Cells are numbered by view and not by chair; the two agree for all seats only when the local
    // player sits at chair 0.
    eng::Node* cell(int view) const {
        return WidgetFun::getChildWidget(table->resultLayer(), "pnlCell" + std::to_string(view));
    }
    std::string text(std::string_view path) const { return WidgetFun::getText(table, path); }

    // What the table shows and holds, as one comparable text.
    std::string fingerprint() const {
        // Equal texts mean equal values for what is listed here and nothing more: positions and
        // textures, for example, are not part of it.
        std::ostringstream out;
        out << "state " << table->getGameState() << " banker " << table->getBankerUser() << " current "
            << table->getCurrentUser() << " record " << table->getRecordId() << " wall "
            << text("LastCardCout") << " marker " << (table->lastDiscardMarker() != nullptr);
        for (const char* name : {"TimeNode", "LastCardNode", "SelfActionNode", "FenshuChoose", "Feicangyin",
                                 "GameJieSuanNode", "GameOZMJPlane:CaiShenXianshi"}) {
            out << " " << name << "=" << visible(name);
        }
        for (int i = 0; i < 4; ++i) {
            out << " TimePoint" << i << "=" << visible("TimeNode:TimePoint" + std::to_string(i));
        }
        for (int v = 0; v < 4; ++v) {
            // Read without a null test, so seat the four users before taking a fingerprint.
            OZMJPlayer* p = table->seat(v);
            out << "\nseat " << v << " magic " << p->getMagicCard() << " ting " << p->isTing() << " flowers "
                << p->getFlowerCount() << " hand";
            for (int i = 0; i < p->handCount(); ++i) {
                // Tiles are bytes, which a stream would print as characters; the cast makes them
                // numbers.
                out << " " << int(p->handCards()[i]);
            }
            out << " weaves";
            for (int i = 0; i < p->weaveCount(); ++i) {
                out << " " << int(p->weaves()[i].cbWeaveKind) << ":" << int(p->weaves()[i].cbCenterCard);
            }
            out << " pond";
            for (uint8_t t : p->discards()) {
                out << " " << int(t);
            }
            out << " scores";
            for (int64_t s : p->scoreHistory()) {
                out << " " << s;
            }
        }
        return out.str();
    }

    OZMJGameScence* table = nullptr;
    // Owns the items whose raw pointers CreatePlayer() receives. The index equals the chair as
    // long as seatUsers() is called once in a test.
    std::vector<std::unique_ptr<CClientUserItem>> users;

private:
    TempDir m_dir;
};
