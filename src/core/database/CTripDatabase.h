#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/database/DatabaseChoice.h"
#include "core/database/SqlEngine.h"
#include "core/database/SqlValue.h"

namespace odrik {

class Reporter;

// The two databases the program keeps.
enum class DbConnection { Catalogue, Trip };

// One row of a query, read by column name (matched without regard to case: a server folds names to
// lower case). Numbers come through the engine's typed calls; a number kept as text reads as its
// leading digits, NULL as 0 or an empty text. A name is looked up once per statement: the reader
// remembers the order in which a row's columns were asked for, and the next row asks in the same order.
class RowReader {
public:
    explicit RowReader(const SqlCursor& cursor) : cursor_(&cursor) {}

    int32_t Int(const char* column) const;
    int64_t Int64(const char* column) const;
    float Real(const char* column) const;
    double Double(const char* column) const;
    // The text cut to `fieldWidth - 1` bytes: the width of the record field that receives it.
    std::string Text(const char* column, size_t fieldWidth) const;
    [[nodiscard]] bool IsNull(const char* column) const;

    // Before each row: the columns are asked for in the same order again.
    void Rewind() const { next_ = 0; }

private:
    int Column(const char* name) const;

    struct Asked {
        const char* name;
        int index;
    };
    const SqlCursor* cursor_;
    mutable std::vector<Asked> asked_;
    mutable size_t next_ = 0;
};

// Owns both database connections for the whole run and is the only code that talks to a database.
// The catalogue is always a local read-only file; the trip database is a file or a server
// (SqlEngine holds what differs). Every engine error is reported through the Reporter ("Database
// error: ", the engine's text and where it came from) and the operation returns as described at
// each member. Safe to call from several threads: one lock serialises statements, and a transaction
// holds it from its start to its end. Errors are reported once the calling thread lets go of the
// lock (after the outermost transaction), never while it is held: a reporter that waits on another
// thread cannot then wait on this lock too.
class CTripDatabase {
public:
    explicit CTripDatabase(Reporter& reporter);
    ~CTripDatabase();
    CTripDatabase(const CTripDatabase&) = delete;
    CTripDatabase& operator=(const CTripDatabase&) = delete;

    // Opens the catalogue database read-only. A failure is reported and leaves it closed.
    [[nodiscard]] bool OpenCatalogueDatabase(const std::string& path);
    // Opens the trip database file, creating it with its schema when it is missing, and bringing
    // one written by an earlier version up to the current checks. A database of another program
    // (anything but a file without any object, or one whose every table is a trip table with its
    // columns, the trip table among them) is refused before anything is written to it. A file that
    // may not be written (a read-only file, folder or mount) is opened for reading when it needs no
    // change; every write is then refused with a message. A failure is reported and leaves it closed.
    [[nodiscard]] bool OpenTripDatabase(const std::string& path);
    // The same on the chosen engine: a file, or a server (its tables created on an empty database,
    // upgrades run once under the server's schema lock; another program's tables refused by the
    // same rule as a file's).
    [[nodiscard]] bool OpenTripDatabase(const DatabaseChoice& choice);
    void Close();

    [[nodiscard]] bool IsOpen(DbConnection db) const;
    // True when the trip database is open for reading only.
    bool IsReadOnly() const;
    // False for a read-only trip database written before the odometer and maintenance tables: there
    // is no upkeep to read.
    bool HasUpkeepTables() const;
    // False, with the read-only message reported, when the trip database is open for reading only:
    // for work that would write, asked before it starts.
    [[nodiscard]] bool ConfirmWritable();
    // The engine of the trip database, and where its trips are ("host/dbname" on a server, else
    // the file's path; also for a database that failed to open).
    SqlEngineKind TripEngine() const;
    std::string TripLocation() const;
    // True when the trip database is a server whose connection was lost (until it is connected again).
    [[nodiscard]] bool TripConnectionLost() const;

    // A lost server connection is made again on a thread of its own, never under the lock, so that
    // the other threads' statements wait for it only as long as the server takes to answer. A
    // thread that must never wait for it (the window's) names itself here: its statements fail at
    // once while the connection is being made, saying so, and the page keeps what it showed.
    void SetResponsiveThread(std::thread::id thread);
    // How a server connection is made (OpenPostgresEngine unless replaced, as tests do).
    using ServerOpener = std::function<std::unique_ptr<SqlEngine>(const std::string& connection, std::string& error)>;
    void SetServerOpener(ServerOpener opener);
    // The engine's product and version; empty when closed.
    std::string TripEngineVersion();

    // Runs one statement without result rows on the trip database: 1 on success, 0 after an error
    // was reported.
    [[nodiscard]] int ExecuteStatement(std::string_view sql, const std::vector<SqlValue>& params = {});

    // Runs a query and hands every row to `onRow`, in order. False after an error was reported; the
    // rows handed out before it stay with the caller.
    [[nodiscard]] bool Query(DbConnection db, std::string_view sql, const std::vector<SqlValue>& params,
                             const std::function<void(const RowReader&)>& onRow);

    // Runs an INSERT ending in "RETURNING ID" and gives the ID the new row was given: 0 after an
    // error was reported.
    [[nodiscard]] int64_t InsertReturningId(std::string_view sql, const std::vector<SqlValue>& params);

    // Appends many rows to a table of the trip database, inside a transaction.
    [[nodiscard]] bool AppendRows(const char* table, const std::vector<const char*>& columns, const RowSource& rows);

    // Inside a transaction: waits while another program holds the same key (a trip's identity).
    [[nodiscard]] bool LockKey(int64_t key);

    // Runs `work` as one transaction on the trip database: everything it executed takes effect
    // when it returns true, nothing when it returns false or a statement failed. Nests: only the
    // outermost call commits. False when the work was rolled back.
    [[nodiscard]] bool InTransaction(const std::function<bool()>& work);

    // The rows the last insert, update or delete on the trip database changed. Read it inside the
    // transaction that ran the statement: another thread's statement may come between otherwise.
    int64_t ChangedRows();

    Reporter& reporter() { return reporter_; }

private:
    struct Connection {
        std::unique_ptr<SqlEngine> engine;
        SqlEngineKind kind = SqlEngineKind::SQLite;
        std::string where;  // for messages, also when the engine failed to open
        bool readOnly = false;
        bool upkeepTables = true;  // false: a read-only database of an earlier version, without them
    };

    // Holds the lock for one call; the errors met under it are reported when the thread's outermost
    // hold ends, after unlocking.
    class Hold {
    public:
        explicit Hold(CTripDatabase& database);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CTripDatabase& database_;
    };

    [[nodiscard]] bool Open(Connection& connection, const DatabaseChoice& choice, bool readOnly);
    // The engine; null after reporting why there is none (a lost server connection among them).
    SqlEngine* Usable(Connection& connection);
    // Before a statement on the trip database, outside the lock: when its server connection was
    // lost, a new one is begun on its own thread, and waited for unless this is the responsive thread
    // or the lock's holder (a transaction in progress fails whole instead).
    void AwaitTripConnection();
    // Under reconnectMutex_ (never with the lock: the lock is taken before it, never after): starts
    // one attempt at a new server connection.
    void StartReconnect();
    void Reconnect(uint64_t generation);
    void ReportEngineError(const Connection& connection, const std::string& text);
    void ReportEngineError(const Connection& connection);
    // Reports the engine's error and fails an open transaction; always false, for "return Failed(...)".
    bool Failed(const Connection& connection);
    // False, with the read-only message, when the trip database may not be written.
    [[nodiscard]] bool TripWritable();
    [[nodiscard]] bool PrepareTripSchema(Connection& connection);
    [[nodiscard]] bool PrepareServerSchema(Connection& connection);
    Connection& Of(DbConnection db) { return db == DbConnection::Trip ? trip_ : catalogue_; }

    Reporter& reporter_;
    mutable std::recursive_mutex lock_;
    int holdDepth_ = 0;                       // the holding thread's nesting
    std::vector<std::string> pendingErrors_;  // met under the lock, reported after it
    Connection catalogue_;
    Connection trip_;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;

    // The lost server connection and its remaking.
    std::string tripConnection_;               // the connection string the trip database was opened with
    std::atomic<uint64_t> tripGeneration_{0};  // counts openings and closings: a late connection is dropped
    std::atomic<bool> tripLost_{false};        // set under the lock, read without it
    std::atomic<std::thread::id> holder_{};    // the thread holding the lock
    std::atomic<std::thread::id> responsiveThread_{};
    ServerOpener openServer_;
    std::mutex reconnectMutex_;
    std::condition_variable reconnected_;
    bool reconnecting_ = false;   // an attempt is under way
    std::string reconnectError_;  // why the last attempt failed
    std::thread reconnector_;     // joined before the next attempt and at the end
};

}  // namespace odrik
