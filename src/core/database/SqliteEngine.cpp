#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/NumberText.h"
#include "core/database/SqlEngine.h"

namespace odrik {

namespace {

// Another run storing into the same file takes the write lock trip after trip, and a waiter rarely
// finds it free between two: it gets it, in practice, once the other run's save is done. The
// time-out covers a whole save of a long download, not just one trip.
constexpr int kBusyTimeoutMs = 30000;

class SqliteCursor final : public SqlCursor {
public:
    explicit SqliteCursor(sqlite3_stmt* statement) : statement_(statement) {}
    int ColumnCount() const override { return sqlite3_column_count(statement_); }
    const char* ColumnName(int column) const override { return sqlite3_column_name(statement_, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    // A number kept as text reads as its leading digits, as it always has.
    int64_t Int(int column) const override {
        switch (sqlite3_column_type(statement_, column)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: return sqlite3_column_int64(statement_, column);
            case SQLITE_NULL: return 0;
            default: return ParseLeadingInt(Text(column));
        }
    }
    double Real(int column) const override {
        switch (sqlite3_column_type(statement_, column)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
            case SQLITE_NULL: return 0.0;
            default: return ParseLeadingDouble(Text(column));
        }
    }
    const char* Text(int column) const override {
        return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    }

private:
    sqlite3_stmt* statement_;
};

class SqliteEngine final : public SqlEngine {
public:
    SqliteEngine(sqlite3* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~SqliteEngine() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close_v2(handle_);
    }
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    SqlEngineKind Kind() const override { return SqlEngineKind::SQLite; }
    std::string Where() const override { return path_; }
    std::string LastError() const override { return error_; }
    bool Connected() const override { return true; }

    bool Run(std::string_view sql, const std::vector<SqlValue>& params,
             const std::function<void(const SqlCursor&)>& onRow) override {
        sqlite3_stmt* statement = Prepare(sql);
        if (!statement || !Bind(statement, params)) return false;
        const SqliteCursor cursor(statement);
        int rc = sqlite3_step(statement);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
            if (onRow) onRow(cursor);
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok) Fail();
        sqlite3_reset(statement);
        return ok;
    }

    int64_t ChangedRows() const override { return sqlite3_changes64(handle_); }

    bool RunScript(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
        error_ = error ? error : sqlite3_errmsg(handle_);
        sqlite3_free(error);
        return false;
    }

    bool Begin() override { return RunScript("BEGIN IMMEDIATE"); }
    bool Commit() override { return RunScript("COMMIT"); }
    void Rollback() override {
        if (!sqlite3_get_autocommit(handle_)) {
            const std::string kept = error_;  // the failure that led here is the one to tell
            // A rollback that fails too leaves nothing to undo and nothing new to tell.
            static_cast<void>(RunScript("ROLLBACK"));
            error_ = kept;
        }
    }

    // One prepared insert for all the rows, every column bound for every row (so no binding is
    // cleared in between), the texts bound where they lie: they live until the row is written.
    bool AppendRows(const char* table, const std::vector<const char*>& columns, const RowSource& rows) override {
        if (rows.count == 0) return true;
        std::string sql = std::string("INSERT INTO ") + table + " (";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + std::string(columns[i]);
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        sqlite3_stmt* statement = Prepare(sql);
        if (!statement) return false;
        std::vector<SqlField> fields(columns.size());
        for (size_t row = 0; row < rows.count; ++row) {
            rows.fill(row, fields.data());
            for (size_t i = 0; i < fields.size(); ++i) {
                if (!BindField(statement, static_cast<int>(i) + 1, fields[i], SQLITE_STATIC)) {
                    sqlite3_reset(statement);
                    return false;
                }
            }
            const bool written = sqlite3_step(statement) == SQLITE_DONE || Fail();
            sqlite3_reset(statement);
            if (!written) return false;
        }
        return true;
    }

    // The write lock of BEGIN IMMEDIATE already keeps every other writer out.
    bool LockKey(int64_t /*key*/) override { return true; }
    bool LockSchema() override { return true; }
    void UnlockSchema() override {}

    bool ReadSchema(StoredSchema& schema) override {
        const bool listed =
            Run("SELECT type, name, coalesce(sql, '') FROM sqlite_master", {}, [&](const SqlCursor& row) {
                schema.anyObject = true;
                const std::string name = row.Text(1);
                if (std::string_view(row.Text(0)) == "table" && !name.starts_with("sqlite_")) {
                    schema.tables.push_back({name, row.Text(2), {}});
                }
            });
        if (!listed) return false;
        for (StoredTable& table : schema.tables) {
            if (!Run("SELECT name FROM pragma_table_info(?)", {table.name},
                     [&](const SqlCursor& row) { table.columns.emplace_back(row.Text(0)); })) {
                return false;
            }
        }
        return true;
    }

    std::string Version() override { return std::string("SQLite ") + sqlite3_libversion(); }

private:
    bool Fail() {
        error_ = sqlite3_errmsg(handle_);
        return false;
    }

    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, key.c_str(), static_cast<int>(key.size()), &statement, nullptr) != SQLITE_OK) {
            Fail();
            sqlite3_finalize(statement);
            return nullptr;
        }
        statements_.emplace(std::move(key), statement);
        return statement;
    }

    bool Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
        for (size_t i = 0; i < params.size(); ++i) {
            if (!BindField(statement, static_cast<int>(i) + 1, AsField(params[i]), SQLITE_TRANSIENT)) return false;
        }
        return true;
    }

    bool BindField(sqlite3_stmt* statement, int index, const SqlField& field, sqlite3_destructor_type keep) {
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<int64_t>(&field)) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else if (const auto* real = std::get_if<double>(&field)) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto* text = std::get_if<std::string_view>(&field)) {
            // An empty text is a text, not NULL: a view of none may point nowhere.
            rc = sqlite3_bind_text(statement, index, text->empty() ? "" : text->data(), static_cast<int>(text->size()),
                                   keep);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        return rc == SQLITE_OK || Fail();
    }

    sqlite3* handle_;
    std::string path_;
    std::string error_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;  // prepared once, reused
};

// A file name as a URI, every byte but the plainest percent-encoded.
std::string ReadOnlyUri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    // A database in write-ahead mode needs its shared-memory file; where none can be made, the
    // file is read as one nobody changes meanwhile.
    std::error_code error;
    const bool sharedMemory = access(std::filesystem::absolute(path, error).parent_path().c_str(), W_OK) == 0 ||
                              std::filesystem::exists(path + "-shm", error);
    return uri + (sharedMemory ? "?mode=ro" : "?mode=ro&immutable=1");
}

}  // namespace

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, bool readOnly, std::string& error) {
    const int flags = (readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(readOnly ? ReadOnlyUri(path).c_str() : path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    return std::make_unique<SqliteEngine>(handle, path);
}

}  // namespace odrik
