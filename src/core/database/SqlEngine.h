#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/database/SqlValue.h"

namespace odrik {

// The two database engines a trip database can live on: a file of the embedded engine, or a server
// shared by every PC of a fleet.
enum class SqlEngineKind { SQLite, PostgreSQL };

// The current row of a running statement, read by column index with the engine's own typed calls.
// NULL reads as 0 and as no text.
class SqlCursor {
public:
    virtual ~SqlCursor() = default;
    virtual int ColumnCount() const = 0;
    virtual const char* ColumnName(int column) const = 0;
    [[nodiscard]] virtual bool IsNull(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    // Null for NULL; valid until the next row.
    virtual const char* Text(int column) const = 0;
};

// A table as a database holds it.
struct StoredTable {
    std::string name;
    std::string createSql;             // its CREATE statement, where the engine keeps one
    std::vector<std::string> columns;  // in order
};

// What a database holds, as far as telling whose it is goes.
struct StoredSchema {
    std::vector<StoredTable> tables;
    bool anyObject = false;  // any table, view, index or trigger at all
};

// Rows appended in bulk, each made only when it is written: `fill` writes the values of row `index`,
// one per column, into `fields`. Texts it views must live until the next call.
struct RowSource {
    size_t count = 0;
    std::function<void(size_t index, SqlField* fields)> fill;
};

// One connection to one database, and the only place that knows how its engine differs from the
// other one: placeholders, identity columns, row order, bulk loading, locks and catalogue tables.
// The statements handed in are written once for both engines, with `?` placeholders. Every failure
// leaves its text in LastError(); nothing here reports.
class SqlEngine {
public:
    virtual ~SqlEngine() = default;
    virtual SqlEngineKind Kind() const = 0;
    // Where the trips are, for people: a file's path or "server host/dbname". Never a password.
    virtual std::string Where() const = 0;
    virtual std::string LastError() const = 0;
    // False when the connection is gone (the server went away or restarted): a new engine takes its place.
    [[nodiscard]] virtual bool Connected() const = 0;

    // Runs one statement, handing each result row to `onRow` (when given).
    [[nodiscard]] virtual bool Run(std::string_view sql, const std::vector<SqlValue>& params,
                                   const std::function<void(const SqlCursor&)>& onRow) = 0;
    // The rows the last statement inserted, updated or deleted.
    virtual int64_t ChangedRows() const = 0;
    // Runs several statements without parameters, as they stand.
    [[nodiscard]] virtual bool RunScript(const std::string& sql) = 0;

    // A write transaction. On the embedded engine it takes the file's write lock at once, so that
    // what it reads stays true until it commits.
    [[nodiscard]] virtual bool Begin() = 0;
    [[nodiscard]] virtual bool Commit() = 0;
    virtual void Rollback() = 0;

    // Appends rows to `table` (the columns in order) inside the running transaction: the fastest
    // way each engine has to load many rows.
    [[nodiscard]] virtual bool AppendRows(const char* table, const std::vector<const char*>& columns,
                                          const RowSource& rows) = 0;

    // Inside a transaction: waits until no other connection holds the same key, until the
    // transaction ends. Keeps two programs from storing one trip at once.
    [[nodiscard]] virtual bool LockKey(int64_t key) = 0;

    // Held around a schema check and upgrade, so that programs starting together upgrade once. On a
    // server it is a session lock: the server lets go of it when a killed program's connection drops.
    [[nodiscard]] virtual bool LockSchema() = 0;
    virtual void UnlockSchema() = 0;

    // The tables of this database (the connection's own schema on a server) with their columns,
    // read without writing anything.
    [[nodiscard]] virtual bool ReadSchema(StoredSchema& schema) = 0;

    // The server's product and version, or the embedded engine's.
    virtual std::string Version() = 0;
};

// Opens a file of the embedded engine; nothing (with `error`) on failure. Read-only, it never
// writes beside the file either: where its folder takes no shared-memory file, the file is read as
// one that nobody changes meanwhile.
std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, bool readOnly, std::string& error);
// Connects to a server by a libpq connection string; nothing (with `error`, naming the host) on failure.
std::unique_ptr<SqlEngine> OpenPostgresEngine(const std::string& connection, std::string& error);

}  // namespace odrik
