#pragma once
// The game's persistent key-value store. Reads come from memory; every write
// goes straight to SQLite (WAL, no fsync) so a crash of the process loses
// nothing, and a background flusher checkpoints with fsync shortly after so a
// power cut loses at most the last `durable_interval_s` of writes.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using StoredValue = std::variant<int32_t, float, std::string>;

class Store {
public:
    struct Options {
        std::filesystem::path dir;  // created if missing; empty keeps the store in memory only
        std::string file_name = "prefs.db";
        int max_page_count = 0;           // > 0 caps the database size (lets a test simulate a full disk)
        double durable_interval_s = 0.5;  // how soon after a write it is safe against power loss;
                                          // 0 fsyncs after every write, which makes heavy writers stall
        double retry_interval_s = 1.0;    // how often a failing database is tried again
    };

    explicit Store(Options options);
    ~Store();  // makes everything durable and closes
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t get_int(std::string_view key, int32_t fallback) const;
    int32_t get_int(std::string_view key) const;  // 0 when absent
    float get_float(std::string_view key, float fallback) const;
    float get_float(std::string_view key) const;  // 0 when absent
    std::string get_string(std::string_view key, std::string_view fallback) const;
    std::string get_string(std::string_view key) const;  // "" when absent
    bool has_key(std::string_view key) const;

    void set_int(std::string_view key, int32_t v);
    void set_float(std::string_view key, float v);
    void set_string(std::string_view key, std::string_view v);

    std::map<std::string, StoredValue, std::less<>> all() const;  // for a dump

    // Scene changes and quit: writes what is pending and waits for the fsync.
    // Returns false when something could not be made durable (already logged).
    bool make_durable();
    // Once per frame: cheap; retries failed writes at most every retry_interval_s.
    void poll();

    const std::filesystem::path& path() const;
    bool is_open() const { return db_ != nullptr; }                // a database file is in use
    std::size_t pending_count() const { return pending_.size(); }  // values only in memory

    static Store* current();  // the store of this run of the application (set by the engine)
    static void set_current(Store* store);

private:
    class Flusher;
    using Clock = std::chrono::steady_clock;

    void open_or_recover();
    int try_open(std::string& why);
    int open_checked(std::string& why, bool existed);
    void take_file_rows(std::map<std::string, StoredValue, std::less<>>& rows);
    bool move_aside(std::string& moved_to);
    void close_db(bool finish);
    void write(std::string_view key, StoredValue value);
    int store_row(const std::string& key, const StoredValue& value);
    bool retry_pending();
    void on_write_failed(int rc);

    Options options_;
    std::filesystem::path path_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;               // keys whose latest value is not in the database yet
    std::map<std::string, StoredValue, std::less<>> salvage_;  // what a refused file could still give
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<Flusher> flusher_;
    bool persistent_ = false;      // false for the in-memory store
    bool failure_logged_ = false;  // one line per episode of failing writes
    bool new_file_ = false;        // the folder entry still needs an fsync
    bool had_sidecar_[2] = {};     // -wal, -shm were there before we opened the file
    Clock::time_point next_retry_{};
};

}  // namespace eng
