// A save the store cannot use as it stands (a -wal that is not its own, a table
// it refuses, a file it may only read, a broken link) must never cost the
// player what the file still holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <vector>

#include "engine/data/store.hpp"
#include "tests/engine/data/store_fixture.hpp"

namespace eng {
namespace {

using namespace store_test;

class StoreRecoveryTest : public StoreTest {
protected:
    std::vector<fs::path> moved_aside() const {
        // regex_match needs the whole name to fit: eight digits, a dash, six digits and at most
        // one numeric suffix. A name ending in -wal does not fit, so a save moved together with
        // its -wal counts once.
        static const std::regex name(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(db_path().parent_path()))
            if (std::regex_match(e.path().filename().string(), name)) found.push_back(e.path());
        return found;
    }
    // The player's progress, written by an earlier run that closed cleanly.
    void write_progress() {
        // Closed by its destructor when the function returns, so callers start from a save no
        // Store has open.
        Store s(options());
        s.set_int("Level_Unlocked", 7);
        s.set_string("Bike", "Falcon");
        s.set_float("Volume", 0.25f);
    }
    // The defaults passed here differ from the saved values, so a value that was lost cannot pass
    // for one that was kept.
    void expect_progress(const Store& s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(s.get_int("Level_Unlocked", 0), 7);
        EXPECT_EQ(s.get_string("Bike", ""), "Falcon");
        EXPECT_EQ(s.get_float("Volume", 0.0f), 0.25f);
    }
};

// A -wal with some writes in it, left by a process that died before folding it
// in: `write` ends with the kill, while its connections are still open.
void leave_wal(const fs::path& db, void (*write)(const fs::path&)) {
    // A child process is killed because an ordinary close of the last connection folds the -wal
    // into the database and deletes it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        write(db);
        // Reached only if write returns without killing the process. The parent then sees an exit
        // instead of a signal and fails. _exit keeps the child from running the test program's own
        // shutdown.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    // Confirms the setup worked: without frames in the -wal, the callers would be testing an
    // ordinary save.
    ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u);
}

void another_program(const fs::path& db) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    // Automatic checkpoints are switched off so that the table and its row stay in the -wal until
    // the kill.
    sqlite3_exec(h,
                 "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                 "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);",
                 nullptr, nullptr, nullptr);
    raise(SIGKILL);
}

void another_save(const fs::path& db) {
    Store::Options o;
    o.dir = db.parent_path();
    // With an hour between durable passes, make_durable alone decides the split: Coins is written
    // before it and Bike after it.
    o.durable_interval_s = 3600.0;
    Store s(o);
    s.set_int("Coins", 1);
    s.make_durable();
    s.set_string("Bike", "Other");  // only in the -wal
    raise(SIGKILL);
}

TEST_F(StoreRecoveryTest, WalThatIsNotTheFilesOwnIsMovedAsideWithItAndTheProgressKept) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    for (const Case c : {Case{"another program's database", another_program}, Case{"another save", another_save}}) {
        SCOPED_TRACE(c.name);
        // The cases share dir_, so each begins by removing what the previous one left.
        fs::remove_all(dir_);
        write_progress();
        const fs::path other = dir_ / "other" / "prefs.db";
        fs::create_directories(other.parent_path());
        leave_wal(other, c.make);
        // Puts a -wal written for a different database beside the player's save, under the very
        // name SQLite looks for when opening it.
        fs::copy_file(other.string() + "-wal", db_path().string() + "-wal");
        const std::string original = read_bytes(db_path());
        Log::clear();
        {
            Store s(options());
            ASSERT_TRUE(s.is_open());
            expect_progress(s, "the run that finds the -wal");
            s.set_int("Coins", 40);
        }
        auto aside = moved_aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(read_bytes(aside[0]) == original) << "the file is kept as found";
        EXPECT_TRUE(fs::exists(aside[0].string() + "-wal")) << "and its -wal with it";
        EXPECT_EQ(log_count("could not be read"), 1u);
        EXPECT_EQ(log_count(aside[0].string()), 1u);

        // The next run must find an ordinary save: the progress, the Coins set after the rescue,
        // and no second complaint, so the count stays at 1.
        Store again(options());
        expect_progress(again, "next run");
        EXPECT_EQ(again.get_int("Coins", 0), 40);
        EXPECT_EQ(log_count("could not be read"), 1u);
    }
}

TEST_F(StoreRecoveryTest, WalOfTheSameFileIsStillReplayed) {
    write_progress();
    leave_wal(db_path(), [](const fs::path& db) {
        Store::Options o;
        o.dir = db.parent_path();
        o.durable_interval_s = 3600.0;
        Store s(o);
        // Bike and Coins are set after this call so that they are left in the -wal, which this
        // time lies beside the file it belongs to.
        s.make_durable();
        s.set_string("Bike", "Hornet");
        s.set_int("Coins", 9);
        raise(SIGKILL);
    });
    Log::clear();
    Store s(options());
    // write_progress saved "Falcon", so "Hornet" can come only from the replayed -wal, while level
    // 7 comes from the earlier run. Such a replay is routine: no file is moved and no store
    // message is logged.
    EXPECT_EQ(s.get_string("Bike", ""), "Hornet");
    EXPECT_EQ(s.get_int("Coins", 0), 9);
    EXPECT_EQ(s.get_int("Level_Unlocked", 0), 7);
    EXPECT_TRUE(moved_aside().empty());
    EXPECT_FALSE(Log::contains("store:"));
}

TEST_F(StoreRecoveryTest, RefusedStoreIsMovedAsideAndEveryReadableRowKept) {
    // The middle column is the kind of value: 0 goes with the int, 1 with the float and 2 with the
    // string that expect_progress reads back.
    const char* rows = "(\'Level_Unlocked\', 0, 7), (\'Bike\', 2, \'Falcon\'), (\'Volume\', 1, 0.25)";
    struct Case {
        const char* name;
        std::string schema;
    };
    // Both offer prefs with readable key, kind and value columns, yet neither can serve as the
    // store's table: the first has nothing to keep keys unique, and a plain view takes no inserts.
    const Case cases[] = {
        {"a table without a unique key",
         std::string("CREATE TABLE prefs (key TEXT, kind INTEGER, value); INSERT INTO prefs VALUES ") + rows},
        {"a view", std::string("CREATE TABLE saved (key TEXT, kind INTEGER, value); INSERT INTO saved VALUES ") + rows +
                       "; CREATE VIEW prefs AS SELECT key, kind, value FROM saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(db_path().parent_path());
        sql(db_path(), c.schema);
        Log::clear();
        {
            Store s(options());
            ASSERT_TRUE(s.is_open());
            expect_progress(s, "the run that refuses the file");
            s.set_int("Coins", 40);
        }
        ASSERT_EQ(moved_aside().size(), 1u);
        // One summary line for the three rows rescued. The message about defaults must be absent,
        // since nothing was lost.
        EXPECT_EQ(log_count("kept 3 saved values"), 1u);
        EXPECT_FALSE(Log::contains("starting from defaults"));

        Store again(options());
        expect_progress(again, "next run");
        EXPECT_EQ(again.get_int("Coins", 0), 40);
    }
}

// Found by the fuzzer: a header asking for a newer write format reads fine, but every
// write fails for good.
TEST_F(StoreRecoveryTest, SaveInAFormatItCannotWriteIsMovedAsideWithItsRows) {
    write_progress();
    {
        // Opened for reading and writing so the rest of the file survives; opening for output
        // alone would empty it.
        std::fstream f(db_path(), std::ios::in | std::ios::out | std::ios::binary);
        // Offset 18 of the SQLite header holds the write version, 1 for a rollback journal and 2
        // for WAL. A higher number leaves the database readable but not writable.
        f.seekp(18);
        f.put('\x03');
    }
    Log::clear();
    {
        Store s(options());
        ASSERT_TRUE(s.is_open());
        expect_progress(s, "the run that finds it");
        s.set_int("Coins", 40);
        // Nothing pending means Coins reached the replacement file and is not merely held in
        // memory.
        EXPECT_EQ(s.pending_count(), 0u);
    }
    ASSERT_EQ(moved_aside().size(), 1u);
    EXPECT_EQ(log_count("kept 3 saved values"), 1u);
    Store again(options());
    expect_progress(again, "next run");
    EXPECT_EQ(again.get_int("Coins", 0), 40);
}

// Run in a child: as root the child drops to an unprivileged user, for whom
// the root-owned save is readable only.
TEST_F(StoreRecoveryTest, ReadOnlySaveIsLoadedAndPlayedFromMemory) {
    for (bool folder_too : {false, true}) {
        SCOPED_TRACE(folder_too ? "read-only file and folder" : "read-only file");
        fs::remove_all(dir_);
        write_progress();
        const std::string original = read_bytes(db_path());
        const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        // A folder needs its execute bits to be entered, so the unprivileged child can still reach
        // the file inside.
        const auto traversable = read_only | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(dir_, traversable | fs::perms::owner_write);
        fs::permissions(db_path(), read_only);
        if (folder_too) fs::permissions(db_path().parent_path(), traversable);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Permission bits do not hold root back, so root has to be given up first. The group
            // is changed before the user, because after setuid the process may no longer change
            // it.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            // A gtest failure recorded in the child would not reach the parent, so the exit code
            // and stderr carry the result; codes 11 to 14 tell the checks apart.
            auto fail = [](int code, const char* what) {
                std::fprintf(stderr, "child: %s\n", what);
                _exit(code);
            };
            Store s(options(0.05, 0.05));
            if (s.get_int("Level_Unlocked", 0) != 7 || s.get_string("Bike", "") != "Falcon")
                fail(11, "the file's values were not loaded");
            if (s.is_open()) fail(12, "a read-only file cannot be written");
            // With the file closed to writing, the value must be served from memory and counted as
            // one pending write. The poll that follows must not report the save as damaged.
            s.set_int("Coins", 5);
            if (s.get_int("Coins", 0) != 5 || s.pending_count() != 1) fail(13, "the new value is not held");
            s.poll();
            if (Log::contains("could not be read")) fail(14, "a read-only save is not a damaged one");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        // Write access is handed back so that the next round's remove_all, or TearDown, can delete
        // the save.
        fs::permissions(db_path().parent_path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(db_path(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(read_bytes(db_path()) == original) << "the file is left as found";
        EXPECT_TRUE(moved_aside().empty());
    }
}

TEST_F(StoreRecoveryTest, BrokenLinkIsMovedAsideLikeADamagedFile) {
    struct Case {
        const char* name;
        const char* target;
    };
    // "gone/prefs.db" leads to a folder that does not exist. "prefs.db" is relative to the link's
    // own folder, so that link points at itself.
    for (const Case c : {Case{"dangling", "gone/prefs.db"}, Case{"looping", "prefs.db"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(db_path().parent_path());
        fs::create_symlink(c.target, db_path());
        Log::clear();
        {
            Store s(options());
            EXPECT_TRUE(s.is_open());
            s.set_int("Coins", 40);
            EXPECT_EQ(s.pending_count(), 0u);
        }
        auto aside = moved_aside();
        ASSERT_EQ(aside.size(), 1u);
        // symlink_status looks at the link itself; following it would fail, as neither target can
        // be reached.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(aside[0])));
        EXPECT_EQ(fs::read_symlink(aside[0]), c.target) << "the link itself is kept";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db_path())));
        EXPECT_EQ(log_count("could not be read"), 1u);
        Store again(options());
        EXPECT_EQ(again.get_int("Coins", 0), 40);
    }
}

TEST_F(StoreRecoveryTest, LinkToASaveKeepsWorking) {
    write_progress();
    const fs::path real = dir_ / "elsewhere.db";
    // The save now lives under another name, and the store's usual path is a link that does
    // resolve, unlike those in the test above.
    fs::rename(db_path(), real);
    fs::create_symlink(real, db_path());
    {
        Store s(options());
        expect_progress(s, "through the link");
        s.set_int("Coins", 3);
    }
    // The store must write through the link and leave it in place, not put a new file where it
    // stood.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(db_path())));
    // rows_in_db_file ignores any -wal, so finding "3" shows that Coins was in the linked file
    // itself once the Store had closed.
    EXPECT_EQ(rows_in_db_file(real)["Coins"], "3");
    EXPECT_TRUE(moved_aside().empty());
}

}  // namespace
}  // namespace eng
