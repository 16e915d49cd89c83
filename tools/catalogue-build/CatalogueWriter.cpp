/*
 * Writes the catalogue rows into a new SQLite file. WriteCatalogue opens a ".part" file beside the
 * target, and Fill creates the schema and inserts all three tables in one transaction. The inserts
 * go through InsertRows, which prepares each INSERT once and rebinds it per row through RowBinder.
 * The part file is renamed over the target only after the connection is closed, and it is removed
 * on any failure.
 */
#include "CatalogueWriter.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/database/Schema.h"

namespace odrik::catalogue {

namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Binds one row's values in order: integers and texts.
class RowBinder {
public:
    explicit RowBinder(sqlite3_stmt* statement) : statement_(statement) {}
    RowBinder& operator<<(int64_t value) {
        // Parameter indexes start at 1 as SQLite counts them; after a failed bind the later binds
        // are skipped and ok_ stays false.
        ok_ = ok_ && sqlite3_bind_int64(statement_, ++index_, value) == SQLITE_OK;
        return *this;
    }
    RowBinder& operator<<(const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the step.
        ok_ = ok_ && sqlite3_bind_text(statement_, ++index_, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    bool ok() const { return ok_; }

private:
    sqlite3_stmt* statement_;
    int index_ = 0;
    bool ok_ = true;
};

// Prepares `sql` once and runs it for every row, `bind` giving each row's values.
template <typename Row>
bool InsertRows(sqlite3* db, const char* sql, const std::vector<Row>& rows,
                const std::function<void(RowBinder&, const Row&)>& bind) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
    const Statement statement(raw, &sqlite3_finalize);
    for (const Row& row : rows) {
        // Resetting before each row lets the statement run again; every row binds all parameters,
        // so stale bindings are never used.
        sqlite3_reset(raw);
        RowBinder binder(raw);
        bind(binder, row);
        // A failure returns at once and the Statement wrapper finalizes the prepared statement.
        if (!binder.ok() || sqlite3_step(raw) != SQLITE_DONE) return false;
    }
    return true;
}

bool Fill(sqlite3* db, const std::vector<PidRow>& pids, const std::vector<DtcRow>& dtcs,
          const std::vector<BusTypeRow>& busTypes) {
    // The && chain stops at the first failure, so no COMMIT follows a failed insert; the caller
    // removes the part file in that case anyway.
    return sqlite3_exec(db, CatalogueSchemaSql(), nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
           InsertRows<PidRow>(db,
                              "INSERT INTO PID (ID, szDesc, formula, paraNum, PointNum, szUnit, szSIUnit, UnitFun1, "
                              "UnitFun2, Func1, Func2) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                              pids,
                              [](RowBinder& b, const PidRow& r) {
                                  // The order of the values must match the column list of the
                                  // INSERT; the integer fields go through the int64_t overload.
                                  b << r.ID << r.szDesc << r.formula << r.paraNum << r.PointNum << r.szUnit
                                    << r.szSIUnit << r.UnitFun1 << r.UnitFun2 << r.Func1 << r.Func2;
                              }) &&
           InsertRows<DtcRow>(db, "INSERT INTO DTC (BusType, CodeVale, szDesc) VALUES (?,?,?)", dtcs,
                              [](RowBinder& b, const DtcRow& r) { b << r.BusType << r.CodeVale << r.szDesc; }) &&
           InsertRows<BusTypeRow>(db, "INSERT INTO BusType (ID, BusName) VALUES (?,?)", busTypes,
                                  [](RowBinder& b, const BusTypeRow& r) { b << r.ID << r.BusName; }) &&
           sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

bool WriteCatalogue(const std::string& path, const std::vector<PidRow>& pids, const std::vector<DtcRow>& dtcs,
                    const std::vector<BusTypeRow>& busTypes, std::string& error) {
    const std::string partPath = path + ".part";
    std::error_code ignored;
    // A part file left by an earlier failed run is removed first; the error is ignored because the
    // file usually does not exist.
    std::filesystem::remove(partPath, ignored);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(partPath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails, so it is wrapped for closing before
    // rc is checked.
    Database db(raw, &sqlite3_close);
    bool ok = rc == SQLITE_OK && Fill(raw, pids, dtcs, busTypes);
    // The handle's message is more specific; without a handle only the result code can be
    // described.
    if (!ok) error = partPath + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    // The database is closed before the rename so the file is complete and no longer held open.
    db.reset();
    if (ok) {
        std::error_code renameError;
        std::filesystem::rename(partPath, path, renameError);
        ok = !renameError;
        if (!ok) error = path + ": " + renameError.message();
    }
    if (!ok) std::filesystem::remove(partPath, ignored);
    return ok;
}

}  // namespace odrik::catalogue
