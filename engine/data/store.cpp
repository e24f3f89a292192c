#include "engine/data/store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/data/store_flusher.hpp"
#include "engine/data/store_read.hpp"
#include "engine/data/store_sqlite.hpp"

namespace eng {
namespace fs = std::filesystem;
using namespace store_detail;
namespace {

Store* g_current = nullptr;
constexpr const char* kSidecars[2] = {"-wal", "-shm"};

// Only these mean the file itself is bad; anything else (permissions, I/O, a
// full disk) may pass, and must never cost the player their save.
bool is_bad_file(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
        case SQLITE_RANGE: return true;
        default: return false;
    }
}

// SQLite reports some damaged files (a garbled schema, a record claiming a huge size) as
// out of memory. When memory is plainly there, it is the file.
int file_error(int rc) {
    if ((rc & 0xff) != SQLITE_NOMEM) return rc;
    void* probe = sqlite3_malloc64(16u << 20);
    sqlite3_free(probe);
    return probe ? SQLITE_CORRUPT : rc;
}

// Runs a one-row pragma and returns its first column ("" on error, rc set).
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Bitwise for floats, so -0.0 replaces 0.0 and NaN is not rewritten every call.
bool same_value(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

template <class T>
T lookup(const std::map<std::string, StoredValue, std::less<>>& values, std::string_view key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    auto* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}

}  // namespace

Store::Store(Options options) : options_(std::move(options)) {
    persistent_ = !options_.dir.empty();
    if (!persistent_) return;
    path_ = options_.dir / options_.file_name;
    open_or_recover();
}

Store::~Store() {
    if (g_current == this) g_current = nullptr;
    if (!persistent_) return;
    if (!db_ || !pending_.empty()) retry_pending();
    close_db(true);
}

void Store::open_or_recover() {
    std::string why;
    int rc = try_open(why);
    if (rc != SQLITE_OK && is_bad_file(rc)) {
        // What the refused file still holds goes into the new one; values set this run win.
        auto salvage = std::move(salvage_);
        salvage_.clear();
        std::size_t kept = 0;
        for (auto& [key, value] : salvage) {
            if (!values_.try_emplace(key, std::move(value)).second) continue;
            pending_.insert(key);
            ++kept;
        }
        std::string moved_to;
        if (move_aside(moved_to)) {
            Log::warning(
                "store: " + path_.string() + " could not be read (" + why + "); moved it to " + moved_to +
                (kept > 0 ? " and kept " + std::to_string(kept) + " saved values" : " and starting from defaults"));
            rc = try_open(why);
            if (rc == SQLITE_OK && !pending_.empty()) {
                retry_pending();
                return;
            }
        } else {
            why += "; could not move it aside: " + moved_to;
        }
    }
    if (rc == SQLITE_OK) return;
    next_retry_ = Clock::now() + seconds(options_.retry_interval_s);
    if (failure_logged_) return;
    failure_logged_ = true;
    Log::error("store: cannot open " + path_.string() + " (" + why + "); playing on from memory and retrying");
}

// The file's rows become what reads see, except keys with a newer value waiting to be written.
void Store::take_file_rows(std::map<std::string, StoredValue, std::less<>>& rows) {
    for (auto& [key, value] : rows)
        if (!pending_.contains(key)) values_.insert_or_assign(key, std::move(value));
}

int Store::try_open(std::string& why) {
    salvage_.clear();
    std::error_code ec;
    fs::create_directories(options_.dir, ec);
    if (ec) {
        why = "cannot create its folder: " + ec.message();
        return SQLITE_CANTOPEN;
    }
    // A link to nothing would never open, and stay: it goes aside like a damaged file.
    auto link = fs::symlink_status(path_, ec);
    auto status = fs::status(path_, ec);
    if (fs::is_symlink(link) && !fs::exists(status)) {
        why = ec ? "a link that cannot be followed: " + ec.message() : "a link to a missing file";
        return SQLITE_NOTADB;
    }
    bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        why = "not a regular file";
        return SQLITE_NOTADB;
    }
    for (int i = 0; i < 2; ++i) had_sidecar_[i] = fs::exists(path_.string() + kSidecars[i], ec);
    // SQLite replays any -wal whose checksums hold, even one left by another database; what the
    // file holds on its own must still be there after the replay.
    if (existed && had_sidecar_[0] && fs::file_size(path_.string() + kSidecars[0], ec) > 0 && !ec)
        salvage_ = read_file_alone(path_);
    int rc = open_checked(why, existed);
    if (rc == SQLITE_OK) salvage_.clear();
    return rc;
}

int Store::open_checked(std::string& why, bool existed) {
    Rows own = salvage_;
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code, std::string text) {
        why = std::move(text);
        close_db(false);
        return code;
    };
    auto refuse = [&](int code) {
        int as = file_error(code);
        return fail(as, as == code ? describe(db_, code) : "damaged: reading it runs out of memory");
    };
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    // SQLite falls back to read-only without saying so. Play on with what the file holds and
    // reopen later, instead of failing every write.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        close_db(false);
        Rows rows;
        bool read = read_without_writing(path_, rows);
        // SQLite gives side files the database's mode: a read-only -shm left now would keep the
        // file read-only for us after the player makes it writable again.
        std::error_code ec;
        for (int i = 0; i < 2; ++i)
            if (!had_sidecar_[i]) fs::remove(path_.string() + kSidecars[i], ec);
        take_file_rows(rows);
        why = read ? "the file is read-only; its " + std::to_string(rows.size()) + " values are loaded"
                   : "the file is read-only and could not be read";
        return SQLITE_READONLY;
    }
    // Only another process could hold a lock we wait on (the flusher never blocks us), and
    // a retry against it must not cost a frame more than this.
    sqlite3_busy_timeout(db_, 10);

    std::string check = first_column(db_, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return refuse(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT, "damaged: " + check);

    // Read and check our table while we have only read: a file we refuse must stay as found.
    Rows found;
    int skipped = 0;
    bool has_table = first_column(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", rc) == "1";
    if (rc != SQLITE_OK) return refuse(rc);
    if (has_table && (rc = read_rows(db_, found, skipped)) != SQLITE_OK) return refuse(rc);
    std::size_t lost = 0;
    for (const auto& row : own) lost += found.contains(row.first) ? 0 : 1;
    if (lost > 0)
        return fail(SQLITE_CORRUPT, "its -wal is not its own: " + std::to_string(lost) + " of its " +
                                        std::to_string(own.size()) + " saved values would be lost");
    salvage_ = found;  // the rows as read, should the table's shape be refused below
    const char* upsert_sql =
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    if (has_table) {
        rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    }
    // A file whose header asks for a newer format opens and reads fine but refuses every write,
    // for good: the progress would never be saved again. A write rolled back before it reaches
    // the file tells.
    sqlite3_extended_result_codes(db_, 1);
    rc = exec(db_, "BEGIN IMMEDIATE; CREATE TABLE prefs_write_probe (x)");
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    sqlite3_extended_result_codes(db_, 0);
    if (rc == SQLITE_READONLY) return fail(SQLITE_FORMAT, "it is in a format this game can read but not write");

    std::string mode = first_column(db_, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    if (mode == "wal") {
        // A commit is one write() into the WAL: safe from a crash at once; the flusher does the fsyncs.
        exec(db_, "PRAGMA synchronous=OFF; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=1048576");
    } else {
        Log::warning("store: no WAL for " + path_.string() + "; every write will wait for the disk");
        exec(db_, "PRAGMA synchronous=FULL");
    }
    if (options_.max_page_count > 0)
        exec(db_, ("PRAGMA max_page_count=" + std::to_string(options_.max_page_count)).c_str());

    if (!has_table) {
        rc =
            exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    }
    if (skipped > 0) Log::warning("store: ignored " + std::to_string(skipped) + " malformed rows in " + path_.string());

    sqlite3* flush_db = nullptr;
    rc = sqlite3_open_v2(path_.c_str(), &flush_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = exec(flush_db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) {
        std::string text = describe(flush_db, rc);
        sqlite3_close(flush_db);
        return fail(rc, "flusher: " + text);
    }
    sqlite3_busy_timeout(flush_db, 1000);
    take_file_rows(found);
    new_file_ = !existed;
    flusher_ = std::make_unique<Flusher>(flush_db, seconds(options_.durable_interval_s), new_file_, options_.dir);
    return SQLITE_OK;
}

bool Store::move_aside(std::string& moved_to) {
    std::string base = path_.string() + ".corrupt-" + timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    // Side files that only our failed open created hold nothing of the player's.
    for (int i = 0; i < 2; ++i)
        if (!had_sidecar_[i]) fs::remove(path_.string() + kSidecars[i], ec);
    // -wal first: left behind, SQLite would replay it into the fresh file. Suffixes are kept so the
    // moved-aside trio still opens as one database.
    for (const char* suffix : {kSidecars[0], kSidecars[1], ""}) {
        fs::path from = path_.string() + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            moved_to = ec.message();
            return false;
        }
    }
    moved_to = aside;
    return true;
}

void Store::close_db(bool finish) {
    flusher_.reset();
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (!db_) return;
    if (finish) {
        // The flusher is gone: fsync and fold the WAL in ourselves, then the WAL file goes away.
        exec(db_, "PRAGMA synchronous=FULL");
        exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    } else {
        // A file that failed validation stays exactly as it was found.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close(db_);
    db_ = nullptr;
    if (finish && new_file_) fsync_dir(options_.dir);
}

void Store::write(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        if (same_value(it->second, value)) return;
        it->second = std::move(value);
    }
    if (!persistent_) return;
    if (db_ && pending_.empty()) {
        int rc = store_row(it->first, it->second);
        if (rc == SQLITE_OK) {
            flusher_->note_write();
            return;
        }
        pending_.insert(it->first);
        on_write_failed(rc);
        return;
    }
    pending_.insert(it->first);
    if (Clock::now() >= next_retry_) retry_pending();
}

int Store::store_row(const std::string& key, const StoredValue& value) {
    sqlite3_bind_text(upsert_, 1, key.c_str(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, int(value.index()));
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.c_str(), int(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Store::retry_pending() {
    next_retry_ = Clock::now() + seconds(options_.retry_interval_s);
    if (!db_) open_or_recover();
    if (!db_) return false;
    std::size_t count = pending_.size();
    if (count > 0) {
        // One transaction: one WAL append for everything held in memory.
        int rc = exec(db_, "BEGIN IMMEDIATE");
        for (auto key = pending_.begin(); rc == SQLITE_OK && key != pending_.end(); ++key)
            rc = store_row(*key, values_.find(*key)->second);
        if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
            on_write_failed(rc);
            return false;
        }
        pending_.clear();
        flusher_->note_write();
    }
    if (failure_logged_)
        Log::info("store: saving to " + path_.string() + " works again; wrote " + std::to_string(count) +
                  " held values");
    failure_logged_ = false;
    return true;
}

void Store::on_write_failed(int rc) {
    next_retry_ = Clock::now() + seconds(options_.retry_interval_s);
    if (failure_logged_) return;
    failure_logged_ = true;
    Log::error("store: could not save to " + path_.string() + " (" + describe(db_, rc) +
               "); playing on from memory and retrying");
}

bool Store::make_durable() {
    if (!persistent_) return true;
    if (!db_ || !pending_.empty()) retry_pending();
    if (!db_) return false;
    bool durable = flusher_->wait_durable(std::chrono::seconds(5));
    return durable && pending_.empty();
}

void Store::poll() {
    if (!persistent_ || (db_ && pending_.empty())) return;
    if (Clock::now() >= next_retry_) retry_pending();
}

int32_t Store::get_int(std::string_view key, int32_t fallback) const { return lookup(values_, key, fallback); }
int32_t Store::get_int(std::string_view key) const { return lookup<int32_t>(values_, key, 0); }
float Store::get_float(std::string_view key, float fallback) const { return lookup(values_, key, fallback); }
float Store::get_float(std::string_view key) const { return lookup(values_, key, 0.0f); }

std::string Store::get_string(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}
std::string Store::get_string(std::string_view key) const { return get_string(key, ""); }

bool Store::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::set_int(std::string_view key, int32_t v) { write(key, v); }
void Store::set_float(std::string_view key, float v) { write(key, v); }
void Store::set_string(std::string_view key, std::string_view v) { write(key, std::string(v)); }

std::map<std::string, StoredValue, std::less<>> Store::all() const { return values_; }
const fs::path& Store::path() const { return path_; }

Store* Store::current() { return g_current; }
void Store::set_current(Store* store) { g_current = store; }

}  // namespace eng
