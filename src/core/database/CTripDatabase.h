#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/database/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace odrik {

class Reporter;

// The two databases the program keeps.
enum class DbConnection { Catalogue, Trip };

// One row of a query, read by column name. Every value is read as text and converted the way the
// program always has: integers from their leading digits, reals by a decimal parse, NULL as 0 or
// an empty text.
class RowReader {
public:
    RowReader(sqlite3_stmt* statement, const std::unordered_map<std::string, int>& columns)
        : statement_(statement), columns_(columns) {}

    int32_t Int(const char* column) const;
    float Real(const char* column) const;
    // The text cut to `fieldWidth - 1` bytes: the width of the record field that receives it.
    std::string Text(const char* column, size_t fieldWidth) const;
    bool IsNull(const char* column) const;

private:
    const char* RawText(const char* column) const;
    sqlite3_stmt* statement_;
    const std::unordered_map<std::string, int>& columns_;
};

// Owns both database connections for the whole run and is the only code that talks to a database.
// Every engine error is reported through the Reporter ("Database error: ", the engine's text and
// the file it came from)
// and the operation returns as described at each member. Safe to call from several threads: one
// lock serialises statements, and a transaction holds it from its start to its end. Errors are
// reported once the calling thread lets go of the lock (after the outermost transaction), never
// while it is held: a reporter that waits on another thread cannot then wait on this lock too.
class CTripDatabase {
public:
    explicit CTripDatabase(Reporter& reporter);
    ~CTripDatabase();
    CTripDatabase(const CTripDatabase&) = delete;
    CTripDatabase& operator=(const CTripDatabase&) = delete;

    // Opens the catalogue database read-only. A failure is reported and leaves it closed.
    bool OpenCatalogueDatabase(const std::string& path);
    // Opens the trip database, creating the file with its schema when it is missing, and bringing
    // one written by an earlier version up to the current checks. A database of another program
    // (anything but a file without any object, or one whose every table is a trip table with its
    // columns, the trip table among them) is refused before anything is written to it. A file
    // that may not be written (a read-only file, folder or mount) is opened for reading when it
    // needs no change; every write is then refused with a message. A failure is reported and
    // leaves it closed.
    bool OpenTripDatabase(const std::string& path);
    void Close();

    bool IsOpen(DbConnection db) const;
    // True when the trip database is open for reading only.
    bool IsReadOnly() const;
    // False, with the read-only message reported, when the trip database is open for reading only:
    // for work that would write, asked before it starts.
    bool ConfirmWritable();

    // Runs one statement without result rows on the trip database: 1 on success, 0 after an error
    // was reported.
    int ExecuteStatement(std::string_view sql, const std::vector<SqlValue>& params = {});

    // Runs a query and hands every row to `onRow`, in order. False after an error was reported; the
    // rows handed out before it stay with the caller.
    bool Query(DbConnection db, std::string_view sql, const std::vector<SqlValue>& params,
               const std::function<void(const RowReader&)>& onRow);

    // Runs `work` as one transaction on the trip database: everything it executed takes effect
    // when it returns true, nothing when it returns false or a statement failed. Nests: only the
    // outermost call commits. False when the work was rolled back.
    bool InTransaction(const std::function<bool()>& work);

    // The row ID the last insert on the trip database was given.
    int64_t LastInsertId();
    // The rows the last insert, update or delete on the trip database changed. Read it inside the
    // transaction that ran the statement: another thread's statement may come between otherwise.
    int64_t ChangedRows();

    Reporter& reporter() { return reporter_; }

private:
    struct Connection {
        sqlite3* handle = nullptr;
        std::string path;
        bool readOnly = false;
        bool busy = false;                                          // the last failed statement found the file locked
        std::unordered_map<std::string, sqlite3_stmt*> statements;  // prepared once, reused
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

    bool Open(Connection& connection, const std::string& path, bool readOnly);
    // False, with the read-only message, when the trip database may not be written.
    bool TripWritable();
    static void CloseConnection(Connection& connection);
    sqlite3_stmt* Prepare(Connection& connection, std::string_view sql);
    bool Bind(Connection& connection, sqlite3_stmt* statement, const std::vector<SqlValue>& params);
    void ReportEngineError(const Connection& connection, const std::string& text);
    void ReportEngineError(const Connection& connection);
    bool RunPlain(Connection& connection, const char* sql);
    bool PrepareTripSchema(Connection& connection, bool writable);
    bool RunInTransaction(Connection& connection, const std::string& sql);
    Connection& Of(DbConnection db) { return db == DbConnection::Trip ? trip_ : catalogue_; }

    Reporter& reporter_;
    mutable std::recursive_mutex lock_;
    int holdDepth_ = 0;                       // the holding thread's nesting
    std::vector<std::string> pendingErrors_;  // met under the lock, reported after it
    Connection catalogue_;
    Connection trip_;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
};

}  // namespace odrik
