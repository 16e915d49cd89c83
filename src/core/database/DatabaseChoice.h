#pragma once
#include <optional>
#include <string>

#include "core/database/SqlEngine.h"

namespace odrik {

// Where the trip database is: a file of the embedded engine (its path), or a server (a libpq
// connection string: keywords or a postgresql:// URI).
struct DatabaseChoice {
    SqlEngineKind engine = SqlEngineKind::SQLite;
    std::string connection;
};

// True for what names a server rather than a file: a postgresql:// or postgres:// URI, or keywords
// holding host= or dbname=.
[[nodiscard]] bool NamesServer(const std::string& text);

// True when a connection string carries a password (a password= keyword, or one inside a URI).
[[nodiscard]] bool HoldsPassword(const std::string& connection);

// The trip database of this run: `option` (--database: a connection string or a file path) when
// given, else Odrik.ini's [Database] Engine= and Connection=, else the home folder's file. Nothing,
// with `error` saying why, for an unknown engine, a server without a connection string, or a
// connection string holding a password (never kept or used: ~/.pgpass holds it).
[[nodiscard]] std::optional<DatabaseChoice> ChooseDatabase(const std::string& engineSetting,
                                                           const std::string& connectionSetting,
                                                           const std::string& option, const std::string& homeFilePath,
                                                           std::string& error);

}  // namespace odrik
