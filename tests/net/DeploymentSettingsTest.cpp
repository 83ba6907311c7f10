/*
 * Checks that a deployment file turns into validated settings, that installing them publishes the
 * cipher material too, and that secrets are masked in the log. The tests start from the
 * development file; the refusal and key spelling cases edit its text, write the result to a
 * temporary folder and load that copy. Log lines are captured through an observer that belongs to
 * no test object, so the fixture removes it, and the registered secrets, after each test. A
 * refused edit must name the path, the field and the reason, both in the returned error and in the
 * log.
 */
#include "net/DeploymentSettings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The two literals are joined at compile time, so the build must define MAHJONG_SOURCE_DIR as a
// quoted string.
const std::string kDevFile = MAHJONG_SOURCE_DIR "/config/deployment.ini";

// A file that does not open gives an empty string, with no failure reported here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A real file in a fresh temporary folder.
class DeploymentFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart. Parameterized names contain a
        // slash, as in NamesTheFileAndTheField/ShortTable, so the path can be two levels deep and
        // needs create_directories.
        m_folder = std::filesystem::temp_directory_path() /
                   ("net_deployment_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        // The observer and the secrets would otherwise reach into the next test, which must see
        // only the masking that its own load sets up.
        eng::setLogObserver(nullptr);
        eng::clearSecrets();
    }

    std::string write(const std::string& text) {
        const std::string path = (m_folder / "deployment.ini").string();
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before a caller loads the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path m_folder;
};

// Rewrites the lines that start with the key followed by " =", whatever section they are in. An
// empty replacement drops the line together with its newline, which is how the cases for missing
// keys are made. The key must start the line: "port" matches "port = 1" but not "logon_port = 1".
std::string replaceLine(const std::string& text, const std::string& key, const std::string& line) {
    std::istringstream in(text);
    std::string out, current;
    while (std::getline(in, current)) {
        out += current.rfind(key + " =", 0) == 0 ? line : current;
        out += (line.empty() && current.rfind(key + " =", 0) == 0) ? "" : "\n";
    }
    return out;
}

// Returns the 512 characters behind "key = ", which is 256 table entries of two digits. The 3
// skips the space, the equals sign and the space. The key must be present in the text.
std::string tableLine(const std::string& text, const std::string& key) {
    const auto at = text.find(key + " = ");
    return text.substr(at + key.size() + 3, 512);
}

TEST_F(DeploymentFile, TheDevelopmentFileLoads) {
    std::string error;
    std::optional<DeploymentSettings> s = DeploymentSettings::load(kDevFile, error);
    ASSERT_TRUE(s) << error;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the port free.
    EXPECT_EQ(s->configServerAddress.rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(s->logonServerAddress, "127.0.0.1");
    EXPECT_GT(s->logonServerPort, 1024);
    EXPECT_EQ(s->landingPage.rfind("http://127.0.0.1", 0), 0u);
    EXPECT_EQ(s->downloadPage.rfind("http://127.0.0.1", 0), 0u);
    EXPECT_EQ(s->weChatApiBase.rfind("http://127.0.0.1", 0), 0u);
    int fixedPoints = 0;
    // Getting i back for all 256 values proves both that the send table repeats no value and that
    // the receive table is its inverse. A random shuffle leaves about one entry in place on
    // average, so the limit of 8 below leaves ample room.
    for (int i = 0; i < 256; ++i) {
        fixedPoints += s->cipher.sendTable[i] == i;
        EXPECT_EQ(s->cipher.receiveTable[s->cipher.sendTable[i]], i);
    }
    EXPECT_LT(fixedPoints, 8) << "a shuffled table, not the identity";
    EXPECT_NE(s->cipher.multiplier, 0u);
    EXPECT_NE(s->cipher.multiplier, 1u);
    EXPECT_NE(s->cipher.addend, 0u);
    EXPECT_NE(s->cipher.packetKey, 0u);
    EXPECT_EQ(s->cipher.validation.size(), 32u);
}

TEST_F(DeploymentFile, InstallingMakesTheSettingsAndTheirCipherMaterialTheProcesss) {
    std::string error;
    std::optional<DeploymentSettings> s = DeploymentSettings::load(kDevFile, error);
    ASSERT_TRUE(s) << error;
    // Only the settings are installed here, so the cipher material checked below must have been
    // installed along with them.
    DeploymentSettings::install(*s);
    ASSERT_NE(DeploymentSettings::installed(), nullptr);
    EXPECT_EQ(DeploymentSettings::installed()->logonServerPort, s->logonServerPort);
    ASSERT_NE(CipherMaterial::installed(), nullptr);
    EXPECT_EQ(CipherMaterial::installed()->sendTable, s->cipher.sendTable);
    EXPECT_EQ(CipherMaterial::installed()->packetKey, s->cipher.packetKey);
}

TEST_F(DeploymentFile, KeepsThePacketKeyAndValidationOutOfTheLog) {
    std::string error;
    std::optional<DeploymentSettings> s = DeploymentSettings::load(kDevFile, error);
    ASSERT_TRUE(s) << error;
    // The lambda captures nothing, so the string it appends to must have static storage.
    static std::string seen;
    eng::setLogObserver([](const char* line) { seen += line; });
    // The test registers no secret itself; the masking has to come from the load above.
    eng::log("validation %s key %08X", s->cipher.validation.c_str(), s->cipher.packetKey);
    char key[16];
    std::snprintf(key, sizeof key, "%08X", s->cipher.packetKey);
    EXPECT_EQ(seen.find(s->cipher.validation), std::string::npos) << seen;
    EXPECT_EQ(seen.find(key), std::string::npos) << seen;
    // The two searches above would also succeed on an empty log. This one proves that the line
    // arrived and that both values were replaced.
    EXPECT_NE(seen.find("validation *** key ***"), std::string::npos) << seen;
}

TEST_F(DeploymentFile, KeepsTheApplicationSecretOutOfTheLog) {
    std::string error;
    std::optional<DeploymentSettings> s = DeploymentSettings::load(kDevFile, error);
    ASSERT_TRUE(s) << error;
    ASSERT_FALSE(s->weChatAppId.empty());
    ASSERT_GE(s->weChatAppSecret.size(), 4u);
    static std::string seen;
    // A static string keeps its text when the test is repeated in one process, so it is emptied
    // before the capture starts.
    seen.clear();
    eng::setLogObserver([](const char* line) { seen += line; });
    eng::log("%s:%s", s->weChatAppId.c_str(), s->weChatAppSecret.c_str());
    // Comparing the whole text shows that the id and the colon stay readable, and that only the
    // secret becomes three stars.
    EXPECT_EQ(seen, s->weChatAppId + ":***");
}

// The file may spell the key's digits in either case; the log must not show
// the key in either spelling.
struct KeySpelling {
    const char* name;
    int (*letter)(int);  // applied to every digit of the development file's key
};

// GoogleTest finds this function by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const KeySpelling& row, std::ostream* out) {
    *out << row.name;
}

class PacketKeySpellingTest : public DeploymentFile, public ::testing::WithParamInterface<KeySpelling> {};

TEST_P(PacketKeySpellingTest, KeyStaysOutOfTheLogInBothCases) {
    const std::string text = readFile(kDevFile);
    // The position is moved past the 0x prefix, so the next eight characters are the digits of the
    // 32-bit key.
    const auto at = text.find("packet_key = 0x") + std::string("packet_key = 0x").size();
    std::string digits = text.substr(at, 8);
    for (char& c : digits) {
        // The character functions of the C library accept only values of unsigned char or EOF,
        // hence the inner cast.
        c = static_cast<char>(GetParam().letter(static_cast<unsigned char>(c)));
    }
    const std::string path = write(replaceLine(text, "packet_key", "packet_key = 0x" + digits));
    std::string error;
    std::optional<DeploymentSettings> s = DeploymentSettings::load(path, error);
    ASSERT_TRUE(s) << error;
    static std::string seen;
    seen.clear();
    eng::setLogObserver([](const char* line) { seen += line; });
    // The parsed number no longer knows how the file spelled it, so one line prints it in both
    // cases.
    eng::log("key %08X and %08x", s->cipher.packetKey, s->cipher.packetKey);
    EXPECT_NE(seen.find("key *** and ***"), std::string::npos) << seen;
}

// The lambdas have no captures and so convert to the plain function pointer in the row. The last
// argument turns the row's name into the test name, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Spellings, PacketKeySpellingTest,
                         ::testing::Values(KeySpelling{"Lower", [](int c) { return std::tolower(c); }},
                                           KeySpelling{"Upper", [](int c) { return std::toupper(c); }}),
                         [](const auto& row) { return std::string(row.param.name); });

struct Refusal {
    const char* name;
    // Takes the full text of the development file and returns it with one thing damaged.
    std::function<std::string(const std::string&)> edit;
    // Written as section.key, the form the error message must contain.
    const char* field;
    const char* what;
};

void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.name;
}

class DeploymentRefusalTest : public DeploymentFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DeploymentRefusalTest, NamesTheFileAndTheField) {
    const Refusal& c = GetParam();
    const std::string path = write(c.edit(readFile(kDevFile)));
    static std::string logged;
    logged.clear();
    eng::setLogObserver([](const char* line) { logged += line; });
    std::string error;
    EXPECT_FALSE(DeploymentSettings::load(path, error));
    // The path is followed by a colon and a space, so a reader of the message can tell which file
    // was refused.
    EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    // The log must carry the same text that the caller gets, not just some message.
    EXPECT_NE(logged.find(error), std::string::npos) << "the refusal is logged";
}

// Overwrites one two-digit entry and leaves the length alone: entry 7 covers characters 14 and 15.
// The new text must have two characters, or the table would be refused for its length.
std::string withSendEntry(const std::string& text, int entry, const std::string& hex) {
    std::string table = tableLine(text, "send_table");
    table.replace(2 * entry, 2, hex);
    return replaceLine(text, "send_table", "send_table = " + table);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DeploymentRefusalTest,
    ::testing::Values(
        Refusal{"SendTableNotAPermutation",
                [](const std::string& file) {
                    // Entry 1 becomes a copy of entry 0, so one value appears twice and another is
                    // gone, while the digits and the length stay valid.
                    return withSendEntry(file, 1, tableLine(file, "send_table").substr(0, 2));
                },
                "cipher.send_table", "not a permutation"},
        Refusal{"ReceiveTableNotTheInverse",
                [](const std::string& file) {
                    std::string table = tableLine(file, "receive_table");
                    // Both digits of entries 0 and 1 change places. The table is still a
                    // permutation, so only the comparison with the send table can refuse it.
                    std::swap(table[0], table[2]);
                    std::swap(table[1], table[3]);
                    return replaceLine(file, "receive_table", "receive_table = " + table);
                },
                "cipher.receive_table", "not the inverse"},
        Refusal{"ShortTable",
                [](const std::string& file) {
                    // Dropping the first entry leaves 510 digits.
                    return replaceLine(file, "send_table",
                                       "send_table = " + tableLine(file, "send_table").substr(2));
                },
                "cipher.send_table", "512 hexadecimal digits"},
        Refusal{"NonHexTable", [](const std::string& file) { return withSendEntry(file, 7, "G1"); },
                "cipher.send_table", "hexadecimal"},
        Refusal{"MissingAddend", [](const std::string& file) { return replaceLine(file, "addend", ""); },
                "cipher.addend", "missing"},
        Refusal{"MissingSection",
                [](const std::string& file) {
                    // Both page lines go, and the error is expected to name landing. Lines that
                    // hold only a section header are kept by replaceLine.
                    return replaceLine(replaceLine(file, "landing", ""), "download", "");
                },
                "pages.landing", "missing"},
        Refusal{
            "ShortMultiplier",
            [](const std::string& file) { return replaceLine(file, "multiplier", "multiplier = 0x1234"); },
            "cipher.multiplier", "0x followed by 8"},
        Refusal{"DecimalKey",
                [](const std::string& file) {
                    return replaceLine(file, "packet_key", "packet_key = 1234567890");
                },
                "cipher.packet_key", "0x followed by 8"},
        Refusal{"PortTooLarge",
                [](const std::string& file) { return replaceLine(file, "port", "port = 70000"); },
                "logon_server.port", "1 to 65535"},
        Refusal{"PortNotANumber",
                [](const std::string& file) { return replaceLine(file, "port", "port = 86a"); },
                "logon_server.port", "decimal"},
        Refusal{"LowerCaseValidation",
                [](const std::string& file) {
                    // The text has the full 32 characters, so the letter case is what gets refused
                    // and not the length.
                    return replaceLine(file, "validation", "validation = 5b54dd664b2ab96973275a2d972a4c2a");
                },
                "cipher.validation", "upper-case"},
        Refusal{"EmptyAddress",
                [](const std::string& file) { return replaceLine(file, "api_base", "api_base ="); },
                "wechat.api_base", "empty"},
        Refusal{"MissingAppSecret",
                [](const std::string& file) { return replaceLine(file, "app_secret", ""); },
                "wechat.app_secret", "missing"},
        Refusal{"AppIdWithColon",
                [](const std::string& file) { return replaceLine(file, "app_id", "app_id = wx:1"); },
                "wechat.app_id", "must not contain ':'"},
        Refusal{
            "AppSecretWithColon",
            [](const std::string& file) { return replaceLine(file, "app_secret", "app_secret = se:cret"); },
            "wechat.app_secret", "must not contain ':'"},
        Refusal{"KeySetTwice",
                [](const std::string& file) { return file + "\n[cipher]\naddend = 0x00000001\n"; },
                "cipher.addend", "set twice"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeploymentFile, AFileThatCannotBeReadIsNamed) {
    // An absent file fails on opening. A folder can be opened on Linux and fails only on reading,
    // and both must end in the same message.
    for (const std::string& path : {(m_folder / "absent.ini").string(), m_folder.string()}) {
        std::string error;
        EXPECT_FALSE(DeploymentSettings::load(path, error));
        EXPECT_EQ(error, path + ": cannot be read");
    }
}

}  // namespace
