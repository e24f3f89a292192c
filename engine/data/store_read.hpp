#pragma once
// Reading a save's rows without changing the file: the store's own load, and
// the second looks it takes when a file cannot be used as it stands.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/data/store.hpp"

namespace eng::store_detail {

using Rows = std::map<std::string, StoredValue, std::less<>>;

// Every well-formed row of the `prefs` table (or view) into `out`; rows of an
// unknown kind are counted in `skipped`. Returns SQLITE_OK or the error.
int read_rows(sqlite3* db, Rows& out, int& skipped);

// What the database file holds on its own, as if no -wal were beside it. Empty
// when the file cannot be read that way.
Rows read_file_alone(const std::filesystem::path& path);

// For a file we may not write: its rows with the -wal when SQLite can read that
// without writing, else the file's own. False when neither could be read.
bool read_without_writing(const std::filesystem::path& path, Rows& out);

}  // namespace eng::store_detail
