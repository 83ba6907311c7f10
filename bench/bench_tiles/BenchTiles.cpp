// What the table does to a hand on every change: sort it, count it, look for
// gangs and ask what a tile would offer. Run with --help for the options.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "mahjong/CGameLogic.h"
#include "support/Figures.h"

namespace {

using OZMJ::CGameLogic;

constexpr int kHandSets = 64;  // several hands, so that branch prediction cannot learn one

struct Hand {
    uint8_t cbCards[OZMJ::kMaxHandCount];
    uint8_t cbOffered;  // a tile another seat discarded
};

std::array<Hand, kHandSets> dealHands() {
    CGameLogic logic;
    std::array<Hand, kHandSets> hands{};
    srand48(20261223);
    for (Hand& hand : hands) {
        uint8_t deal[OZMJ::kMaxHandCount + 1];
        logic.RandCardData(deal, sizeof(deal));
        std::memcpy(hand.cbCards, deal, OZMJ::kMaxHandCount);
        hand.cbOffered = deal[OZMJ::kMaxHandCount];
    }
    return hands;
}

void BM_HandAnalysis(benchmark::State& state) {
    const CGameLogic logic;
    const std::array<Hand, kHandSets> hands = dealHands();
    const CMD_WeaveItem weaves[1] = {{0x08, 0x15, 1, 2}};
    size_t next = 0;
    for (auto _ : state) {
        const Hand& hand = hands[next++ % kHandSets];
        uint8_t cbCards[OZMJ::kMaxHandCount];
        std::memcpy(cbCards, hand.cbCards, sizeof(cbCards));
        logic.SortCardList(cbCards, OZMJ::kMaxHandCount, 0x15, 0, OZMJ::kWhiteDragon);

        uint8_t cbIndex[OZMJ::kMaxIndex];
        logic.SwitchToCardIndex(cbCards, OZMJ::kMaxHandCount, cbIndex);
        OZMJ::tagGangCardResult gangs;
        uint8_t cbAction = logic.AnalyseGangCard(cbIndex, weaves, 1, gangs);
        cbAction |= logic.EstimatePengCard(cbIndex, hand.cbOffered);
        cbAction |= logic.EstimateGangCard(cbIndex, hand.cbOffered);
        cbAction |= logic.EstimateEatCard(cbIndex, hand.cbOffered);
        benchmark::DoNotOptimize(cbCards);
        benchmark::DoNotOptimize(cbAction);
        benchmark::DoNotOptimize(gangs);
    }
}
BENCHMARK(BM_HandAnalysis);

BENCH_FIGURES([](const bench::Results& results) {
    bench::figure("hand_analysis_ns", results.nsPerIteration("BM_HandAnalysis"), "ns");
});

}  // namespace
