// Engine services on their hot paths, each against its library driven
// directly in the same run: a 5 MB XML file through the SAX wrapper against
// expat's own callbacks, and 10,000 settings set, flushed once and read back
// through the settings store against a bare SQLite prepared statement.
#include "engine/services/SaxParser.h"
#include "engine/services/SettingsStore.h"
#include "support/Figures.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both settings benchmarks use this count, and settings_op_us divides by twice its value, one set
// and one get per key.
constexpr int kKeys = 10000;

// A scratch folder under /tmp, removed at exit.
const std::string& scratch() {
    static const struct Scratch {
        Scratch() {
            // mkdtemp replaces the X characters in place, so the template has to be a writable
            // array and not a pointer to a literal.
            char name[] = "/tmp/bench-services-XXXXXX";
            // The closing slash lets callers append a bare file name.
            dir = std::string(::mkdtemp(name)) + "/";
        }
        ~Scratch() {
            // Passing an error code picks the overload that reports failure through it, so a
            // failed removal does not throw out of a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
        std::string dir;
    } scratch;
    return scratch.dir;
}

// A script value file of about 5 MB: one element per value, a few attributes each.
const std::string& xmlFile() {
    // The lambda runs on the first call only, and later calls return the same path, so both
    // parsers read identical bytes.
    static const std::string path = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Values>\n";
        // The limit is 5,242,880 bytes, tested before each pair of elements, so the text ends
        // slightly above it.
        for (int i = 0; text.size() < (5u << 20); ++i) {
            // The &amp; and the numeric character references make the parser expand attribute
            // values instead of just passing the raw bytes on.
            text += "  <Int Key=\"Value" + std::to_string(i) + "\" Value=\"" + std::to_string(i * 7) +
                    "\"/>\n  <Str Key=\"Text" + std::to_string(i) + "\" Value=\"a &amp; b &#20013;&#25991; " +
                    std::to_string(i) + "\" Note=\"x\"/>\n";
        }
        text += "</Values>\n";
        std::string file = scratch() + "values.xml";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

// The work both parses do per element: count it and look at its key.
struct Tally {
    long elements = 0;
    size_t keyBytes = 0;
};

class TallyDelegate final : public eng::SaxDelegate {
public:
    void startElement(std::string_view, const eng::SaxAttributes& attributes) override {
        ++tally.elements;
        tally.keyBytes += attributes.get("Key").size();
    }
    Tally tally;
};

void BM_SaxWrapper(benchmark::State& state) {
    const std::string& file = xmlFile();
    for (auto _ : state) {
        // The delegate is declared before the parser that refers to it, so it is destroyed after
        // it. A new one per iteration starts the tally from zero.
        TallyDelegate delegate;
        eng::SaxParser parser(delegate);
        if (!parser.parseFile(file)) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(delegate.tally);
    }
}
BENCHMARK(BM_SaxWrapper)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

// Expat passes attributes as alternating names and values ended by a null pointer, hence the step
// of two. For <Int Key="Value7" Value="49"/> the first pair matches and adds 6 bytes. The root
// element has no attributes, so it is counted but adds no bytes.
void XMLCALL tallyStart(void* user, const XML_Char*, const XML_Char** attributes) {
    Tally& tally = *static_cast<Tally*>(user);
    ++tally.elements;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
        if (std::strcmp(a[0], "Key") == 0) {
            tally.keyBytes += std::strlen(a[1]);
            break;
        }
    }
}

void BM_ExpatDirect(benchmark::State& state) {
    const std::string& file = xmlFile();
    for (auto _ : state) {
        // Reading the file is part of the timed work, as it is in parseFile on the wrapper's side.
        std::FILE* in = std::fopen(file.c_str(), "rb");
        std::vector<char> bytes;
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        std::fclose(in);
        Tally tally;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &tally);
        XML_SetStartElementHandler(parser, tallyStart);
        // The final 1 marks this as the last piece of input, so a document left unclosed is
        // reported as an error.
        if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK) {
            state.SkipWithError("parse failed");
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(tally);
    }
}
BENCHMARK(BM_ExpatDirect)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

std::string keyOf(int i) {
    return "key" + std::to_string(i);
}

void removeStore(const std::string& path) {
    // SQLite's WAL mode keeps "-wal" and "-shm" files beside the database, and all three must go
    // for the next open to start empty. On the first iteration there is nothing to delete, and the
    // failed unlink is ignored.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ::unlink((path + suffix).c_str());
    }
}

// One iteration: a fresh store, 10,000 sets, one flush, 10,000 gets.
void BM_SettingsStore(benchmark::State& state) {
    const std::string path = scratch() + "store.db";
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        state.ResumeTiming();
        // The store lives inside the loop body, so its construction and destruction are timed
        // along with the sets and gets.
        eng::SettingsStore store(path);
        for (int i = 0; i < kKeys; ++i) {
            store.setInt(keyOf(i), i);
        }
        if (!store.flush()) {
            state.SkipWithError("the settings store did not flush");
            break;
        }
        long sum = 0;
        for (int i = 0; i < kKeys; ++i) {
            // With every key found the sum is 49,995,000; a missing key would contribute -1.
            sum += store.getInt(keyOf(i), -1);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SettingsStore)->Unit(benchmark::kMillisecond);

// The same through SQLite alone: the same file settings, one transaction of
// prepared upserts, then one prepared select per key.
void BM_SqliteDirect(benchmark::State& state) {
    const std::string path = scratch() + "bare.db";
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // With synchronous set to FULL in WAL mode, each commit syncs the log to disk, so the
        // number of transactions weighs heavily on the time.
        sqlite3_exec(
            db,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
            "value)",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* upsert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO settings (key, type, value) VALUES (?1, 1, ?2) ON CONFLICT (key) DO UPDATE "
            "SET type = excluded.type, value = excluded.value",
            -1, &upsert, nullptr);
        // One explicit transaction around the loop means one commit. Without it each upsert would
        // commit by itself, 10,000 times.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) {
            std::string key = keyOf(i);
            // SQLITE_STATIC tells SQLite not to copy the text, so key must stay alive and
            // unchanged until the step has run. It lives to the end of this loop pass.
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, i);
            sqlite3_step(upsert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select, nullptr);
        long sum = 0;
        for (int i = 0; i < kKeys; ++i) {
            std::string key = keyOf(i);
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            // A key that is not in the table yields no row and adds nothing to the sum.
            if (sqlite3_step(select) == SQLITE_ROW) {
                sum += sqlite3_column_int(select, 0);
            }
            sqlite3_reset(select);
        }
        // Both statements are finalized first, because sqlite3_close refuses to close a connection
        // that still has open ones.
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SqliteDirect)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    // The benchmark library adds the warm-up setting to the registered name, so this suffix has to
    // change together with MinWarmUpTime(0.5).
    double sax = results.nsPerIteration("BM_SaxWrapper/min_warmup_time:0.500");
    double expat = results.nsPerIteration("BM_ExpatDirect/min_warmup_time:0.500");
    if (sax > 0 && expat > 0) {
        bench::figure("xml_vs_expat", sax / expat, "ratio");
    }
    double store = results.nsPerIteration("BM_SettingsStore");
    double bare = results.nsPerIteration("BM_SqliteDirect");
    if (store > 0) {
        // An iteration of 40 ms is 40,000,000 ns; over 20,000 operations that is 2,000 ns, or 2 us
        // each. Opening, flushing and closing the store are spread over the operations as well.
        bench::figure("settings_op_us", store / (2.0 * kKeys) / 1000, "us");
    }
    if (store > 0 && bare > 0) {
        bench::figure("settings_vs_sqlite", store / bare, "ratio");
    }
});

}  // namespace
