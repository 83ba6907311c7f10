#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "mahjong/CGameLogic.h"

// Small builders for tile-logic tests: count tables and weaves from literal tiles.
namespace tiles {

using Table = std::array<uint8_t, OZMJ::kMaxIndex>;
using List = std::vector<uint8_t>;

inline Table tableOf(std::initializer_list<uint8_t> cards) {
    OZMJ::CGameLogic logic;
    Table table{};
    for (uint8_t card : cards) {
        uint8_t index = logic.SwitchToCardIndex(card);
        if (index < OZMJ::kMaxIndex) {
            ++table[index];
        }
    }
    return table;
}

inline OZMJ::tagWeaveItem weave(uint8_t kind, uint8_t center) {
    OZMJ::tagWeaveItem item{};
    item.cbWeaveKind = kind;
    item.cbCenterCard = center;
    return item;
}

// Names each row of a parameterised test after its case's `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};

}  // namespace tiles
