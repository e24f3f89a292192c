/*
 * Loads stored rows out of an SQLite file, with one decoder, read_rows, behind every path. The
 * decoder runs on a connection the caller already has open; the other two entry points open their
 * own, pass it through read_checked and close it before returning. One of them deserializes a copy
 * of the file's bytes into a memory database, the other opens the file in place read-only. Both
 * hand over rows only after the integrity check and the full read have succeeded.
 */
#include "engine/data/store_read.hpp"

#include <cctype>
#include <fstream>
#include <limits>

#include "engine/data/store_sqlite.hpp"

namespace eng::store_detail {
namespace {

constexpr std::uintmax_t kMaxCopy = 256u << 20;  // a save is kilobytes; beyond this it is not worth a copy

// A checked read: a damaged file gives nothing rather than half its rows.
bool read_checked(sqlite3* db, Rows& out) {
    int rc = SQLITE_OK;
    if (first_column(db, "PRAGMA quick_check(1)", rc) != "ok" || rc != SQLITE_OK) return false;
    // A database without `prefs` is a good read of zero rows: the count is "0", rc is SQLITE_OK
    // and `out` stays as it was. A failed query also differs from "1", but its error in rc makes
    // this return false.
    if (first_column(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", rc) != "1") return rc == SQLITE_OK;
    Rows rows;
    int skipped = 0;
    if (read_rows(db, rows, skipped) != SQLITE_OK) return false;
    out = std::move(rows);
    return true;
}

// Percent-encodes the path so that a '?', '#' or '%' in it is not taken for URI syntax; a space,
// 0x20, becomes "%20". With immutable=1 SQLite takes no locks and ignores a -wal.
std::string file_uri(const std::filesystem::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

int read_rows(sqlite3* db, Rows& out, int& skipped) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Reset so the loop condition steps again, also after `continue`; the loop leaves with
        // SQLITE_DONE or the error that stopped it.
        rc = SQLITE_OK;
        auto* k = static_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(select, 0)));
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
        // A key already in `out` keeps its value. Rows added before an error stay too, which is
        // why read_checked passes a local map.
        out.try_emplace(std::move(key), std::move(value));
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Rows read_file_alone(const std::filesystem::path& path) {
    Rows rows;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size < 100 || size > kMaxCopy) return rows;
    // Must come from SQLite's allocator, because SQLITE_DESERIALIZE_FREEONCLOSE releases it with
    // sqlite3_free.
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(size));
    if (!bytes) return rows;
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes), std::streamsize(size))) {
        sqlite3_free(bytes);
        return rows;
    }
    // A copy in memory has no -wal; marked as a rollback-journal file, SQLite reads it as it stands.
    if (bytes[18] == 2 && bytes[19] == 2) bytes[18] = bytes[19] = 1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_free(bytes);
        sqlite3_close(db);
        return rows;
    }
    // Takes the bytes over, also when it fails.
    if (sqlite3_deserialize(db, "main", bytes, sqlite3_int64(size), sqlite3_int64(size),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
        read_checked(db, rows);
    sqlite3_close(db);
    return rows;
}

bool read_without_writing(const std::filesystem::path& path, Rows& out) {
    // Without a -wal there is nothing to replay, and an immutable read creates no side files.
    std::error_code ec;
    auto wal = std::filesystem::file_size(path.string() + "-wal", ec);
    bool has_wal = !ec && wal > 0;
    // First pass: a plain read-only open that includes the -wal, skipped when that is absent or
    // empty. Second pass: the immutable open of the main file alone. A failed first pass leaves
    // `out` untouched, so the second starts clean.
    for (bool immutable : {false, true}) {
        if (!immutable && !has_wal) continue;
        sqlite3* db = nullptr;
        std::string name = immutable ? file_uri(path) : path.string();
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && read_checked(db, out);
        sqlite3_close(db);
        if (ok) return true;
    }
    return false;
}

}  // namespace eng::store_detail
