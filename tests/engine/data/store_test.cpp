/*
 * Exercises the key-value store against real SQLite files: one Store writes, and the values are
 * then read back from memory, from a reopened Store, or straight from the database file through
 * the fixture's helpers. The damage and outage tests first prepare a bad or unavailable save, open
 * a Store over it, and check the values, the files left behind and the number of log lines. Many
 * inner blocks exist to destroy a Store before its path is reopened, since closing folds the
 * write-ahead log into the file. The numbers given to options() are seconds: the checkpoint
 * interval, then the retry delay.
 */
#include "engine/data/store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/data/prefs.hpp"
#include "tests/engine/data/store_fixture.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace store_test;

TEST_F(StoreTest, ValuesSurviveReopenExactly) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // end after "a".
    const std::string with_nul("a\0b", 3);
    const std::string big(200'000, 'x');  // spans many overflow pages
    // The alternative each value holds picks the setter and getter below, so 0 goes through
    // set_int and -0.0f through set_float.
    const std::map<std::string, StoredValue, std::less<>> cases = {
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.zero", 0},
        {"float.negzero", -0.0f},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"float.denormal", denormal},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.third", 1.0f / 3.0f},
        {"string.empty", std::string()},
        {"string.nul", with_nul},
        {"string.utf8", std::string("Zürich — 東京 🏍")},
        {"string.big", big},
        {"", std::string("the empty key")},
        {with_nul, 42},
    };
    // Runs once on the live store and once after reopening. The fallbacks -7, -7.0f and "fallback"
    // match no expected value, so a lost key cannot pass by accident.
    auto check = [&](const Store& s, const char* when) {
        for (const auto& [key, want] : cases) {
            SCOPED_TRACE(std::string(when) + " key=" + key);
            if (auto* i = std::get_if<int32_t>(&want)) {
                EXPECT_EQ(s.get_int(key, -7), *i);
            } else if (auto* f = std::get_if<float>(&want)) {
                // Compares bit patterns because NaN never equals itself and -0.0 equals 0.0; a
                // plain float comparison would fail the first and miss a lost sign on the second.
                EXPECT_EQ(std::bit_cast<uint32_t>(s.get_float(key, -7.0f)), std::bit_cast<uint32_t>(*f));
            } else {
                EXPECT_EQ(s.get_string(key, "fallback"), std::get<std::string>(want));
            }
        }
        // An equal count rules out stray keys and keys merged with each other, which the lookups
        // alone would not show.
        EXPECT_EQ(s.all().size(), cases.size());
    };
    {
        Store s(options());
        s.set_float("float.negzero", 0.0f);  // overwritten below: -0.0 must not be taken for "unchanged"
        // Gives the key another type first, so the set_int in the loop has to replace a string and
        // not add a second entry.
        s.set_string("int.zero", "was a string first");
        for (const auto& [key, value] : cases) {
            if (auto* i = std::get_if<int32_t>(&value)) s.set_int(key, *i);
            if (auto* f = std::get_if<float>(&value)) s.set_float(key, *f);
            if (auto* str = std::get_if<std::string>(&value)) s.set_string(key, *str);
        }
        check(s, "same run");
    }
    // The first store was destroyed with its block, so everything checked from here on was loaded
    // from disk.
    Store reopened(options());
    check(reopened, "after reopen");
    EXPECT_EQ(reopened.pending_count(), 0u);
    EXPECT_FALSE(Log::contains("store:")) << "a clean run logs nothing";
}

TEST_F(StoreTest, TypedReadsOfAnotherTypeOrAbsentKeyGiveFallback) {
    Store s(options());
    s.set_int("laps", 3);
    s.set_float("volume", 0.5f);
    s.set_string("rider", "Kim");

    // Numbers are not converted between types: the int 3 under "laps" reads as the fallback 9.5,
    // not as 3.0.
    EXPECT_EQ(s.get_float("laps", 9.5f), 9.5f);
    EXPECT_EQ(s.get_string("laps", "none"), "none");
    EXPECT_EQ(s.get_int("volume", 11), 11);
    EXPECT_EQ(s.get_string("volume", "none"), "none");
    EXPECT_EQ(s.get_int("rider", 11), 11);
    EXPECT_EQ(s.get_float("rider", 9.5f), 9.5f);
    // A read with the wrong type must leave the key in place.
    EXPECT_TRUE(s.has_key("laps") && s.has_key("volume") && s.has_key("rider"));

    EXPECT_FALSE(s.has_key("missing"));
    EXPECT_EQ(s.get_int("missing"), 0);
    EXPECT_EQ(s.get_int("missing", -1), -1);
    EXPECT_EQ(s.get_float("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.get_string("missing", "dflt"), "dflt");

    // A key may change type; the newest write decides what reads see.
    s.set_float("laps", 4.5f);
    // The fallback -1 shows that the earlier int 3 is gone and not still readable beside the new
    // float.
    EXPECT_EQ(s.get_int("laps", -1), -1);
    EXPECT_EQ(s.get_float("laps", 0.0f), 4.5f);
}

TEST_F(StoreTest, WriteSurvivesSigkillRightAfterTheCall) {
    // The writes happen in a child process, so that it can be killed without ending the test run.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // After this pass nothing is checkpointed for an hour, so what follows lives only in the WAL.
        Store s(options(3600.0));
        s.set_int("warm", 1);
        // Exit code 3 lets the parent tell a failed setup from the intended kill, and _exit skips
        // destructors and the test framework's exit handlers.
        if (!s.make_durable()) _exit(3);
        for (int i = 0; i < 200; ++i) s.set_int("lap." + std::to_string(i), i);
        s.set_float("best", 61.25f);
        s.set_string("last.track", "harbour");
        // SIGKILL cannot be caught, so the Store destructor never runs and nothing gets a last
        // chance to flush.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left through _exit(3) has a status of normal exit and fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Read the file before any new Store opens it, because opening and closing one would fold the
    // WAL in and hide where the values were.
    auto in_file = rows_in_db_file(db_path());
    ASSERT_TRUE(in_file.contains("warm") && !in_file.contains("last.track")) << "the test must exercise the WAL path";

    Store s(options());
    for (int i = 0; i < 200; ++i) EXPECT_EQ(s.get_int("lap." + std::to_string(i), -1), i);
    EXPECT_EQ(s.get_float("best", 0.0f), 61.25f);
    EXPECT_EQ(s.get_string("last.track", ""), "harbour");
}

// Each way a write reaches the database file itself (not just the WAL).
TEST_F(StoreTest, WritesReachTheDatabaseFileWithoutAFlushCall) {
    {
        // A short interval of 0.05 s lets the background pass deliver the second write without any
        // explicit call.
        Store s(options(0.05));
        s.set_int("warm", 1);  // the first pass runs at once; the next write waits out the interval
        s.set_int("coins", 250);
        auto deadline = std::chrono::steady_clock::now() + 10s;
        // Polls for up to 10 s rather than sleeping a fixed time. A row that is not there yet
        // compares unequal to "250" and keeps the loop going.
        while (rows_in_db_file(db_path())["coins"] != "250" && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(rows_in_db_file(db_path())["coins"], "250") << "background checkpoint";

        s.set_int("coins", 300);
        EXPECT_TRUE(s.make_durable());
        EXPECT_EQ(rows_in_db_file(db_path())["coins"], "300") << "make_durable";
    }
    {
        Store s(options(3600.0));
        s.set_int("coins", 400);
        // Fifty writes to one key must leave just the newest value, 49, which the file holds as
        // the text "49.0".
        for (int i = 0; i < 50; ++i) s.set_float("odometer", float(i));
        EXPECT_TRUE(s.make_durable());
        auto rows = rows_in_db_file(db_path());
        EXPECT_EQ(rows["coins"], "400") << "make_durable with the interval far away";
        EXPECT_EQ(rows["odometer"], "49.0");
        // Left without make_durable and with an hour between background passes, so the destructor
        // has to carry it into the file.
        s.set_int("coins", 500);
    }
    EXPECT_EQ(rows_in_db_file(db_path())["coins"], "500") << "destructor";
    EXPECT_FALSE(fs::exists(db_path().string() + "-wal")) << "closing folds the WAL in";
}

TEST_F(StoreTest, WritesNeverFailWhileTheFlusherCheckpointsNonStop) {
    {
        Store s(options(0.0));  // a checkpoint after every write
        for (int i = 0; i < 3000; ++i) {
            // 3000 writes share 97 keys, so each key is overwritten about 30 times while
            // checkpoints run.
            s.set_int("k" + std::to_string(i % 97), i);
            s.poll();
            ASSERT_EQ(s.pending_count(), 0u) << "write " << i;
            // At 0, 500 and so on up to 2500, a forced checkpoint is mixed in with those of the
            // flusher.
            if (i % 500 == 0) {
                ASSERT_TRUE(s.make_durable());
            }
        }
    }
    EXPECT_FALSE(Log::contains("store:"));
    Store s(options());
    // The last 97 writes, 2903 to 2999, hit each key exactly once: they start at k90, wrap after
    // k96 and end at k89. Those are the values that must remain.
    for (int i = 3000 - 97; i < 3000; ++i) EXPECT_EQ(s.get_int("k" + std::to_string(i % 97), -1), i);
}

// A label for failure messages and a function that builds the bad save at the given path. The
// parent folder already exists when it is called, and nothing is at the path itself.
struct CorruptCase {
    const char* name;
    void (*make)(const fs::path& db);
};

void garbage(const fs::path& db) { write_bytes(db, std::string(10'000, '\x5a')); }
// The companion files are there to check that they move together with the database they belong to.
void garbage_with_wal(const fs::path& db) {
    garbage(db);
    write_bytes(db.string() + "-wal", "not a wal");
    write_bytes(db.string() + "-shm", "not a shm");
}
// The inner folder lets the test recognise the moved directory by its content.
void directory(const fs::path& db) { fs::create_directories(db / "inside"); }
// Builds a valid save to damage later. 300 values of 200 bytes make at least 60,000 bytes, so it
// spans many pages, and the Store is closed on return, so the file is complete before it is cut.
void real_db(const fs::path& db) {
    Store::Options o;
    o.dir = db.parent_path();
    Store s(o);
    for (int i = 0; i < 300; ++i) s.set_string("key" + std::to_string(i), std::string(200, 'v'));
}
// Leaves the SQLite header intact but drops later pages, so the damage is not visible from the
// first bytes.
void truncated_half(const fs::path& db) {
    real_db(db);
    fs::resize_file(db, fs::file_size(db) / 2);
}
// SQLite's file header is 100 bytes long, so 50 bytes cut it in the middle.
void truncated_header(const fs::path& db) {
    real_db(db);
    fs::resize_file(db, 50);
}
// A well-formed database whose prefs table lacks the columns the store needs: the file opens, but
// its contents are of no use.
void wrong_table(const fs::path& db) { sql(db, "CREATE TABLE prefs (something_else INTEGER)"); }
// Found by the fuzzer: a garbled schema that SQLite reports as out of memory.
void schema_out_of_memory(const fs::path& db) {
    fs::copy_file(fs::path(BIKERACE_SOURCE_DIR) / "tests/fixtures/store/schema_read_as_out_of_memory.db", db);
}

TEST_F(StoreTest, UnreadableStoreIsMovedAsideAndPlayGoesOn) {
    const CorruptCase cases[] = {
        {"garbage bytes", garbage},
        {"garbage with -wal and -shm", garbage_with_wal},
        {"directory", directory},
        {"truncated to half", truncated_half},
        {"truncated header", truncated_header},
        {"foreign prefs table", wrong_table},
        {"schema read as out of memory", schema_out_of_memory},
    };
    // Has to match the whole name, so "-wal" and "-shm" companions are not counted as further
    // copies.
    const std::regex aside_name(R"(prefs\.db\.corrupt-\d{8}-\d{6})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder; a copy set aside by an earlier case would break
        // the count of one below.
        fs::remove_all(dir_);
        fs::create_directories(db_path().parent_path());
        c.make(db_path());
        const bool is_dir = fs::is_directory(db_path());
        // Taken before the Store opens the path, as the reference for the copy set aside. A
        // directory has no bytes to compare.
        const std::string original = is_dir ? "" : read_bytes(db_path());
        const bool had_wal = fs::exists(db_path().string() + "-wal");
        // Must come after make(), because some cases run a Store of their own while building the
        // file.
        Log::clear();
        {
            Store s(options());
            EXPECT_TRUE(s.is_open());
            EXPECT_TRUE(s.all().empty()) << "starts from defaults";
            s.set_int("laps", 5);
            s.set_string("rider", "Ana");
            EXPECT_EQ(s.pending_count(), 0u);
        }
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(db_path().parent_path()))
            if (std::regex_match(e.path().filename().string(), aside_name)) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        if (is_dir) {
            EXPECT_TRUE(fs::exists(aside[0] / "inside"));
        } else {
            // Wrapped in EXPECT_TRUE so that a mismatch does not print the whole binary file.
            EXPECT_TRUE(read_bytes(aside[0]) == original) << "kept exactly as found";
        }
        // Companions must appear beside the copy when they existed before, and must not be
        // invented when they did not.
        EXPECT_EQ(fs::exists(aside[0].string() + "-wal"), had_wal);
        EXPECT_EQ(fs::exists(aside[0].string() + "-shm"), had_wal);
        EXPECT_EQ(log_count("could not be read"), 1u);
        EXPECT_EQ(log_count(aside[0].string()), 1u) << "the line says where it went";
        EXPECT_TRUE(Log::contains(db_path().string()));

        Store again(options());
        EXPECT_EQ(again.get_int("laps", 0), 5);
        EXPECT_EQ(again.get_string("rider", ""), "Ana");
        // The log was not cleared in between, so a count still at 1 means the second open added no
        // complaint.
        EXPECT_EQ(log_count("could not be read"), 1u) << "the fresh file is fine";
    }
}

// The name set aside carries a time in whole seconds, so two copies made within one second would
// collide unless the second gets a different name.
TEST_F(StoreTest, SecondCorruptionInTheSameSecondKeepsBothCopies) {
    fs::create_directories(db_path().parent_path());
    write_bytes(db_path(), "first junk");
    { Store s(options()); }
    // Overwrites the fresh database that the first Store left at the same path.
    write_bytes(db_path(), "second junk");
    { Store s(options()); }
    std::set<std::string> kept;
    for (const auto& e : fs::directory_iterator(db_path().parent_path()))
        if (e.path().filename().string().starts_with("prefs.db.corrupt-")) kept.insert(read_bytes(e.path()));
    // Compares contents, not names, so it holds whatever the second copy is called.
    EXPECT_EQ(kept, (std::set<std::string>{"first junk", "second junk"}));
}

TEST_F(StoreTest, FullDiskKeepsValuesInMemoryAndWritesThemOnceThereIsRoom) {
    {
        Store s(options());
        s.set_int("old", 1);
    }
    // Filler pages stand in for the rest of a full disk; dropping the table frees them.
    sql(db_path(),
        "CREATE TABLE filler (b BLOB); INSERT INTO filler VALUES (zeroblob(200000)); PRAGMA wal_checkpoint(TRUNCATE);");
    auto o = options(0.05, 3600.0);  // retry only when forced, to prove writes do not retry on their own
    // Caps the database at its present size in pages of 4096 bytes. The filler alone takes at
    // least 49 of them (200,000 / 4096 is about 48.8), so dropping it later leaves plenty of room.
    o.max_page_count = int(fs::file_size(db_path()) / 4096);
    int written = 0;
    {
        Store s(o);
        ASSERT_TRUE(s.is_open());
        // Writes until one stays pending. The limit of 1000 ends the loop if the cap has no
        // effect, and the next check then fails.
        while (s.pending_count() == 0 && written < 1000)
            s.set_string("ghost." + std::to_string(written++), std::string(3000, 'g'));
        ASSERT_GT(s.pending_count(), 0u) << "the cap never bit";
        for (int i = 0; i < 50; ++i) s.set_int("lap", i);
        s.set_float("volume", 0.25f);
        EXPECT_EQ(s.get_int("lap"), 49) << "reads come from memory";
        EXPECT_EQ(s.get_float("volume", 0.0f), 0.25f);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.make_durable()) << "each forces a retry that fails";
        EXPECT_EQ(log_count("could not save"), 1u) << "one line, not one per write or retry";

        // Freed pages stay inside the file for reuse, so the store can write again without growing
        // past its cap.
        sql(db_path(), "DROP TABLE filler");
        s.set_int("lap", 50);
        s.poll();
        EXPECT_GT(s.pending_count(), 0u) << "inside the backoff a write must not retry";
        EXPECT_TRUE(s.make_durable()) << "a scene change retries at once";
        EXPECT_EQ(s.pending_count(), 0u);
        EXPECT_EQ(log_count("works again"), 1u);
        // A write after the recovery must go straight through again, without another forced retry.
        s.set_int("after", 7);
        EXPECT_EQ(s.pending_count(), 0u);
    }
    Store reopened(options());
    EXPECT_EQ(reopened.get_int("old"), 1);
    EXPECT_EQ(reopened.get_int("lap"), 50);
    EXPECT_EQ(reopened.get_float("volume", 0.0f), 0.25f);
    EXPECT_EQ(reopened.get_int("after"), 7);
    // The last ghost is the write that first hit the cap, so it lived only in memory until the
    // retry.
    EXPECT_EQ(reopened.get_string("ghost." + std::to_string(written - 1), ""), std::string(3000, 'g'));
}

TEST_F(StoreTest, UnopenableSavePlaysFromMemoryAndCatchesUpOnPoll) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "file locked by another process" : "a file where the folder should be");
        fs::remove_all(dir_);
        sqlite3* blocker = nullptr;
        if (locked) {
            {
                Store s(options());
                s.set_int("old", 1);
                // Puts a value in the file that conflicts with the one set during the outage, to
                // see which wins.
                s.set_int("lap", -1);
            }
            ASSERT_EQ(sqlite3_open(db_path().c_str(), &blocker), SQLITE_OK);
            // The open exclusive transaction keeps the lock until this connection closes, so the
            // Store cannot read the file in the meantime.
            ASSERT_EQ(
                sqlite3_exec(blocker, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                SQLITE_OK);
        } else {
            fs::create_directories(dir_);
            // A regular file named "save" prevents a folder of that name from being created.
            write_bytes(dir_ / "save", "a file where the folder should be");
        }
        Log::clear();
        {
            Store s(options(0.05, 0.05));
            EXPECT_FALSE(s.is_open());
            for (int i = 0; i < 30; ++i) s.set_int("lap", i);
            s.set_string("rider", "Ana");
            EXPECT_EQ(s.get_int("lap"), 29);
            for (int i = 0; i < 5; ++i) {
                // 60 ms is longer than the 50 ms retry delay, so a new attempt is due at each
                // poll; all of them together may log one line.
                std::this_thread::sleep_for(60ms);
                s.poll();
            }
            EXPECT_EQ(log_count("cannot open"), 1u) << "one line for the whole outage";

            if (locked) {
                // Closing the connection ends its transaction and releases the lock.
                sqlite3_close(blocker);
            } else {
                EXPECT_TRUE(fs::is_regular_file(dir_ / "save")) << "not ours to move";
                fs::remove(dir_ / "save");
            }
            auto deadline = std::chrono::steady_clock::now() + 5s;
            while (s.pending_count() > 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(20ms);
                s.poll();
            }
            EXPECT_TRUE(s.is_open());
            EXPECT_EQ(s.pending_count(), 0u);
            EXPECT_EQ(log_count("works again"), 1u);
        }
        Store s(options());
        EXPECT_EQ(s.get_int("lap"), 29) << "values set during the outage win over the file's";
        EXPECT_EQ(s.get_string("rider", ""), "Ana");
        // Only the locked case had an earlier save; in the other, "old" was never written and
        // reads as 0.
        EXPECT_EQ(s.get_int("old"), locked ? 1 : 0) << "the file's other values join";
        EXPECT_FALSE(Log::contains("could not be read")) << "an unavailable save is not a corrupt one";
    }
}

TEST_F(StoreTest, ReadOnlySaveIsKeptAndCaughtUpLater) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions; the full-disk and unopenable cases cover this path";
    // Without write permission SQLite can read what is there but cannot change the file or, for
    // the folder, create its companions.
    const auto read_only = fs::perms::owner_read | fs::perms::owner_exec;
    struct Case {
        const char* name;
        bool folder;
    };
    for (const Case c : {Case{"read-only folder", true}, Case{"read-only file", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        {
            Store s(options());
            s.set_int("old", 1);
        }
        const fs::path locked = c.folder ? db_path().parent_path() : db_path();
        fs::permissions(locked, read_only);
        Log::clear();
        {
            Store s(options(0.05, 0.05));
            for (int i = 0; i < 20; ++i) s.set_int("lap", i);
            EXPECT_EQ(s.get_int("lap"), 19);
            EXPECT_GT(s.pending_count(), 0u);
            // Counts every store line, so twenty failed writes may produce just one message of any
            // kind.
            EXPECT_EQ(log_count("store:"), 1u);
            // Restoring access lets the store catch up, and lets the next round delete the folder.
            fs::permissions(locked, fs::perms::owner_all);
            auto deadline = std::chrono::steady_clock::now() + 5s;
            while (s.pending_count() > 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(20ms);
                s.poll();
            }
            EXPECT_EQ(s.pending_count(), 0u);
            EXPECT_EQ(s.get_int("old"), 1) << "the file's values join once it opens";
        }
        EXPECT_FALSE(Log::contains("could not be read")) << "a locked save is not a corrupt save";
        Store s(options());
        EXPECT_EQ(s.get_int("old"), 1);
        EXPECT_EQ(s.get_int("lap"), 19);
    }
}

TEST_F(StoreTest, PrefsUsesTheCurrentStoreElseMemory) {
    // Precondition: a store left current by other code would receive the early value and defeat
    // the test.
    ASSERT_EQ(Store::current(), nullptr);
    Prefs::set_int("prefs.test.early", 3);  // before the engine sets a store
    EXPECT_EQ(Prefs::get_int("prefs.test.early"), 3);
    {
        Store s(options());
        Store::set_current(&s);
        Prefs::set_float("prefs.test.volume", 0.75f);
        Prefs::set_string("prefs.test.rider", "Ana");
        EXPECT_EQ(s.get_float("prefs.test.volume", 0.0f), 0.75f);
        EXPECT_EQ(Prefs::get_string("prefs.test.rider"), "Ana");
        EXPECT_FALSE(Prefs::has_key("prefs.test.early")) << "the in-memory store is not the current one";
    }
    EXPECT_EQ(Store::current(), nullptr) << "a destroyed store must not stay current";
    EXPECT_EQ(Prefs::get_int("prefs.test.early"), 3);
    // The volume went to the store alone; it was not copied into the fallback memory.
    EXPECT_EQ(Prefs::get_float("prefs.test.volume", -1.0f), -1.0f);
    EXPECT_TRUE(fs::is_directory(dir_ / "save"));
    Store s(options());
    EXPECT_EQ(s.get_string("prefs.test.rider", ""), "Ana");
}

}  // namespace
}  // namespace eng
