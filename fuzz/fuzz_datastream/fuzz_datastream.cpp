// Arbitrary bytes read as a data stream through every kind of pop, in every
// rotation of their order, down into nested streams. Each read must take
// either nothing or exactly the bytes that writing its value back produces.
#include "net/datastream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kKinds = 11;
constexpr int kMaxDepth = 3;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The bytes a read took must be the encoding of what it read.
void checkTaken(const datastream& before, const datastream& after, const datastream& rewritten) {
    const unsigned int taken = before.size() - after.size();
    require(taken == 0 ||
            (taken == rewritten.size() && std::memcmp(before.data(), rewritten.data(), taken) == 0));
}

template <typename T>
void readVector(datastream& s) {
    const datastream before = s;
    std::vector<T> values;
    s.popValue(values);
    if (before.size() < 4) {
        require(s.size() == before.size());
        return;
    }
    std::uint32_t count = 0;
    datastream(before).pop(count);
    if (values.size() == count) {
        datastream rewritten;
        rewritten.pushValue(values);
        checkTaken(before, s, rewritten);
    }
}

template <typename T>
T readOne(datastream& s) {
    const datastream before = s;
    T value{};
    s.popValue(value);
    datastream rewritten;
    rewritten.pushValue(value);
    checkTaken(before, s, rewritten);
    return value;
}

void readAll(datastream& s, int firstKind, int depth);

void readKind(datastream& s, int kind, int depth) {
    switch (kind) {
        case 0:
            readOne<unsigned char>(s);
            break;
        case 1:
            readOne<int>(s);
            break;
        case 2:
            readOne<unsigned int>(s);
            break;
        case 3:
            readOne<long long>(s);
            break;
        case 4: {
            const datastream before = s;
            unsigned char block[16] = {};
            s.popValue(block, sizeof block);
            datastream rewritten;
            rewritten.pushValue(block, sizeof block);
            checkTaken(before, s, rewritten);
            break;
        }
        case 5:
            // A fresh target: a string read of count 0 leaves its target as it was.
            readOne<std::string>(s);
            break;
        case 6:
            readVector<int>(s);
            break;
        case 7:
            readVector<long long>(s);
            break;
        case 8:
            readVector<std::string>(s);
            break;
        case 9:
            readOne<std::vector<char>>(s);
            break;
        default: {
            datastream nested = readOne<datastream>(s);
            if (depth < kMaxDepth) {
                readAll(nested, depth, depth + 1);
            }
            break;
        }
    }
}

// Cycles through the kinds until a whole round takes nothing.
void readAll(datastream& s, int firstKind, int depth) {
    int idle = 0;
    for (int kind = firstKind; !s.empty() && idle < kKinds; kind = (kind + 1) % kKinds) {
        const unsigned int before = s.size();
        readKind(s, kind, depth);
        idle = s.size() == before ? idle + 1 : 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const datastream input(data, static_cast<int>(size));
    for (int first = 0; first < kKinds; ++first) {
        datastream s = input;
        readAll(s, first, 0);
    }
    return 0;
}
