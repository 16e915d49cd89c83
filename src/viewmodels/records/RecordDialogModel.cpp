/*
 * Keeps the editable tables of the four record dialogs and writes them back. Each constructor
 * loads one of the program's lists into table_, and the user changes the rows through SetCell, New
 * and DeleteChecked. Save turns the rows into records and hands them to Synchronise with that
 * kind's SyncRules. Synchronise runs a database statement for each difference and changes the
 * program's list one entry at a time, only where a statement reported exactly one affected row.
 * Vehicles also save typed odometer readings: SaveReadings matches them through readings_, which
 * is filled in list order at construction, so it runs before Synchronise can reorder the list.
 */
#include "viewmodels/records/RecordDialogModel.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/NumberText.h"
#include "core/base/TripEncodings.h"
#include "core/database/Maintenance.h"
#include "core/database/RecordMaintenance.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik::vm {
namespace {

// Message numbers for Msg and MsgWith. MakeColumns splits the three column messages into headings,
// and DeleteChecked asks the two questions.
constexpr int kDriverColumnsMessage = 276;
constexpr int kVehicleColumnsMessage = 229;
constexpr int kBusTypeColumnsMessage = 230;
constexpr int kDriverTripsQuestion = 220;
constexpr int kVehicleTripsQuestion = 221;
constexpr int kMsgEmptyKey = 2207;
constexpr int kOdometerHeading = 2839;
constexpr int kOdometerDateHeading = 2818;
constexpr int kOdometerNowHeading = 2826;
constexpr int kReadingAndDate = 2827;

// A vehicle is known by its name and a driver by its driver ID (trips and lists find them so): a
// row whose key is empty is refused, and nothing of the dialog is saved until it is filled in.
bool EveryKeyFilled(const TextTable& table, size_t keyColumn, Reporter& reporter) {
    // A key counts as empty when it holds nothing but spaces, so "" and "   " are both refused. A
    // single message names the key column's heading, however many rows are empty.
    const bool filled = std::none_of(table.rows.begin(), table.rows.end(), [keyColumn](const auto& cells) {
        return cells[keyColumn].find_first_not_of(' ') == std::string::npos;
    });
    if (!filled) reporter.ShowMessage(MsgWith(kMsgEmptyKey, {table.columns[keyColumn].heading}));
    return filled;
}

// How the rows of one kind meet its list and its table.
template <typename Record, typename Key>
struct SyncRules {
    // The value that ties a row to a list entry: a row and an entry with equal keys are treated as
    // the same record.
    std::function<Key(const Record&)> key;
    // True when nothing stored differs, so the row costs no statement.
    std::function<bool(const Record& stored, const Record& row)> same;
    // Insert and update return the number of affected rows, and Synchronise counts only exactly 1
    // as success.
    std::function<int(const Record&)> insert;
    std::function<int(const Record&)> update;
    // The record's delete and whatever goes with it; the record left the database when it succeeded.
    std::function<int(const Record&)> remove;
};

// The rows, top to bottom, against the list: an update for a changed record, an insert for a new
// key; then a delete for every record no row carries. The list follows each statement that succeeded.
template <typename Record, typename Key>
bool Synchronise(std::vector<Record>& list, const std::vector<Record>& rows, const SyncRules<Record, Key>& rules) {
    bool allDone = true;
    const auto findKey = [&](const Key& key) {
        return std::find_if(list.begin(), list.end(), [&](const Record& record) { return rules.key(record) == key; });
    };
    // First pass. A row whose key is in the list gets an update when it differs, and the entry is
    // overwritten only on success. A row with an unknown key gets an insert and is appended only
    // on success.
    for (const Record& row : rows) {
        const auto stored = findKey(rules.key(row));
        if (stored != list.end()) {
            // An unchanged row runs no statement, so saving an untouched dialog writes nothing.
            if (rules.same(*stored, row)) continue;
            if (rules.update(row) == 1) {
                *stored = row;
            } else {
                allDone = false;
            }
        } else if (rules.insert(row) == 1) {
            list.push_back(row);
        } else {
            allDone = false;
        }
    }
    // Second pass: entries that no row carries are deleted. The index advances only when the entry
    // stays, because erase moves the next entry into the same index. For example, with list keys
    // A, B, C and rows A, C, B goes from index 1 and C is checked next at index 1. A failed delete
    // keeps its entry.
    for (size_t index = 0; index < list.size();) {
        const Key key = rules.key(list[index]);
        const bool carried =
            std::any_of(rows.begin(), rows.end(), [&](const Record& row) { return rules.key(row) == key; });
        if (carried) {
            ++index;
        } else if (rules.remove(list[index]) == 1) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            allDone = false;
            ++index;
        }
    }
    return allDone;
}

// Vehicle and bus-type numbers travel as text in the cells and are parsed back at Save.
std::string Number(int32_t value) { return std::to_string(value); }
int32_t ParseNumber(const std::string& text) { return static_cast<int32_t>(ParseLeadingInt(text)); }

// The statements of drivers and devices, which are a key and a name.
template <typename Record>
struct KeyedStatements {
    CTripDatabase& db;
    // Plain functions taking the database, the key and the name. Remove is a std::function so that
    // a kind can add its own dependent deletes.
    int (*insert)(CTripDatabase&, const std::string& key, const std::string& name);
    int (*update)(CTripDatabase&, const std::string& key, const std::string& name);
    std::function<int(const Record&)> remove;
};

// Drivers and devices: the key and the name in the first two columns.
template <typename Record>
bool SaveKeyed(const TextTable& table, std::vector<Record>& list, std::string Record::*key, size_t keyWidth,
               const KeyedStatements<Record>& statements) {
    // Column 0 becomes the key and column 1 the name. Both go through CutToWidth with their stored
    // widths first, so the comparison and the statements see the same text.
    std::vector<Record> rows;
    for (const auto& cells : table.rows) {
        Record record;
        record.*key = CutToWidth(cells[0], keyWidth);
        record.Name = CutToWidth(cells[1], width::kName);
        rows.push_back(std::move(record));
    }
    CTripDatabase& db = statements.db;
    // The lambdas capture statements and db by reference; they are used only inside the
    // Synchronise call below.
    const SyncRules<Record, std::string> rules{
        [key](const Record& record) { return record.*key; },
        [](const Record& stored, const Record& row) { return stored.Name == row.Name; },
        [&](const Record& record) { return statements.insert(db, record.*key, record.Name); },
        [&](const Record& record) { return statements.update(db, record.*key, record.Name); }, statements.remove};
    return Synchronise(list, rows, rules);
}

}  // namespace

// ---- the shared dialog ------------------------------------------------------------------------

RecordDialogModel::RecordDialogModel(ProgramContext& program, std::vector<TextColumn> columns, int deleteQuestion)
    : program_(program), deleteQuestion_(deleteQuestion) {
    // Checkable rows carry the checked flags that SetChecked sets and DeleteChecked reads.
    table_.columns = std::move(columns);
    table_.checkable = true;
}

void RecordDialogModel::AddRecordRow(std::vector<std::string> cells) { table_.AddRow(std::move(cells)); }

void RecordDialogModel::SetChecked(size_t row, bool checked) {
    // Rows outside the flags are ignored.
    if (row < table_.checked.size()) table_.checked[row] = checked;
}

void RecordDialogModel::SetCell(size_t row, size_t column, const std::string& text) {
    // Cells outside the table, and cells in columns marked CellEdit::None, ignore the text.
    if (row >= table_.rows.size() || column >= table_.columns.size()) return;
    if (table_.columns[column].edit == CellEdit::None) return;
    table_.rows[row][column] = text;
}

bool RecordDialogModel::DeleteChecked(Reporter& reporter) {
    // With no checked row there is nothing to ask or remove, and the call succeeds.
    if (std::none_of(table_.checked.begin(), table_.checked.end(), [](bool checked) { return checked; })) return true;
    if (deleteQuestion_ != 0 && !reporter.Confirm(Msg(deleteQuestion_))) return false;
    // The loop walks bottom to top, so removing a row never shifts the rows still to be visited.
    // This changes only the table; the database follows at Save.
    for (size_t row = table_.rows.size(); row-- > 0;) {
        if (table_.checked[row]) table_.RemoveRow(row);
    }
    return true;
}

// ---- devices ----------------------------------------------------------------------------------

DeviceRecordsModel::DeviceRecordsModel(ProgramContext& program)
    : RecordDialogModel(program, {{Msg(text::kDeviceNo), 140}, {Msg(text::kName), 140, CellEdit::Text}}, 0) {
    // One row per stored device, in the list's order.
    for (const DeviceRecord& device : program.devices()) AddRecordRow({device.DeviceNo, device.Name});
}

void DeviceRecordsModel::New(const std::string& deviceNo, const std::string& name) { AddRecordRow({deviceNo, name}); }

bool DeviceRecordsModel::Save() {
    CTripDatabase& db = program_.database();
    return SaveKeyed<DeviceRecord>(table_, program_.devices(), &DeviceRecord::DeviceNo, width::kDeviceNo,
                                   {db, InsertDevice, UpdateDevice,
                                    [&db](const DeviceRecord& record) { return DeleteDevice(db, record.DeviceNo); }});
}

// ---- drivers ----------------------------------------------------------------------------------

DriverRecordsModel::DriverRecordsModel(ProgramContext& program)
    : RecordDialogModel(program, MakeColumns(Msg(kDriverColumnsMessage), EmptyHeadings::DropLast, {140, 140}),
                        kDriverTripsQuestion) {
    // Only the name column is made editable here.
    table_.columns[1].edit = CellEdit::Text;
    for (const DriverRecord& driver : program.drivers()) AddRecordRow({driver.DriverID, driver.Name});
}

void DriverRecordsModel::New(const std::string& driverId, const std::string& name) { AddRecordRow({driverId, name}); }

bool DriverRecordsModel::Save() {
    // A driver row with an empty ID stops the whole Save before any statement runs.
    if (!EveryKeyFilled(table_, 0, program_.reporter())) return false;
    CTripDatabase& db = program_.database();
    // Drivers are keyed by DriverID, but their trips are deleted by the driver's Name.
    return SaveKeyed<DriverRecord>(table_, program_.drivers(), &DriverRecord::DriverID, width::kDriverId,
                                   {db, InsertDriver, UpdateDriver, [&db](const DriverRecord& record) {
                                        // The trips go only with their driver: a driver that stays keeps them.
                                        if (DeleteDriver(db, record.DriverID) != 1) return 0;
                                        // The driver is gone all the same; trips that stayed were
                                        // reported by the database.
                                        static_cast<void>(DeleteDriverTrips(db, record.Name));
                                        // Returning 1 makes Synchronise drop the driver from the
                                        // program's list.
                                        return 1;
                                    }});
}

// ---- vehicles ---------------------------------------------------------------------------------

VehicleRecordsModel::VehicleRecordsModel(ProgramContext& program)
    : RecordDialogModel(program,
                        MakeColumns(Msg(kVehicleColumnsMessage), EmptyHeadings::DropLast, {24, 150, 115, 115, 0}),
                        kVehicleTripsQuestion) {
    // The hidden number column is editable too, and Save reads it back as the vehicle's key.
    table_.columns[kNameColumn].edit = CellEdit::Text;
    table_.columns[kManufacturerColumn].edit = CellEdit::Choice;
    table_.columns[kIdColumn].edit = CellEdit::Text;
    const int metric = program.settings().Metric;
    // The odometer heading carries the distance unit of the Metric setting; the odometer-now
    // column takes no edits.
    table_.columns.push_back({MsgWith(kOdometerHeading, {UpkeepDistanceUnit(metric)}), 90, CellEdit::Text, {}});
    table_.columns.push_back({Msg(kOdometerDateHeading), 90, CellEdit::Text, {}});
    table_.columns.push_back({Msg(kOdometerNowHeading), 110, CellEdit::None, {}});
    RefreshManufacturers();
    for (const VehicleRecord& vehicle : program.vehicles()) {
        // One query per vehicle. A vehicle without a reading gets empty cells and nullopt, and
        // readings_ is pushed in the order of program.vehicles(), so readings_[i] belongs to
        // vehicle i.
        const std::optional<OdometerReading> reading = QueryOdometerReading(program.database(), vehicle.ID);
        // The cells follow Column: an empty check cell, VIN, name, bus name, the number as text,
        // reading, date and odometer now.
        AddRecordRow({"", vehicle.VIN, vehicle.Name, BusTypeName(program.busTypes(), vehicle.BusType),
                      Number(vehicle.ID), reading ? UpkeepNumber(reading->km, metric) : "",
                      reading ? FormatDate(reading->DateF) : "", OdometerNowText(program, vehicle)});
        readings_.push_back(reading);
    }
}

bool VehicleRecordsModel::SaveReadings() {
    bool allDone = true;
    const int metric = program_.settings().Metric;
    for (const auto& cells : table_.rows) {
        const int32_t id = ParseNumber(cells[kIdColumn]);
        const std::string& readingText = cells[kOdometerColumn];
        const std::string& dateText = cells[kOdometerDateColumn];
        // A row with both cells empty holds no reading and is skipped without a message.
        if (readingText.empty() && dateText.empty()) continue;
        char* end = nullptr;
        // strtod leaves end just past the digits it read. Requiring end to reach the terminator
        // refuses "12x" and "12 ", and "" leaves end at the start. A refused row shows the
        // message, and the other rows still go on.
        const double shown = std::strtod(readingText.c_str(), &end);
        const int32_t dateF = DateTextToDateF(dateText);
        if (readingText.empty() || *end != '\0' || shown < 0 || !IsValidDateF(dateF)) {
            program_.reporter().ShowMessage(Msg(kReadingAndDate));
            allDone = false;
            continue;
        }
        // The number typed in the display unit becomes the stored distance.
        const OdometerReading reading{dateF, UpkeepDistanceFromEntry(shown, metric)};
        // A reading shown as it was stored is left as it is (the shown number is rounded).
        const auto before = std::find_if(program_.vehicles().begin(), program_.vehicles().end(),
                                         [&](const VehicleRecord& v) { return v.ID == id; });
        // A row whose number is not in the program's list has no stored reading to compare, so it
        // is written.
        if (before != program_.vehicles().end()) {
            const size_t index = static_cast<size_t>(before - program_.vehicles().begin());
            // The bound check yields nullopt when the list holds more vehicles than readings_.
            const std::optional<OdometerReading>& stored = index < readings_.size() ? readings_[index] : std::nullopt;
            // When the date matches and the text equals UpkeepNumber of the stored distance, the
            // row was not edited. Writing it back would store the rounded display value, so it is
            // skipped.
            if (stored && stored->DateF == dateF && UpkeepNumber(stored->km, metric) == readingText) continue;
        }
        // A failed write makes the result false, but the following rows are still written.
        if (!SetOdometerReading(program_.database(), id, reading)) allDone = false;
    }
    return allDone;
}

void VehicleRecordsModel::RefreshManufacturers() {
    // The choices are the names of the program's bus types, in their order.
    table_.columns[kManufacturerColumn].choices = BusTypeNames(program_.busTypes());
}

int32_t VehicleRecordsModel::New(const std::string& vin, const std::string& name, int32_t busType) {
    const int32_t id = NextVehicleId(program_.vehicles(), program_.vehicleCounter());
    // Only the table gains the row; no database statement runs until Save.
    AddRecordRow({"", vin, name, BusTypeName(program_.busTypes(), busType), Number(id)});
    return id;
}

bool VehicleRecordsModel::Save() {
    // The name column is checked for emptiness, while Synchronise keys vehicles by their number.
    if (!EveryKeyFilled(table_, kNameColumn, program_.reporter())) return false;
    std::vector<VehicleRecord> rows;
    for (const auto& cells : table_.rows) {
        VehicleRecord vehicle;
        vehicle.ID = ParseNumber(cells[kIdColumn]);
        vehicle.VIN = CutToWidth(cells[kVinColumn], width::kVin);
        vehicle.Name = CutToWidth(cells[kNameColumn], width::kName);
        // The chosen Manufacturer text is turned back into a bus-type ID through BusTypeId.
        vehicle.BusType = BusTypeId(program_.busTypes(), cells[kManufacturerColumn]);
        rows.push_back(std::move(vehicle));
    }
    CTripDatabase& db = program_.database();
    const SyncRules<VehicleRecord, int32_t> rules{
        [](const VehicleRecord& record) { return record.ID; },
        [](const VehicleRecord& stored, const VehicleRecord& row) {
            // A change to the name, bus type or VIN is an update under the same number.
            return stored.Name == row.Name && stored.BusType == row.BusType && stored.VIN == row.VIN;
        },
        [&](const VehicleRecord& r) { return InsertVehicle(db, r.ID, r.VIN, r.Name, r.BusType); },
        [&](const VehicleRecord& r) { return UpdateVehicle(db, r.ID, r.VIN, r.Name, r.BusType); },
        [&](const VehicleRecord& record) {
            // Trips are found by the vehicle's name, and maintenance items by its number.
            if (DeleteVehicle(db, record.ID) != 1) return 0;
            // The vehicle is gone all the same; trips and items that stayed were reported by the database.
            static_cast<void>(DeleteVehicleTrips(db, record.Name));
            static_cast<void>(DeleteVehicleUpkeep(db, record.ID));
            return 1;
        }};
    // The readings are matched to the vehicles before Synchronise changes their order.
    const bool readings = SaveReadings();
    // Synchronise is the left operand, so it always runs. Save is true only when both the readings
    // and the records succeeded.
    return Synchronise(program_.vehicles(), rows, rules) && readings;
}

// ---- bus types --------------------------------------------------------------------------------

BusTypeRecordsModel::BusTypeRecordsModel(ProgramContext& program)
    : RecordDialogModel(program, MakeColumns(Msg(kBusTypeColumnsMessage), EmptyHeadings::DropLast, {50, 50, 115}), 0) {
    // Both the ID and the name are editable. Because the ID is the key, a changed ID means an
    // insert of the new ID and a delete of the old one.
    table_.columns[1].edit = CellEdit::Text;
    table_.columns[2].edit = CellEdit::Text;
    for (const BusTypeRecord& type : program.busTypes()) AddRecordRow({"", Number(type.ID), type.BusName});
}

void BusTypeRecordsModel::New(int32_t id, const std::string& name) { AddRecordRow({"", Number(id), name}); }

bool BusTypeRecordsModel::Save() {
    std::vector<BusTypeRecord> rows;
    // Column 0 is the check cell; column 1 holds the ID and column 2 the name.
    for (const auto& cells : table_.rows)
        rows.push_back({ParseNumber(cells[1]), CutToWidth(cells[2], width::kBusName)});
    CTripDatabase& db = program_.database();
    const SyncRules<BusTypeRecord, int32_t> rules{
        [](const BusTypeRecord& record) { return record.ID; },
        [](const BusTypeRecord& stored, const BusTypeRecord& row) { return stored.BusName == row.BusName; },
        [&](const BusTypeRecord& r) { return InsertBusType(db, r.ID, r.BusName); },
        [&](const BusTypeRecord& r) { return UpdateBusType(db, r.ID, r.BusName); },
        [&](const BusTypeRecord& r) { return DeleteBusType(db, r.ID); }};
    // A bus type's delete carries no dependent deletes, and the dialog asks no question before
    // removing rows.
    return Synchronise(program_.busTypes(), rows, rules);
}

}  // namespace odrik::vm
