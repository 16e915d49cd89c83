/*
 * Reads the start-up lists from the catalogue and trip databases into record vectors, one record
 * per row. Every loader goes through Load, which empties the list and hands a row-reading function
 * to CTripDatabase::Query, so the records keep the query's order. The three catalogue loaders
 * discard Query's result, while the three trip loaders pass it back to the caller. Text columns
 * are cut to the widths of the record fields they fill.
 */
#include "core/database/CatalogueLoading.h"

#include <cstdint>
#include <string_view>

#include "core/database/CTripDatabase.h"

namespace odrik {

namespace {

// Types 1 and 4 take the whole text as their one term; 2 and 3 take every piece that a '|'
// follows (text after the last '|' is dropped).
std::vector<std::string> SplitTerms(const std::string& text, int32_t formula, bool secondFormula) {
    // Any other formula type gives no terms, and so does type 4's second formula. Example: formula
    // 2 with "a|b|c" gives "a" and "b", and text without any '|' gives nothing.
    std::vector<std::string> terms;
    if (formula == 1 || (formula == 4 && !secondFormula)) {
        terms.push_back(text);
    } else if (formula == 2 || formula == 3) {
        size_t start = 0;
        // Each search resumes just past the previous bar, so empty pieces are kept: "a||b|" gives
        // "a", "" and "b".
        for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
            terms.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
    }
    return terms;
}

template <typename Record>
bool Load(CTripDatabase& db, DbConnection connection, const char* sql, std::vector<Record>& list,
          Record (*read)(const RowReader&)) {
    list.clear();
    // `read` turns each row into one record, which is appended in the order the query hands the
    // rows out.
    return db.Query(connection, sql, {}, [&](const RowReader& row) { list.push_back(read(row)); });
}

}  // namespace

void LoadDtcCatalogue(CTripDatabase& db, DtcCatalogue& list) {
    Load<DtcInfo>(
        db, DbConnection::Catalogue, "select * from DTC order by BusType,CodeVale", list, [](const RowReader& row) {
            return DtcInfo{row.Int("BusType"), static_cast<uint16_t>(row.Int("CodeVale")), row.Text("szDesc", 258)};
        });
}

void LoadBusTypes(CTripDatabase& db, BusTypeList& list) {
    Load<BusTypeRecord>(db, DbConnection::Catalogue, "select * from BusType order by ID", list,
                        [](const RowReader& row) {
                            return BusTypeRecord{row.Int("ID"), row.Text("BusName", width::kBusName)};
                        });
}

void LoadPidCatalogue(CTripDatabase& db, PidCatalogue& list) {
    Load<PidInfo>(db, DbConnection::Catalogue, "select * from PID order by ID", list, [](const RowReader& row) {
        PidInfo pid;
        // Only the low byte of the ID is kept: 511 & 0xFF gives 255.
        pid.ID = static_cast<uint8_t>(row.Int("ID") & 0xFF);
        pid.szDesc = row.Text("szDesc", 100);
        pid.formula = row.Int("formula");
        pid.paraNum = row.Int("paraNum");
        pid.PointNum = row.Int("PointNum");
        // With a formula of 0 or less, the units and functions are neither read nor compiled.
        if (pid.formula > 0) {
            pid.szUnit = row.Text("szUnit", 20);
            pid.szSIUnit = row.Text("szSIUnit", 20);
            pid.UnitFun1 = row.Text("UnitFun1", 50);
            pid.UnitFun2 = row.Text("UnitFun2", 50);
            // SIZE_MAX as the width leaves the function text uncut in practice, since Text cuts at
            // the width minus one.
            pid.Func1 = SplitTerms(row.Text("Func1", SIZE_MAX), pid.formula, false);
            const std::string second = row.Text("Func2", SIZE_MAX);
            // Func2 is left as it was when its column is empty or holds "no".
            if (!second.empty() && second != "no") pid.Func2 = SplitTerms(second, pid.formula, true);
            CompilePidFormulas(pid);
        }
        return pid;
    });
}

bool LoadDrivers(CTripDatabase& db, DriverList& list) {
    return Load<DriverRecord>(
        db, DbConnection::Trip, "select * from Driver order by Name nulls first", list, [](const RowReader& row) {
            return DriverRecord{row.Text("DriverID", width::kDriverId), row.Text("Name", width::kName)};
        });
}

bool LoadVehicles(CTripDatabase& db, VehicleList& list) {
    return Load<VehicleRecord>(db, DbConnection::Trip, "select * from Vehicle order by Name nulls first", list,
                               [](const RowReader& row) {
                                   return VehicleRecord{row.Int("ID"), row.Text("VIN", width::kVin),
                                                        row.Text("Name", width::kName), row.Int("BusType")};
                               });
}

bool LoadDevices(CTripDatabase& db, DeviceList& list) {
    return Load<DeviceRecord>(
        db, DbConnection::Trip, "select * from Device order by Name nulls first", list, [](const RowReader& row) {
            return DeviceRecord{row.Text("DeviceNo", width::kDeviceNo), row.Text("Name", width::kName)};
        });
}

}  // namespace odrik
