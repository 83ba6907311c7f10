/*
 * Checks that the deployment file in the repository loads and that damaged copies of it are
 * refused with the faulty field named. Each refusal takes the good text, makes one edit in memory
 * and parses the result, so the edit is the only possible cause. The edits search for exact text
 * such as "send_table = ", so they depend on how the repository file is spaced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devserver/settings/DeploymentFile.h"

namespace {

std::string repositoryFile() {
    std::ifstream in(MAHJONG_SOURCE_DIR "/config/deployment.ini");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes only the first occurrence. If there is none the text comes back unchanged, and the
// refusal test then fails because the good file parses.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DeploymentFileTest, ReadsTheRepositoryFile) {
    devserver::DeploymentFile file;
    std::string error;
    ASSERT_TRUE(devserver::loadDeploymentFile(MAHJONG_SOURCE_DIR "/config/deployment.ini", file, error))
        << error;
    EXPECT_EQ(file.logonAddress, "127.0.0.1");
    EXPECT_GT(file.logonPort, 0);
    EXPECT_GT(file.configServerPort(), 0);
    // Going through the send table and back must return every byte value, which holds only if both
    // tables are permutations and each is the inverse of the other.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(file.cipher.receiveTable[file.cipher.sendTable[i]], i);
    }
}

struct BadFile {
    const char* name;
    // A plain function pointer, which takes the named functions below as well as lambdas without
    // captures.
    std::string (*edit)(const std::string&);
    const char* field;  // named in the message
};

class DeploymentFileRefusalTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeploymentFileRefusalTest, NamesTheField) {
    devserver::DeploymentFile file;
    std::string error;
    EXPECT_FALSE(
        devserver::parseDeploymentFile(GetParam().edit(repositoryFile()), "deployment.ini", file, error));
    EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
}

// The send table's first two entries swapped: still a permutation, no longer
// matching the receive table.
std::string swapFirstEntries(const std::string& text) {
    // "send_table = " is 13 characters long, and an entry is two hexadecimal digits. Digits "0a1b"
    // at this position become "1b0a".
    size_t at = text.find("send_table = ") + 13;
    std::string copy = text;
    std::swap_ranges(copy.begin() + at, copy.begin() + at + 2, copy.begin() + at + 2);
    return copy;
}

// The send table's second entry made equal to its first.
std::string repeatEntry(const std::string& text) {
    size_t at = text.find("send_table = ") + 13;
    std::string copy = text;
    // With the digits "0a1b" this gives "0a0a": the length stays right, but one value occurs twice
    // and another is lost.
    copy.replace(at + 2, 2, copy.substr(at, 2));
    return copy;
}

// The named field is where the check fails, not always where the edit was made: NotTheInverse
// changes the send table, which remains a permutation, so the mismatch is reported for the receive
// table. The "00" put in front of the send table gives it one entry too many. KeyTwice opens the
// cipher section again at the end of the file, and the second addend is refused instead of
// replacing the first.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DeploymentFileRefusalTest,
    ::testing::Values(
        BadFile{"MissingKey",
                [](const std::string& text) { return replaced(text, "packet_key", "other_key"); },
                "cipher.packet_key"},
        BadFile{"ShortTable",
                [](const std::string& text) { return replaced(text, "send_table = ", "send_table = 00"); },
                "cipher.send_table"},
        BadFile{"NotAPermutation", repeatEntry, "cipher.send_table"},
        BadFile{"NotTheInverse", swapFirstEntries, "cipher.receive_table"},
        BadFile{"BadNumber",
                [](const std::string& text) { return replaced(text, "multiplier = 0x", "multiplier = 0y"); },
                "cipher.multiplier"},
        BadFile{"BadPort", [](const std::string& text) { return replaced(text, "port = ", "port = 7x"); },
                "logon_server.port"},
        BadFile{"KeyTwice",
                [](const std::string& text) { return text + "\n[cipher]\naddend = 0x00000001\n"; },
                "cipher.addend"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
