/*
 * Turns the private-room record types into a byte stream and back, with one routine per type for
 * both directions, so the order of the calls is the wire format. Each StreamValue passes its
 * fields to streamField, which pushes or pops according to the write flag, and lists go through
 * streamList, which adds the count and guards reading against short data. getHandTiles works on a
 * record already read and decodes one chair's tile text.
 */
#include "plaza/PrivateRecords.h"

#include "ui/UtilityParse.h"

namespace {

// One field in either direction; the record's field list is written once.
template <class T>
void streamField(datastream& stream, bool write, T& value) {
    if (write) {
        stream.pushValue(value);
    } else {
        stream.popValue(value);
    }
}

// The explicit template argument selects the template above; a plain call could pick this overload
// again and never end. Starting bits from value means that a pop which delivers nothing leaves the
// field as it was.
void streamField(datastream& stream, bool write, uint32_t& value) {
    unsigned int bits = value;
    streamField<unsigned int>(stream, write, bits);
    value = bits;
}

void streamField(datastream& stream, bool write, int64_t& value) {
    long long bits = value;
    streamField<long long>(stream, write, bits);
    value = bits;
}

// The 32-bit count of a list, then its records. Reading stops where the
// stream runs out or holds too little for another field: a count from the
// wire is no reason to make millions of empty records.
template <class Record, class StreamOne>
void streamList(datastream& stream, bool write, std::vector<Record>& list, StreamOne streamOne) {
    if (write) {
        stream.pushValue(static_cast<unsigned int>(list.size()));
        for (Record& record : list) {
            streamOne(record);
        }
        return;
    }
    unsigned int count = 0;
    const unsigned int before = stream.size();
    stream.popValue(count);
    // An unchanged size means the count itself could not be read, so the list stays as it is.
    if (stream.size() == before) {
        return;
    }
    // A count of 1000 with only two whole records in the stream ends after the second, when the
    // stream is empty. A record cut off midway is still kept, with its missing fields at their
    // defaults, as long as some of its bytes were consumed.
    for (unsigned int i = 0; i < count && !stream.empty(); ++i) {
        const unsigned int left = stream.size();
        Record record{};
        streamOne(record);
        if (stream.size() == left) {
            break;  // the rest is too short for any field
        }
        // Records are appended, so entries already in the list stay in front of those read.
        list.push_back(record);
    }
}

template <class Record>
void streamList(datastream& stream, bool write, std::vector<Record>& list) {
    streamList(stream, write, list, [&](Record& record) { record.StreamValue(stream, write); });
}

}  // namespace

void tagPrivatePaiPanRecordList::StreamValue(datastream& stream, bool write) {
    streamList(stream, write, kList, [&](tagPrivatePaiPanRecord& entry) {
        // The packed entry is 12 bytes long, so in a vector the 64-bit id of every second entry is
        // off its 8-byte alignment. Local copies give streamField properly aligned references, and
        // copying back stores what was read.
        int64_t recordID = entry.iRecordID;
        uint32_t creator = entry.dwCreateUserID;
        streamField(stream, write, recordID);
        streamField(stream, write, creator);
        entry.iRecordID = recordID;
        entry.dwCreateUserID = creator;
    });
}

void tagPrivatePaiPanRecordOne::StreamValue(datastream& stream, bool write) {
    for (std::string& name : kNickName) {
        streamField(stream, write, name);
    }
    streamField(stream, write, iRecordID);
    streamField(stream, write, dwDetailValue);
    streamField(stream, write, dwRoomNum);
    // Id and scores alternate chair by chair; two separate loops would change the stream layout.
    for (int chair = 0; chair < kChairs; ++chair) {
        streamField(stream, write, dwUserID[chair]);
        streamField(stream, write, kScores[chair]);
    }
    streamField(stream, write, kGameTimes);
    // The date travels as its 16 raw bytes, so the packed layout of tagPrivateRecordDate is part
    // of the format.
    if (write) {
        stream.pushValue(&kDate, sizeof kDate);
    } else {
        stream.popValue(&kDate, sizeof kDate);
    }
}

void tagPrivatePaiPanRecordOneList::StreamValue(datastream& stream, bool write) {
    streamList(stream, write, kList);
}

void tagPrivatePaiJuRecord::StreamValue(datastream& stream, bool write) {
    streamField(stream, write, dwReplayKey);
    streamField(stream, write, dwValue2);
    streamField(stream, write, dwValue3);
    for (std::string& hand : kHand) {
        streamField(stream, write, hand);
    }
    streamField(stream, write, kRightsAndFlowers);
    streamField(stream, write, kGameListA);
    streamField(stream, write, kGameListB);
}

int tagPrivatePaiJuRecord::getHandTiles(int chair, unsigned char (&tiles)[kMaxHandTiles]) const {
    for (unsigned char& tile : tiles) {
        tile = 0;
    }
    // The tiles are cleared before this check, so an invalid chair also gives an all-zero array.
    if (chair < 0 || chair >= kChairs) {
        return 0;
    }
    const std::vector<std::string> items = utility::split(kHand[chair], "|");
    int count = 0;
    for (size_t i = 0; i < items.size() && i < kMaxHandTiles; ++i) {
        if (items[i].empty()) {
            continue;
        }
        tiles[i] = static_cast<unsigned char>(utility::parseValue<int>(items[i]));
        // Gaps count towards the result: the items 12, empty, 5 give tiles 12, 0, 5 and a return
        // value of 3, not 2.
        count = static_cast<int>(i) + 1;
    }
    return count;
}

void tagPrivatePaiJuRecordList::StreamValue(datastream& stream, bool write) {
    streamList(stream, write, kList);
}
