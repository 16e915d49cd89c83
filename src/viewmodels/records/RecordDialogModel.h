#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/database/Maintenance.h"
#include "core/database/Records.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class ProgramContext;
class Reporter;
}  // namespace odrik

namespace odrik::vm {

// The logic of the four record dialogs (devices, drivers, vehicles, bus types). The dialog's list is
// a working copy of one of the program's lists: rows are added (New), removed (Delete, the checked
// rows) and edited in place, and nothing is written before Save. Save compares the rows with the
// program's list, runs a statement for each difference and changes the list to match; Cancel is
// simply closing without Save.
class RecordDialogModel : public TableEditor {
public:
    ~RecordDialogModel() override = default;

    const TextTable& table() const { return table_; }
    virtual std::string Title() const = 0;

    void SetChecked(size_t row, bool checked) override;
    // Only columns a user may edit take the text.
    void SetCell(size_t row, size_t column, const std::string& text) override;

    // Removes every checked row, after the dialog's question when it has one (drivers and vehicles,
    // whose trips go with them at Save). False when the user declined: the rows stay.
    bool DeleteChecked(Reporter& reporter);

    // Brings the database and the program's list in step with the rows. A list entry changes only
    // when its statement succeeded, so the list never shows what the database does not hold; a
    // failed statement has been reported, and Save goes on with the other rows. False after any
    // failure.
    virtual bool Save() = 0;

protected:
    RecordDialogModel(ProgramContext& program, std::vector<TextColumn> columns, int deleteQuestion);
    void AddRecordRow(std::vector<std::string> cells);

    ProgramContext& program_;
    TextTable table_;

private:
    int deleteQuestion_;  // 0: none
};

// Devices ("Device"): DeviceNo, Name (editable).
class DeviceRecordsModel final : public RecordDialogModel {
public:
    explicit DeviceRecordsModel(ProgramContext& program);
    std::string Title() const override { return Msg(text::kDevice); }
    void New(const std::string& deviceNo, const std::string& name);
    bool Save() override;
};

// Drivers ("Driver"): Driver ID, Name (editable). A deleted driver's trips go with it.
class DriverRecordsModel final : public RecordDialogModel {
public:
    explicit DriverRecordsModel(ProgramContext& program);
    std::string Title() const override { return Msg(text::kDriver); }
    void New(const std::string& driverId, const std::string& name);
    bool Save() override;
};

// Vehicles ("Vehicle"): the check box column, VIN, Vehicle (editable), Manufacturer (a choice of the
// bus names) and the hidden vehicle number (editable); then the odometer as the user read it on a day
// ("Odometer", "on": both editable, in the units shown) and the odometer now with the trips since. A
// deleted vehicle's trips and maintenance items go with it.
class VehicleRecordsModel final : public RecordDialogModel {
public:
    enum Column : size_t {
        kCheckColumn,
        kVinColumn,
        kNameColumn,
        kManufacturerColumn,
        kIdColumn,
        kOdometerColumn,
        kOdometerDateColumn,
        kOdometerNowColumn
    };

    explicit VehicleRecordsModel(ProgramContext& program);
    std::string Title() const override { return Msg(text::kVehicle); }
    // A row with the next vehicle number of the run (numbers handed out are never handed out
    // again, saved or not) and the bus name of `busType` (empty when there is none). Its number.
    int32_t New(const std::string& vin, const std::string& name, int32_t busType);
    // After the bus types changed: the Manufacturer choices again.
    void RefreshManufacturers();
    bool Save() override;

private:
    // The readings typed in the rows; a row with one but not both is refused, said once each.
    bool SaveReadings();
    std::vector<std::optional<OdometerReading>> readings_;  // as stored, per vehicle of the list
};

// Bus types ("Bus Type"): the check box column, ID (editable), Manufacturer (editable). A changed ID
// is a new bus type, and the one of the old ID goes.
class BusTypeRecordsModel final : public RecordDialogModel {
public:
    explicit BusTypeRecordsModel(ProgramContext& program);
    std::string Title() const override { return Msg(text::kBusType); }
    void New(int32_t id, const std::string& name);
    bool Save() override;
};

}  // namespace odrik::vm
