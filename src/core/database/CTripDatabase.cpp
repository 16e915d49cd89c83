#include "core/database/CTripDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/base/NumberText.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordKeys.h"
#include "core/database/Schema.h"

namespace odrik {

namespace {
constexpr const char* kCaption = "Database error: ";
constexpr int kBusyTimeoutMs = 30000;
constexpr int kMsgTripDatabaseReadOnly = 2105;
constexpr int kMsgReadOnlyNeedsSchema = 2106;
constexpr const char* kForeignDatabase = "This database is not an ODRIK trip database; it was left unchanged";

// An existing file that this user may not change, or whose folder (for the journal) is not
// writable, is used for reading only; a missing one is created.
bool MayWrite(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    return access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

// A file name as an SQLite URI, every byte but the plainest percent-encoded.
std::string FileUri(const std::string& path, bool immutable) {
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
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// The tables of an open database with their columns, and whether it holds anything at all.
struct StoredSchema {
    std::vector<StoredTable> tables;
    bool anyObject = false;
    bool read = false;
};

StoredSchema ReadStoredSchema(sqlite3* handle) {
    StoredSchema schema;
    sqlite3_stmt* statement = nullptr;
    int rc =
        sqlite3_prepare_v2(handle, "SELECT type, name, coalesce(sql, '') FROM sqlite_master", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        schema.anyObject = true;
        if (type == "table" && !name.starts_with("sqlite_")) {
            schema.tables.push_back({name, reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)), {}});
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return schema;
    for (StoredTable& table : schema.tables) {
        rc = sqlite3_prepare_v2(handle, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(statement, 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            table.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) return schema;
    }
    schema.read = true;
    return schema;
}
}  // namespace

// ---- RowReader -------------------------------------------------------------------------------

const char* RowReader::RawText(const char* column) const {
    const auto it = columns_.find(column);
    if (it == columns_.end()) return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, it->second));
}

int32_t RowReader::Int(const char* column) const {
    const char* text = RawText(column);
    return text ? static_cast<int32_t>(ParseLeadingInt(text)) : 0;
}

float RowReader::Real(const char* column) const {
    const char* text = RawText(column);
    return text ? static_cast<float>(ParseLeadingDouble(text)) : 0.0f;
}

std::string RowReader::Text(const char* column, size_t fieldWidth) const {
    const char* text = RawText(column);
    return text ? CutToWidth(text, fieldWidth) : std::string();
}

bool RowReader::IsNull(const char* column) const {
    const auto it = columns_.find(column);
    return it == columns_.end() || sqlite3_column_type(statement_, it->second) == SQLITE_NULL;
}

// ---- CTripDatabase ---------------------------------------------------------------------------

CTripDatabase::CTripDatabase(Reporter& reporter) : reporter_(reporter) {}

CTripDatabase::~CTripDatabase() { Close(); }

CTripDatabase::Hold::Hold(CTripDatabase& database) : database_(database) {
    database_.lock_.lock();
    ++database_.holdDepth_;
}

CTripDatabase::Hold::~Hold() {
    std::vector<std::string> errors;
    if (--database_.holdDepth_ == 0) errors.swap(database_.pendingErrors_);
    database_.lock_.unlock();
    for (const std::string& error : errors) database_.reporter_.ShowMessage(error, kCaption);
}

// Always under the lock; see Hold. Two files are open: the message says which one failed.
void CTripDatabase::ReportEngineError(const Connection& connection, const std::string& text) {
    pendingErrors_.push_back(connection.path.empty() ? text : text + ": " + connection.path);
}

void CTripDatabase::ReportEngineError(const Connection& connection) {
    ReportEngineError(connection, connection.handle ? sqlite3_errmsg(connection.handle) : "The database is not open.");
}

void CTripDatabase::CloseConnection(Connection& connection) {
    for (auto& [sql, statement] : connection.statements) sqlite3_finalize(statement);
    connection.statements.clear();
    if (connection.handle) sqlite3_close_v2(connection.handle);
    connection.handle = nullptr;
}

void CTripDatabase::Close() {
    const Hold hold(*this);
    CloseConnection(catalogue_);
    CloseConnection(trip_);
}

bool CTripDatabase::IsReadOnly() const {
    std::lock_guard guard(lock_);  // nothing to report
    return trip_.handle != nullptr && trip_.readOnly;
}

bool CTripDatabase::ConfirmWritable() {
    const Hold hold(*this);
    return TripWritable();
}

bool CTripDatabase::TripWritable() {
    if (!trip_.readOnly) return true;
    const std::string text = Msg(kMsgTripDatabaseReadOnly);
    // Said once however many statements of one call meet it.
    if (std::find(pendingErrors_.begin(), pendingErrors_.end(), text + ": " + trip_.path) == pendingErrors_.end()) {
        ReportEngineError(trip_, text);
    }
    return false;
}

bool CTripDatabase::IsOpen(DbConnection db) const {
    std::lock_guard guard(lock_);  // nothing to report
    return (db == DbConnection::Trip ? trip_ : catalogue_).handle != nullptr;
}

bool CTripDatabase::RunPlain(Connection& connection, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection.handle, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    connection.busy = (sqlite3_errcode(connection.handle) & 0xFF) == SQLITE_BUSY;
    ReportEngineError(connection, error ? error : sqlite3_errmsg(connection.handle));
    sqlite3_free(error);
    return false;
}

bool CTripDatabase::Open(Connection& connection, const std::string& path, bool readOnly) {
    const Hold hold(*this);
    CloseConnection(connection);
    connection.path = path;
    const bool trip = &connection == &trip_;
    // The trip database is read-only only when it has to be; the catalogue always is.
    const bool writable = trip && MayWrite(path);
    connection.readOnly = !writable;
    std::string name = path;
    int flags = SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (writable) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else if (trip) {
        std::error_code error;
        const bool journalCanBeMade = access(std::filesystem::absolute(path, error).parent_path().c_str(), W_OK) == 0;
        name = FileUri(path, !journalCanBeMade && !std::filesystem::exists(path + "-shm", error));
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    } else {
        flags |= SQLITE_OPEN_READONLY;
    }
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        ReportEngineError(connection, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return false;
    }
    // Another run storing into the same database takes the write lock trip after trip, and a waiter
    // rarely finds it free between two: it gets it, in practice, once the other run's save is done.
    // The time-out covers a whole save of a long download, not just one trip.
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    connection.handle = handle;
    // Reading the schema proves that the file is a database at all.
    if (readOnly) {
        const bool ready = RunPlain(connection, "SELECT count(*) FROM sqlite_master;");
        if (!ready) CloseConnection(connection);
        return ready;
    }
    // Another program opening the same new file at the same moment can hold it where SQLite does
    // not wait (while it turns the file to write-ahead mode): the schema is prepared again, within
    // the busy time-out, and only the last attempt's errors are told.
    const auto start = std::chrono::steady_clock::now();
    const size_t told = pendingErrors_.size();
    connection.busy = false;
    bool ready = PrepareTripSchema(connection, writable);
    while (!ready && connection.busy &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kBusyTimeoutMs)) {
        pendingErrors_.resize(told);
        connection.busy = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready = PrepareTripSchema(connection, writable);
    }
    if (!ready) CloseConnection(connection);
    return ready;
}

// Nothing is written before the file is known to be a trip database: the journal mode alone would
// change another program's file.
bool CTripDatabase::PrepareTripSchema(Connection& connection, bool writable) {
    const StoredSchema schema = ReadStoredSchema(connection.handle);
    if (!schema.read) {
        connection.busy = (sqlite3_errcode(connection.handle) & 0xFF) == SQLITE_BUSY;
        ReportEngineError(connection);
        return false;
    }
    if (!IsTripDatabaseSchema(schema.tables, schema.anyObject)) {
        ReportEngineError(connection, kForeignDatabase);
        return false;
    }
    std::vector<std::string> names;
    names.reserve(schema.tables.size());
    for (const StoredTable& table : schema.tables) names.push_back(table.name);
    // A read-only file is read as it is when it has every table: the columns added since only
    // matter to writes, which it refuses anyway.
    std::string upgrade;
    for (const StoredTable& table : schema.tables) {
        upgrade += SchemaUpgradeSql(table.name, table.createSql, writable);
    }
    if (!writable) {
        if (upgrade.empty() && HasEveryTripTable(names)) return true;
        ReportEngineError(connection, Msg(kMsgReadOnlyNeedsSchema));
        return false;
    }
    if (!RunPlain(connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) return false;
    if (!upgrade.empty() && !RunInTransaction(connection, upgrade)) return false;
    // Missing tables come all at once: another program creating the same new file at the same
    // moment must see either no table or every one, never a half-made schema that is no trip
    // database. A complete file takes no write lock here (another program may hold it a while).
    if (!HasEveryTripTable(names)) return RunInTransaction(connection, TripDatabaseSchemaSql());
    return RunPlain(connection, TripDatabaseSchemaSql().c_str());
}

bool CTripDatabase::RunInTransaction(Connection& connection, const std::string& sql) {
    if (RunPlain(connection, ("BEGIN IMMEDIATE;\n" + sql + "COMMIT;").c_str())) return true;
    if (!sqlite3_get_autocommit(connection.handle)) RunPlain(connection, "ROLLBACK");
    return false;
}

bool CTripDatabase::OpenCatalogueDatabase(const std::string& path) { return Open(catalogue_, path, true); }

bool CTripDatabase::OpenTripDatabase(const std::string& path) {
    if (!Open(trip_, path, false)) return false;
    // A read-only database is browsed as it is: uniting its records would be a write it refuses.
    if (IsReadOnly()) return true;
    // A database whose records could not be united stays usable; the failure was reported.
    UniteDuplicateRecords(*this);
    return true;
}

sqlite3_stmt* CTripDatabase::Prepare(Connection& connection, std::string_view sql) {
    if (!connection.handle) {
        ReportEngineError(connection);
        return nullptr;
    }
    std::string key(sql);
    if (auto it = connection.statements.find(key); it != connection.statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.handle, key.c_str(), static_cast<int>(key.size()), &statement, nullptr) !=
        SQLITE_OK) {
        ReportEngineError(connection);
        sqlite3_finalize(statement);
        return nullptr;
    }
    connection.statements.emplace(std::move(key), statement);
    return statement;
}

bool CTripDatabase::Bind(Connection& connection, sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else if (const auto* real = std::get_if<double>(&params[i])) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) {
            ReportEngineError(connection);
            return false;
        }
    }
    return true;
}

int CTripDatabase::ExecuteStatement(std::string_view sql, const std::vector<SqlValue>& params) {
    const Hold hold(*this);
    if (trip_.handle && !TripWritable()) {
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return 0;
    }
    sqlite3_stmt* statement = Prepare(trip_, sql);
    bool ok = statement && Bind(trip_, statement, params);
    if (ok) {
        int rc = sqlite3_step(statement);
        while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            ReportEngineError(trip_);
            ok = false;
        }
        sqlite3_reset(statement);
    }
    if (!ok && transactionDepth_ > 0) transactionFailed_ = true;
    return ok ? 1 : 0;
}

bool CTripDatabase::Query(DbConnection db, std::string_view sql, const std::vector<SqlValue>& params,
                          const std::function<void(const RowReader&)>& onRow) {
    const Hold hold(*this);
    Connection& connection = Of(db);
    sqlite3_stmt* statement = Prepare(connection, sql);
    if (!statement || !Bind(connection, statement, params)) return false;
    std::unordered_map<std::string, int> columns;
    for (int i = 0, n = sqlite3_column_count(statement); i < n; ++i)
        columns.emplace(sqlite3_column_name(statement, i), i);
    const RowReader row(statement, columns);
    int rc = sqlite3_step(statement);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) onRow(row);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) ReportEngineError(connection);
    sqlite3_reset(statement);
    return ok;
}

bool CTripDatabase::InTransaction(const std::function<bool()>& work) {
    const Hold hold(*this);
    if (transactionDepth_ == 0) {
        if (!trip_.handle) {
            ReportEngineError(trip_);
            return false;
        }
        if (!TripWritable()) return false;
        if (!RunPlain(trip_, "BEGIN IMMEDIATE")) return false;
        transactionFailed_ = false;
    }
    ++transactionDepth_;
    const bool done = work();
    --transactionDepth_;
    if (!done) transactionFailed_ = true;
    if (transactionDepth_ > 0) return done && !transactionFailed_;
    if (transactionFailed_) {
        RunPlain(trip_, "ROLLBACK");
        return false;
    }
    if (!RunPlain(trip_, "COMMIT")) {
        RunPlain(trip_, "ROLLBACK");
        return false;
    }
    return true;
}

int64_t CTripDatabase::LastInsertId() {
    const Hold hold(*this);
    return trip_.handle ? sqlite3_last_insert_rowid(trip_.handle) : 0;
}

int64_t CTripDatabase::ChangedRows() {
    const Hold hold(*this);
    return trip_.handle ? sqlite3_changes64(trip_.handle) : 0;
}

}  // namespace odrik
