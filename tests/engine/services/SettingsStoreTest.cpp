/*
 * Tests the settings store against real files in a temporary directory. Values are set, written by
 * a flush or by the destructor, and read back through a second store on the same path, so the
 * checks see what reached the disk. Other tests damage the file, lock it from a second connection
 * or kill a writing process, and then check what survives. The fixture also records the log, to
 * check for secrets and for the name of a file moved aside.
 */
#include "engine/services/SettingsStore.h"

#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using eng::SettingsStore;
using Bytes = SettingsStore::Bytes;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Names everything in the directory, so files that the database keeps next to the store are
    // seen too.
    std::vector<std::string> filesBeside() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempDir dir;
    // Built from dir, so it must be declared after it.
    std::string path = dir / "settings.db";
    LogLines log;
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReopen) {
    Bytes block{0, 1, 0xfe, 0xff};
    Bytes large(1 << 20);
    for (size_t i = 0; i < large.size(); ++i) {
        // The cast keeps the low byte: index 37 gives 259, stored as 3. As 7 is odd, the pattern
        // runs through all 256 byte values.
        large[i] = static_cast<unsigned char>(i * 7);
    }
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.isPersistent());
        store.setBool("on", true);
        store.setBool("off", false);
        store.setInt("UITAG", 6001);
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        store.setFloat("Sound", 0.3f);
        store.setDouble("pi", 3.141592653589793);
        // The smallest positive double, which is lost if the value is rounded on its way to disk.
        store.setDouble("tiny", std::numeric_limits<double>::denorm_min());
        store.setString("Accounts", "玩家 one");
        // The explicit length keeps the zero byte and what follows it; without it the string would
        // end at "a".
        store.setString("nul", std::string("a\0b", 3));
        store.setString("empty", "");
        store.setBytes("block", block);
        store.setBytes("large", large);
        store.setBytes("none", {});
        ASSERT_TRUE(store.flush());
    }
    // The first store went out of scope above, so these values come from the file.
    SettingsStore store(path);
    EXPECT_TRUE(store.getBool("on"));
    // The default is the opposite of the stored value, so falling back to it would show.
    EXPECT_FALSE(store.getBool("off", true));
    EXPECT_EQ(store.getInt("UITAG"), 6001);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getFloat("Sound"), 0.3f);
    EXPECT_EQ(store.getDouble("pi"), 3.141592653589793);
    EXPECT_EQ(store.getDouble("tiny"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(store.getString("Accounts"), "玩家 one");
    EXPECT_EQ(store.getString("nul"), std::string("a\0b", 3));
    // A non-empty default proves that a stored empty value differs from an absent key; the empty
    // byte block below is checked the same way.
    EXPECT_EQ(store.getString("empty", "fallback"), "");
    EXPECT_EQ(store.getBytes("block"), block);
    EXPECT_EQ(store.getBytes("large"), large);
    EXPECT_EQ(store.getBytes("none", {9}), Bytes{});
}

TEST_F(SettingsStoreTest, AbsentKeysGiveTheDefault) {
    SettingsStore store(path);
    EXPECT_TRUE(store.getBool("x", true));
    EXPECT_EQ(store.getInt("x", 6000), 6000);
    EXPECT_EQ(store.getFloat("Effect", 1.0f), 1.0f);
    EXPECT_EQ(store.getDouble("x", -2.5), -2.5);
    EXPECT_EQ(store.getString("access_token"), "");
    EXPECT_EQ(store.getBytes("x", {1, 2}), (Bytes{1, 2}));
}

TEST_F(SettingsStoreTest, ASetIsReadBackAtOnceAndTheLastSetWins) {
    SettingsStore store(path);
    store.setInt("Peiyin", 1);
    EXPECT_EQ(store.getInt("Peiyin"), 1);
    store.setInt("Peiyin", 0);
    store.setInt("Peiyin", 5);
    EXPECT_EQ(store.getInt("Peiyin"), 5);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.flush()) << "nothing pending";
    // A second store opens the path while the first is still open and sees the flushed value.
    EXPECT_EQ(SettingsStore(path).getInt("Peiyin"), 5);
}

TEST_F(SettingsStoreTest, UnflushedValuesAreWrittenByTheDestructor) {
    // The temporary store is destroyed at the end of this statement, so its value is written
    // before the next line opens the file.
    SettingsStore(path).setString("openid", "o-123");
    EXPECT_EQ(SettingsStore(path).getString("openid"), "o-123");
}

// A key last set as an int, read with each getter: only getInt sees it.
TEST_F(SettingsStoreTest, AKeyReadWithAnotherTypeGivesTheDefaultAndKeepsTheValue) {
    {
        SettingsStore store(path);
        store.setInt("k", 1);
        store.setString("s", "1");
    }
    SettingsStore store(path);
    EXPECT_FALSE(store.getBool("k", false));
    EXPECT_EQ(store.getFloat("k", 7.5f), 7.5f);
    EXPECT_EQ(store.getDouble("k", 7.5), 7.5);
    EXPECT_EQ(store.getString("k", "d"), "d");
    EXPECT_EQ(store.getBytes("k", {4}), Bytes{4});
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getBytes("s"), Bytes{}) << "strings and byte blocks are distinct types";
    EXPECT_EQ(store.getInt("k", -1), 1);

    // Setting the key as another type replaces the int, so getInt now falls back to its default.
    store.setFloat("k", 0.5f);
    EXPECT_EQ(store.getInt("k", -1), -1) << "the type follows the last set";
    EXPECT_EQ(store.getFloat("k"), 0.5f);
}

TEST_F(SettingsStoreTest, ValuesOfSecretKeysStayOutOfTheLog) {
    SettingsStore(path).setString("access_token", "tok-first-1");
    SettingsStore store(path);
    // The token is already in the file at this point, so marking the key has to cover the stored
    // value as well as the one set later.
    store.markSecretKey("access_token");
    eng::log("loaded %s", store.getString("access_token").c_str());
    store.setString("access_token", "tok-second-2");
    eng::log("refreshed %s", store.getString("access_token").c_str());
    store.setString("openid", "open-id-3");
    eng::log("openid %s", store.getString("openid").c_str());
    // Secrets are shared by the whole process. Clearing them here does not touch the lines already
    // recorded, which were masked as they were written.
    eng::clearSecrets();

    EXPECT_TRUE(log.contains("loaded ***"));
    EXPECT_TRUE(log.contains("refreshed ***"));
    EXPECT_TRUE(log.contains("openid open-id-3")) << "other keys are not secret";
}

TEST_F(SettingsStoreTest, TheFilesAreOwnerOnly) {
    {
        SettingsStore store(path);
        store.setInt("k", 1);
        ASSERT_TRUE(store.flush());
        // Looks while the store is still open, so files that exist only during use are checked as
        // well.
        for (const std::string& name : filesBeside()) {
            struct stat st {};
            ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600) << name;
        }
    }
    ::chmod(path.c_str(), 0644);
    SettingsStore again(path);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600) << "a loosened file is made owner-only again";
}

// One way to spoil the store: make leaves a bad file at the given path. It is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct BrokenCase {
    const char* name;
    void (*make)(const std::string& path);
};

class SettingsBrokenFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SettingsBrokenFileTest, IsMovedAsideAndAFreshStoreIsMade) {
    GetParam().make(path);
    // The bytes are read before a store opens the path, to compare with the file that is moved
    // aside.
    std::ifstream in(path, std::ios::binary);
    std::string original((std::istreambuf_iterator<char>(in)), {});
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.isPersistent());
        // The default comes back, so nothing was taken over from the broken file.
        EXPECT_EQ(store.getInt("k", 3), 3);
        store.setInt("k", 4);
    }
    EXPECT_EQ(SettingsStore(path).getInt("k"), 4);

    std::vector<std::string> aside;
    for (const std::string& name : filesBeside()) {
        // The prefix is 19 characters long, so the search for another dash starts right after it.
        // A name such as settings.db.broken-7-wal is skipped, which leaves the main file alone to
        // be counted.
        if (name.rfind("settings.db.broken-", 0) == 0 && name.find('-', 19) == std::string::npos) {
            aside.push_back(name);
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(dir / aside[0], std::ios::binary);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files in full.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), {}) == original) << "kept as it was";
    EXPECT_TRUE(log.contains(aside[0])) << "the log names where the file went";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsBrokenFileTest,
    ::testing::Values(
        BrokenCase{"Text",
                   [](const std::string& p) {
                       std::ofstream out(p);
                       // Writes 4600 bytes, well beyond the 100-byte header of an SQLite file, so
                       // it is the content that is wrong and not the length.
                       for (int i = 0; i < 200; ++i) {
                           out << "this is not a database\n";
                       }
                   }},
        BrokenCase{"ShortBinary",
                   [](const std::string& p) { std::ofstream(p, std::ios::binary) << "\x01\x02\x03"; }},
        BrokenCase{"TruncatedStore",
                   [](const std::string& p) {
                       {
                           // The inner scope closes the store before the file is cut.
                           SettingsStore store(p);
                           for (int i = 0; i < 2000; ++i) {
                               store.setString("key" + std::to_string(i), std::string(100, 'v'));
                           }
                       }
                       // The last close folded the journal into the file; cut it in half.
                       std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
                   }},
        BrokenCase{"AnotherSchema",
                   [](const std::string& p) {
                       // A valid database of the wrong shape.
                       sqlite3* db = nullptr;
                       sqlite3_open(p.c_str(), &db);
                       // The table has the name settings but a single column a, so a check for the
                       // name alone would not notice the difference.
                       sqlite3_exec(db, "CREATE TABLE settings (a); INSERT INTO settings VALUES (1);",
                                    nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

// A store that another process holds locked is in use, not broken: it is
// left where it is, and this run keeps its settings in memory.
TEST_F(SettingsStoreTest, AStoreLockedByAnotherConnectionIsNotMovedAside) {
    {
        SettingsStore store(path);
        store.setInt("k", 1);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // With a write-ahead journal, BEGIN EXCLUSIVE alone still lets others read; the exclusive
    // locking mode shuts readers out too.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.isPersistent());
        // This value stays in memory and is gone with the store, which is why the file still gives
        // 1 at the end.
        store.setInt("k", 2);
    }
    // The lock has to be released before the last check can open the file.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    for (const std::string& name : filesBeside()) {
        EXPECT_EQ(name.find("broken"), std::string::npos) << name;
    }
    EXPECT_EQ(SettingsStore(path).getInt("k"), 1);
}

// The child sets and flushes in a loop and reports each completed flush on a
// pipe; it is killed at an arbitrary point of the loop.
TEST_F(SettingsStoreTest, AKilledWriterLosesNothingItFlushed) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        SettingsStore store(path);
        for (int i = 0;; ++i) {
            store.setInt("n" + std::to_string(i), i);
            store.setString("s" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 'x'));
            // Flushes after i = 4, 9, 14 and so on. The number goes to the pipe only once the
            // flush has succeeded, so a reported i promises that keys 0 to i are on disk.
            if (i % 5 == 4 && store.flush()) {
                if (::write(fds[1], &i, sizeof i) != sizeof i) {
                    ::_exit(1);
                }
            }
        }
    }
    ::close(fds[1]);
    int last = -1;
    // Waits for 40 reports, so the kill comes no earlier than i = 199 and there is plenty to
    // check.
    for (int flushes = 0; flushes < 40; ++flushes) {
        ASSERT_EQ(::read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child died by a signal and did not leave through its own exit after a
    // failed write.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Takes the reports sent between the last read and the kill, so that last is the newest
    // promise. The loop ends because both write ends of the pipe are closed by now.
    for (int reported; ::read(fds[0], &reported, sizeof reported) == sizeof reported;) {
        last = reported;
    }
    ::close(fds[0]);

    SettingsStore store(path);
    ASSERT_TRUE(store.isPersistent());
    // Keys after last may or may not have been written, so they are not checked. The defaults -1
    // and "?" differ from every expected value, so a lost key cannot pass.
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(store.getInt("n" + std::to_string(i), -1), i) << "key " << i << " of " << last;
        ASSERT_EQ(store.getString("s" + std::to_string(i), "?"),
                  std::string(static_cast<size_t>(i % 300), 'x'));
    }
    for (const std::string& name : filesBeside()) {
        EXPECT_EQ(name.find("broken"), std::string::npos) << "the store was not thrown away";
    }
}

}  // namespace
