#include "core/database/CTripDatabase.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordKeys.h"
#include "core/database/Schema.h"

namespace odrik {

namespace {

// An existing file that this user may not change, or whose folder (for the journal) is not
// writable, is used for reading only; a missing one is created.
bool MayWrite(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    return access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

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

CTripDatabase::CTripDatabase(Reporter& reporter) : reporter_(reporter), openServer_(OpenPostgresEngine) {}

CTripDatabase::~CTripDatabase() {
    Close();
    if (reconnector_.joinable()) reconnector_.join();  // it finds the database closed and drops its connection
}

CTripDatabase::Hold::Hold(CTripDatabase& database) : database_(database) {
    database_.lock_.lock();
    if (database_.holdDepth_++ == 0) database_.holder_ = std::this_thread::get_id();
}

CTripDatabase::Hold::~Hold() {
    std::vector<std::string> errors;
    if (--database_.holdDepth_ == 0) {
        errors.swap(database_.pendingErrors_);
        database_.holder_ = std::thread::id();
    }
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
    if (&connection == &trip_ && trip_.engine && !trip_.engine->Connected()) tripLost_ = true;
    if (transactionDepth_ > 0 && &connection == &trip_) transactionFailed_ = true;
    return false;
}

void CTripDatabase::Close() {
    const Hold hold(*this);
    catalogue_.engine.reset();
    trip_.engine.reset();
    ++tripGeneration_;
    tripLost_ = false;
}

bool CTripDatabase::IsReadOnly() const {
    std::lock_guard guard(lock_);  // nothing to report
    return trip_.engine != nullptr && trip_.readOnly;
}

bool CTripDatabase::HasUpkeepTables() const {
    std::lock_guard guard(lock_);  // nothing to report
    return trip_.engine == nullptr || trip_.upkeepTables;
}

bool CTripDatabase::ConfirmWritable() {
    const Hold hold(*this);
    return TripWritable();
}

bool CTripDatabase::TripWritable() {
    if (!trip_.engine || !trip_.readOnly) return true;
    const std::string text = Msg(text::kTripDatabaseReadOnly);
    // Said once however many statements of one call meet it.
    if (std::find(pendingErrors_.begin(), pendingErrors_.end(), text + ": " + trip_.where) == pendingErrors_.end()) {
        ReportEngineError(trip_, text);
    }
    return false;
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
    return trip_.engine && (tripLost_ || !trip_.engine->Connected());
}

void CTripDatabase::SetResponsiveThread(std::thread::id thread) { responsiveThread_ = thread; }

void CTripDatabase::SetServerOpener(ServerOpener opener) {
    const std::lock_guard guard(lock_);
    openServer_ = std::move(opener);
}

void CTripDatabase::AwaitTripConnection() {
    const std::thread::id self = std::this_thread::get_id();
    if (!tripLost_ || holder_.load() == self) return;
    std::unique_lock guard(reconnectMutex_);
    if (!reconnecting_) StartReconnect();
    if (responsiveThread_.load() == self) return;
    reconnected_.wait(guard, [&] { return !reconnecting_; });
}

void CTripDatabase::StartReconnect() {
    if (reconnector_.joinable()) reconnector_.join();  // the last attempt, ended
    reconnecting_ = true;
    reconnector_ = std::thread([this, generation = tripGeneration_.load()] { Reconnect(generation); });
}

// One attempt, on its own thread: the server may take its connect time-out to answer, and nobody
// holds the lock meanwhile. The new connection takes the lost one's place unless the database was
// closed or opened anew in between.
void CTripDatabase::Reconnect(uint64_t generation) {
    std::string connection;
    ServerOpener open;
    {
        const std::lock_guard guard(lock_);
        connection = tripConnection_;
        open = openServer_;
    }
    std::string error;
    std::unique_ptr<SqlEngine> fresh = open(connection, error);
    if (fresh) {
        const std::lock_guard guard(lock_);
        if (generation == tripGeneration_ && trip_.engine) {
            trip_.engine.swap(fresh);  // the lost one goes below, outside the lock
            tripLost_ = false;
        }
    }
    fresh.reset();
    {
        const std::lock_guard guard(reconnectMutex_);
        reconnecting_ = false;
        reconnectError_ = error;
    }
    reconnected_.notify_all();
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
    // The trip database file is read-only only when it has to be; the catalogue always is.
    const bool trip = &connection == &trip_;
    connection.readOnly = readOnly || (trip && choice.engine == SqlEngineKind::SQLite && !MayWrite(choice.connection));
    if (trip) {
        ++tripGeneration_;
        tripLost_ = false;
        tripConnection_ = choice.connection;
    }
    std::string error;
    std::unique_ptr<SqlEngine> engine = choice.engine == SqlEngineKind::PostgreSQL
                                            ? openServer_(choice.connection, error)
                                            : OpenSqliteEngine(choice.connection, connection.readOnly, error);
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
    if (!trip) {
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
    StoredSchema stored;
    if (!engine.ReadSchema(stored)) return Failed(connection);
    if (!IsTripDatabaseSchema(stored.tables, stored.anyObject, SqlEngineKind::SQLite)) {
        ReportEngineError(connection, Msg(text::kNotATripDatabase));
        return false;
    }
    std::vector<std::string> names;
    names.reserve(stored.tables.size());
    for (const StoredTable& table : stored.tables) names.push_back(table.name);
    // A read-only file is read as it is when it has every table: the columns added since only
    // matter to writes, which it refuses anyway.
    std::string upgrade;
    for (const StoredTable& table : stored.tables) {
        upgrade += SchemaUpgradeSql(table.name, table.createSql, !connection.readOnly);
    }
    if (connection.readOnly) {
        if (upgrade.empty() && HasEveryTableToRead(names)) {
            connection.upkeepTables = HasEveryTripTable(names);
            return true;
        }
        ReportEngineError(connection, Msg(text::kReadOnlyNeedsSchema));
        return false;
    }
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
    StoredSchema stored;
    if (!engine.Begin() || !engine.ReadSchema(stored)) {
        Failed(connection);
    } else {
        std::vector<std::string> names;
        names.reserve(stored.tables.size());
        for (const StoredTable& table : stored.tables) names.push_back(table.name);
        if (!IsTripDatabaseSchema(stored.tables, stored.anyObject, SqlEngineKind::PostgreSQL)) {
            ReportEngineError(connection, Msg(text::kNotATripDatabase));
        } else {
            int version = 0;
            const bool versioned = std::any_of(names.begin(), names.end(), [](const std::string& name) {
                return strcasecmp(name.c_str(), "SchemaVersion") == 0;
            });
            const bool read = !versioned || engine.Run(SchemaVersionQuery(), {}, [&](const SqlCursor& row) {
                version = static_cast<int>(row.Int(0));
            });
            const std::string upgrade =
                read ? ServerSchemaUpgradeSql(names, version) + ServerAddedColumnsSql(stored.tables) : std::string();
            ready = read && (upgrade.empty() || engine.RunScript(upgrade)) && engine.Commit();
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
    // A read-only database is browsed as it is: uniting its records would be a write it refuses.
    if (IsReadOnly()) return true;
    // A database whose records could not be united stays usable; the failure was reported.
    static_cast<void>(UniteDuplicateRecords(*this));
    return true;
}

SqlEngine* CTripDatabase::Usable(Connection& connection) {
    SqlEngine* engine = connection.engine.get();
    if (!engine) {
        ReportEngineError(connection);
        return nullptr;
    }
    if (&connection != &trip_ || (!tripLost_ && engine->Connected())) return engine;
    // Within a transaction the work is lost with the connection, and the transaction fails whole.
    // Otherwise a new connection is under way (AwaitTripConnection), or the last attempt failed.
    tripLost_ = true;
    std::string error;
    {
        const std::lock_guard guard(reconnectMutex_);
        error = reconnecting_ ? Msg(text::kConnectionBeingRemade) : reconnectError_;
    }
    if (transactionDepth_ > 0 || error.empty()) {
        Failed(connection);
    } else {
        ReportEngineError(connection, error);
    }
    return nullptr;
}

int CTripDatabase::ExecuteStatement(std::string_view sql, const std::vector<SqlValue>& params) {
    AwaitTripConnection();
    const Hold hold(*this);
    if (!TripWritable()) {
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return 0;
    }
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
    if (db == DbConnection::Trip) AwaitTripConnection();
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
    const Hold hold(*this);
    if (!TripWritable()) {
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return 0;
    }
    int64_t id = 0;
    if (!Query(DbConnection::Trip, sql, params, [&](const RowReader& row) { id = row.Int64("ID"); })) return 0;
    return id;
}

bool CTripDatabase::AppendRows(const char* table, const std::vector<const char*>& columns, const RowSource& rows) {
    AwaitTripConnection();
    const Hold hold(*this);
    SqlEngine* engine = Usable(trip_);
    if (!engine) {
        if (transactionDepth_ > 0) transactionFailed_ = true;
        return false;
    }
    return engine->AppendRows(table, columns, rows) || Failed(trip_);
}

bool CTripDatabase::LockKey(int64_t key) {
    AwaitTripConnection();
    const Hold hold(*this);
    SqlEngine* engine = Usable(trip_);
    return engine && (engine->LockKey(key) || Failed(trip_));
}

bool CTripDatabase::InTransaction(const std::function<bool()>& work) {
    AwaitTripConnection();
    const Hold hold(*this);
    if (transactionDepth_ == 0) {
        SqlEngine* engine = Usable(trip_);
        if (!engine || !TripWritable()) return false;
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
