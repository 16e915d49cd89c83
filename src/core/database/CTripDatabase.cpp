#include "core/database/CTripDatabase.h"

#include <strings.h>

#include <chrono>
#include <thread>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordKeys.h"
#include "core/database/Schema.h"

namespace odrik {

// ---- RowReader -------------------------------------------------------------------------------

int RowReader::Column(const char* name) const {
    if (next_ < asked_.size() && asked_[next_].name == name) return asked_[next_++].index;
    int index = -1;
    for (int i = 0, n = cursor_->ColumnCount(); i < n; ++i) {
        if (strcasecmp(cursor_->ColumnName(i), name) == 0) {
            index = i;
            break;
        }
    }
    if (next_ < asked_.size()) {
        asked_[next_] = {name, index};
    } else {
        asked_.push_back({name, index});
    }
    ++next_;
    return index;
}

int64_t RowReader::Int64(const char* column) const {
    const int index = Column(column);
    return index < 0 ? 0 : cursor_->Int(index);
}

int32_t RowReader::Int(const char* column) const { return static_cast<int32_t>(Int64(column)); }

double RowReader::Double(const char* column) const {
    const int index = Column(column);
    return index < 0 ? 0.0 : cursor_->Real(index);
}

float RowReader::Real(const char* column) const { return static_cast<float>(Double(column)); }

std::string RowReader::Text(const char* column, size_t fieldWidth) const {
    const int index = Column(column);
    const char* text = index < 0 ? nullptr : cursor_->Text(index);
    return text ? CutToWidth(text, fieldWidth) : std::string();
}

bool RowReader::IsNull(const char* column) const {
    const int index = Column(column);
    return index < 0 || cursor_->IsNull(index);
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
    for (const std::string& error : errors) database_.reporter_.ShowMessage(error, Msg(text::kDatabaseErrorCaption));
}

// Always under the lock; see Hold. Two databases are open: the message says which one failed.
void CTripDatabase::ReportEngineError(const Connection& connection, const std::string& text) {
    pendingErrors_.push_back(connection.where.empty() ? text : text + ": " + connection.where);
}

void CTripDatabase::ReportEngineError(const Connection& connection) {
    ReportEngineError(connection, connection.engine ? connection.engine->LastError() : Msg(text::kDatabaseNotOpen));
}

bool CTripDatabase::Failed(const Connection& connection) {
    ReportEngineError(connection);
    if (transactionDepth_ > 0 && &connection == &trip_) transactionFailed_ = true;
    return false;
}

void CTripDatabase::Close() {
    const Hold hold(*this);
    catalogue_.engine.reset();
    trip_.engine.reset();
}

bool CTripDatabase::IsOpen(DbConnection db) const {
    std::lock_guard guard(lock_);  // nothing to report
    return (db == DbConnection::Trip ? trip_ : catalogue_).engine != nullptr;
}

SqlEngineKind CTripDatabase::TripEngine() const {
    std::lock_guard guard(lock_);
    return trip_.kind;
}

std::string CTripDatabase::TripLocation() const {
    std::lock_guard guard(lock_);
    return trip_.where;
}

bool CTripDatabase::TripConnectionLost() const {
    std::lock_guard guard(lock_);
    return trip_.engine && !trip_.engine->Connected();
}

std::string CTripDatabase::TripEngineVersion() {
    const Hold hold(*this);
    return trip_.engine ? trip_.engine->Version() : std::string();
}

bool CTripDatabase::Open(Connection& connection, const DatabaseChoice& choice, bool readOnly) {
    const Hold hold(*this);
    connection.engine.reset();
    connection.kind = choice.engine;
    connection.where = choice.connection;
    std::string error;
    std::unique_ptr<SqlEngine> engine = choice.engine == SqlEngineKind::PostgreSQL
                                            ? OpenPostgresEngine(choice.connection, error)
                                            : OpenSqliteEngine(choice.connection, readOnly, error);
    if (!engine) {
        // A connection string is never repeated: the engine's message names the server.
        if (choice.engine == SqlEngineKind::PostgreSQL) connection.where.clear();
        ReportEngineError(connection, error);
        return false;
    }
    connection.where = engine->Where();
    connection.engine = std::move(engine);
    // Reading the schema proves that the file is a database at all.
    bool ready = false;
    if (readOnly) {
        ready = connection.engine->Run("SELECT count(*) FROM sqlite_master", {}, nullptr);
        if (!ready) ReportEngineError(connection);
    } else if (connection.kind == SqlEngineKind::PostgreSQL) {
        ready = PrepareServerSchema(connection);
    } else {
        // Another program opening the same new file at the same moment can hold it where SQLite does
        // not wait (while it turns the file to write-ahead mode): the schema is prepared again, within
        // the busy time-out, and only the last attempt's errors are told.
        const auto start = std::chrono::steady_clock::now();
        const size_t told = pendingErrors_.size();
        ready = PrepareTripSchema(connection);
        while (!ready && connection.engine->LastError().find("locked") != std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            pendingErrors_.resize(told);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ready = PrepareTripSchema(connection);
        }
    }
    if (!ready) connection.engine.reset();
    return ready;
}

// Nothing is written before the file is known to be a trip database: the journal mode alone would
// change another program's file.
bool CTripDatabase::PrepareTripSchema(Connection& connection) {
    SqlEngine& engine = *connection.engine;
    std::vector<std::pair<std::string, std::string>> tables;  // name, CREATE statement
    if (!engine.ListTables(tables)) return Failed(connection);
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const auto& table : tables) names.push_back(table.first);
    if (!IsTripDatabaseSchema(names)) {
        ReportEngineError(connection, Msg(text::kNotATripDatabase));
        return false;
    }
    std::string upgrade;
    for (const auto& [name, sql] : tables) upgrade += SchemaUpgradeSql(name, sql);
    if (!engine.RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) return Failed(connection);
    const auto inTransaction = [&](const std::string& sql) {
        if (engine.Begin() && engine.RunScript(sql) && engine.Commit()) return true;
        engine.Rollback();
        return Failed(connection);
    };
    if (!upgrade.empty() && !inTransaction(upgrade)) return false;
    // Missing tables come all at once: another program creating the same new file at the same
    // moment must see either no table or every one, never a half-made schema that is no trip
    // database. A complete file takes no write lock here (another program may hold it a while).
    const std::string& schema = TripDatabaseSchemaSql(SqlEngineKind::SQLite);
    if (!HasEveryTripTable(names)) return inTransaction(schema);
    return engine.RunScript(schema) || Failed(connection);
}

// Every PC of a fleet may start at the same moment: the check and whatever it creates or upgrades
// run once, under the server's session lock, in one transaction. A killed program's lock goes with
// its connection, so none is left behind to block the others.
bool CTripDatabase::PrepareServerSchema(Connection& connection) {
    SqlEngine& engine = *connection.engine;
    if (!engine.LockSchema()) return Failed(connection);
    bool ready = false;
    std::vector<std::pair<std::string, std::string>> tables;
    if (!engine.Begin() || !engine.ListTables(tables)) {
        Failed(connection);
    } else {
        std::vector<std::string> names;
        for (const auto& table : tables) names.push_back(table.first);
        if (!IsTripDatabaseSchema(names)) {
            ReportEngineError(connection, Msg(text::kNotATripDatabase));
        } else {
            const std::string upgrade = ServerSchemaUpgradeSql(names);
            ready = (upgrade.empty() || engine.RunScript(upgrade)) && engine.Commit();
            if (!ready) Failed(connection);
        }
    }
    if (!ready) engine.Rollback();
    engine.UnlockSchema();
    return ready;
}

bool CTripDatabase::OpenCatalogueDatabase(const std::string& path) {
    return Open(catalogue_, {SqlEngineKind::SQLite, path}, true);
}

bool CTripDatabase::OpenTripDatabase(const std::string& path) {
    return OpenTripDatabase(DatabaseChoice{SqlEngineKind::SQLite, path});
}

bool CTripDatabase::OpenTripDatabase(const DatabaseChoice& choice) {
    if (!Open(trip_, choice, false)) return false;
    // A database whose records could not be united stays usable; the failure was reported.
    UniteDuplicateRecords(*this);
    return true;
}

SqlEngine* CTripDatabase::Usable(Connection& connection) {
    SqlEngine* engine = connection.engine.get();
    if (!engine) {
        ReportEngineError(connection);
        return nullptr;
    }
    // A server that went away between two transactions is asked again once; within a transaction
    // the work is lost with the connection, and the transaction fails whole.
    if (!engine->Connected() && (transactionDepth_ > 0 || !engine->Reconnect())) {
        Failed(connection);
        return nullptr;
    }
    return engine;
}

int CTripDatabase::ExecuteStatement(std::string_view sql, const std::vector<SqlValue>& params) {
    const Hold hold(*this);
    SqlEngine* engine = Usable(trip_);
    if (!engine || !engine->Run(sql, params, nullptr)) {
        if (engine) Failed(trip_);
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return 0;
    }
    return 1;
}

bool CTripDatabase::Query(DbConnection db, std::string_view sql, const std::vector<SqlValue>& params,
                          const std::function<void(const RowReader&)>& onRow) {
    const Hold hold(*this);
    Connection& connection = Of(db);
    SqlEngine* engine = Usable(connection);
    if (!engine) {
        if (transactionDepth_ > 0 && db == DbConnection::Trip) transactionFailed_ = true;
        return false;
    }
    std::unique_ptr<RowReader> reader;
    const SqlCursor* readerCursor = nullptr;
    const bool ok = engine->Run(sql, params, [&](const SqlCursor& cursor) {
        if (&cursor != readerCursor) {
            reader = std::make_unique<RowReader>(cursor);
            readerCursor = &cursor;
        }
        reader->Rewind();
        onRow(*reader);
    });
    return ok || Failed(connection);
}

int64_t CTripDatabase::InsertReturningId(std::string_view sql, const std::vector<SqlValue>& params) {
    int64_t id = 0;
    if (!Query(DbConnection::Trip, sql, params, [&](const RowReader& row) { id = row.Int64("ID"); })) return 0;
    return id;
}

bool CTripDatabase::AppendRows(const char* table, const std::vector<const char*>& columns,
                               const std::vector<std::vector<SqlValue>>& rows) {
    const Hold hold(*this);
    SqlEngine* engine = Usable(trip_);
    if (!engine) {
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return false;
    }
    return engine->AppendRows(table, columns, rows) || Failed(trip_);
}

bool CTripDatabase::LockKey(int64_t key) {
    const Hold hold(*this);
    SqlEngine* engine = Usable(trip_);
    return engine && (engine->LockKey(key) || Failed(trip_));
}

bool CTripDatabase::InTransaction(const std::function<bool()>& work) {
    const Hold hold(*this);
    if (transactionDepth_ == 0) {
        SqlEngine* engine = Usable(trip_);
        if (!engine) return false;
        if (!engine->Begin()) return Failed(trip_);
        transactionFailed_ = false;
    }
    ++transactionDepth_;
    const bool done = work();
    --transactionDepth_;
    if (!done) transactionFailed_ = true;
    if (transactionDepth_ > 0) return done && !transactionFailed_;
    SqlEngine& engine = *trip_.engine;
    if (transactionFailed_) {
        engine.Rollback();
        return false;
    }
    if (!engine.Commit()) {
        Failed(trip_);
        engine.Rollback();
        return false;
    }
    return true;
}

int64_t CTripDatabase::ChangedRows() {
    const Hold hold(*this);
    return trip_.engine ? trip_.engine->ChangedRows() : 0;
}

}  // namespace odrik
