#include "engine/data/store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/data/store_flusher.hpp"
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

// Runs a one-row pragma and returns its first column ("" on error, rc set).
std::string pragma_text(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (auto* t = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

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
        std::string moved_to;
        if (move_aside(moved_to)) {
            Log::warning("store: " + path_.string() + " could not be read (" + why + "); moved it to " + moved_to +
                         " and starting from defaults");
            rc = try_open(why);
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

int Store::try_open(std::string& why) {
    std::error_code ec;
    fs::create_directories(options_.dir, ec);
    if (ec) {
        why = "cannot create its folder: " + ec.message();
        return SQLITE_CANTOPEN;
    }
    auto status = fs::status(path_, ec);
    bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        why = "not a regular file";
        return SQLITE_NOTADB;
    }
    for (int i = 0; i < 2; ++i) had_sidecar_[i] = fs::exists(path_.string() + kSidecars[i], ec);
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code, std::string text) {
        why = std::move(text);
        close_db(false);
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    // SQLite falls back to read-only without saying so; reopen later instead of failing every write.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    // Only another process could hold a lock we wait on (the flusher never blocks us), and
    // a retry against it must not cost a frame more than this.
    sqlite3_busy_timeout(db_, 10);

    std::string check = pragma_text(db_, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "damaged: " + check);

    // Check our table's shape while we have only read: a file we refuse must stay as found.
    if (pragma_text(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", rc) == "1") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
    }
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));

    std::string mode = pragma_text(db_, "PRAGMA journal_mode=WAL", rc);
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

    rc = exec(
        db_,
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    int skipped = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(select, 0)),
                        size_t(sqlite3_column_bytes(select, 0)));
        int type = sqlite3_column_type(select, 2);
        int kind = sqlite3_column_int(select, 1);
        StoredValue value;
        if (kind == 0 && type == SQLITE_INTEGER) {
            value = int32_t(sqlite3_column_int64(select, 2));
        } else if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            value = float(sqlite3_column_double(select, 2));
        } else if (kind == 1 && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        } else if (kind == 2 && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            auto* p = static_cast<const char*>(sqlite3_column_blob(select, 2));
            value = std::string(p ? p : "", size_t(sqlite3_column_bytes(select, 2)));
        } else {
            ++skipped;
            continue;
        }
        values_.try_emplace(std::move(key), std::move(value));  // values set while it was unavailable win
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, describe(db_, rc));
    if (skipped > 0) Log::warning("store: ignored " + std::to_string(skipped) + " malformed rows in " + path_.string());

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));

    sqlite3* flush_db = nullptr;
    rc = sqlite3_open_v2(path_.c_str(), &flush_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = exec(flush_db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) {
        std::string text = describe(flush_db, rc);
        sqlite3_close(flush_db);
        return fail(rc, "flusher: " + text);
    }
    sqlite3_busy_timeout(flush_db, 1000);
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
