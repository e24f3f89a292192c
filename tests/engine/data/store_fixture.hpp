/*
 * Opens SQLite connections of its own and reads raw bytes, so a test can compare what a Store
 * reports with what is on disk. StoreTest picks a random folder name and clears the log, but
 * creates nothing: the folder appears when a Store or the test makes it. options() defaults both
 * intervals to 0.05 s so that timed work comes due quickly, and log_count counts matching lines
 * since the last Log::clear().
 */
#pragma once
// What the store's tests share: a fresh save folder per test and ways to look
// at the files behind the store's back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/data/store.hpp"

namespace eng::store_test {

namespace fs = std::filesystem;

inline std::size_t log_count(std::string_view fragment) {
    const auto& lines = Log::lines();
    return std::size_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

// Returns void because the ASSERT macros need it. A failed one ends this helper, not the test that
// called it.
inline void sql(const fs::path& db_path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    // Waits up to 5 s for a lock another connection may hold on the file.
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &err);
    // Copied before sqlite3_free releases the buffer. The assert on rc comes last because it may
    // return early, past the close.
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Rows found in the main database file alone, as a power cut would leave it
// once the WAL's unsynced tail is gone.
inline std::map<std::string, std::string> rows_in_db_file(const fs::path& db_path) {
    fs::path copy = db_path.parent_path() / "db-file-only.copy";
    // A leftover -wal under the copy's name could be replayed into it and add rows the main file
    // does not hold.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    fs::copy_file(db_path, copy);
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // A file that will not open or has no prefs table gives an empty map, not a failure.
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // NULL for an SQL NULL, which is stored as empty text. Numbers were cast, so 3 comes
            // back as "3".
            auto* v = sqlite3_column_text(stmt, 1);
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                v ? reinterpret_cast<const char*>(v) : "";
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    return rows;
}

inline std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("bikerace-store-" + std::to_string(getpid()) + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner access to the folder again in case a test took it away. Errors go to ec,
        // so a folder that was never created does not throw.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    Store::Options options(double durable_s = 0.05, double retry_s = 0.05) const {
        Store::Options o;
        o.dir = dir_ / "save";
        o.durable_interval_s = durable_s;
        o.retry_interval_s = retry_s;
        return o;
    }
    fs::path db_path() const { return dir_ / "save" / "prefs.db"; }

    fs::path dir_;
};

}  // namespace eng::store_test
