// vehicles|drivers|devices|bustypes list|add|rename|delete: the user's records, kept as the record
// dialogs keep them. Each change is checked against the program's list first, so a key is never
// added twice and a rename or delete names a record that exists.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "cli/UpkeepCommands.h"
#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/database/Maintenance.h"
#include "core/database/RecordKeys.h"
#include "core/database/RecordMaintenance.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik::cli {
namespace {

constexpr int kDriverTripsQuestion = 220;
constexpr int kVehicleTripsQuestion = 221;

// A text as its field takes it; saying so when it had to be cut.
std::string FieldText(int whatId, const std::string& text, size_t fieldWidth) {
    std::string cut = CutToWidth(text, fieldWidth);
    if (cut.size() != text.size()) Say("odrik-cli: ", msg::kCutTo, {Msg(whatId), cut});
    return cut;
}

int Result(int statementResult) { return statementResult == 1 ? kExitOk : kExitFailed; }

// `messageId` says that there is no record of the key.
int NotFound(int messageId, const std::string& key) {
    Say("odrik-cli: ", messageId, {key});
    return kExitFailed;
}

int Empty(int whatId) {
    Say("odrik-cli: ", msg::kMustNotBeEmpty, {Msg(whatId)});
    return kExitUsage;
}

// `messageId` says that a record of the key exists already.
int AlreadyThere(int messageId, const std::string& key) {
    Say("odrik-cli: ", messageId, {key});
    return kExitFailed;
}

// Deleting a driver or a vehicle deletes its trips: only after the user's OK (--yes).
bool ConfirmTripsDeletion(CliContext& context, int messageId) {
    if (context.reporter().Confirm(Msg(messageId))) return true;
    Say("odrik-cli: ", msg::kNothingDeletedAsk);
    return false;
}

template <typename Record, typename Key>
typename std::vector<Record>::iterator FindKey(std::vector<Record>& list, Key Record::*field, const Key& key) {
    return std::find_if(list.begin(), list.end(), [&](const Record& record) { return record.*field == key; });
}

// The texts of a numbered kind (vehicles, bus types): its number's name, and that none has it.
struct NumberedKind {
    int numberName;
    int notFound;
};
constexpr NumberedKind kVehicleNumber{msg::kWordVehicleId, msg::kNoVehicle};
constexpr NumberedKind kBusTypeNumber{msg::kWordBusTypeId, msg::kNoBusType};

// The record of a numbered kind whose number the argument gives, in `found`. kExitUsage for an
// argument that is no number, kExitFailed when no record has it (said on stderr).
template <typename Record>
int FindNumbered(std::vector<Record>& list, const NumberedKind& kind, const std::string& key,
                 typename std::vector<Record>::iterator& found) {
    int32_t id = 0;
    if (!ParseIntArgument(Msg(kind.numberName), key, id)) return kExitUsage;
    found = FindKey(list, &Record::ID, id);
    return found == list.end() ? NotFound(kind.notFound, key) : kExitOk;
}

// The four actions of one kind of record. `rename` and `remove` get the key as typed.
struct RecordActions {
    const char* usage;
    std::function<TableOutput(CliContext&, bool csv)> list;
    std::function<int(CliContext&, CliArgs&)> add;  // the words after "add"
    std::function<int(CliContext&, const std::string& key, const std::string& name)> rename;
    std::function<int(CliContext&, const std::string& key)> remove;
};

int RunActions(CliContext& context, CliArgs& args, const RecordActions& actions, bool tripLists = true) {
    const std::string action = args.words.empty() ? "" : args.words[0];
    // Every action checks the program's list first: one that could not be read would list nothing
    // as if there were nothing, and let a key be added twice.
    if (tripLists && !context.program().TripListsLoaded()) {
        Say("odrik-cli: ", msg::kRecordsUnreadable);
        return kExitFailed;
    }
    if (action == "list") {
        const bool csv = args.TakeFlag("--csv");
        if (!ExpectWords(args, 1, actions.usage)) return kExitUsage;
        actions.list(context, csv).Print();
        return kExitOk;
    }
    if (action == "add") {
        args.words.erase(args.words.begin());
        return actions.add(context, args);
    }
    if (action == "rename") {
        return ExpectWords(args, 3, actions.usage) ? actions.rename(context, args.words[1], args.words[2]) : kExitUsage;
    }
    if (action == "delete") {
        return ExpectWords(args, 2, actions.usage) ? actions.remove(context, args.words[1]) : kExitUsage;
    }
    PrintUsageLine(actions.usage);
    return kExitUsage;
}

// ---- vehicles ---------------------------------------------------------------------------------

const char* const kVehiclesUsage =
    "vehicles list [--csv] | vehicles add NAME [--vin VIN] [--bustype ID] | vehicles rename ID NAME | "
    "vehicles delete ID";

std::string BusName(const BusTypeList& busTypes, int32_t id) {
    const auto it = std::find_if(busTypes.begin(), busTypes.end(), [&](const auto& type) { return type.ID == id; });
    return it == busTypes.end() ? "" : it->BusName;
}

TableOutput ListVehicles(CliContext& context, bool csv) {
    TableOutput table(Headings({msg::kColumnId, msg::kVin, msg::kName, msg::kColumnBusType, msg::kManufacturer,
                                msg::kColumnOdometer}),
                      csv);
    for (const VehicleRecord& vehicle : context.program().vehicles()) {
        table.AddRow({IntCell(vehicle.ID), vehicle.VIN, vehicle.Name, IntCell(vehicle.BusType),
                      BusName(context.program().busTypes(), vehicle.BusType),
                      vm::OdometerNowText(context.program(), vehicle)});
    }
    return table;
}

int AddVehicle(CliContext& context, CliArgs& args) {
    std::string vin, busTypeText;
    int32_t busType = 0;
    args.TakeOption("--vin", vin);
    if ((args.TakeOption("--bustype", busTypeText) && !ParseIntArgument("--bustype", busTypeText, busType)) ||
        !ExpectWords(args, 1, kVehiclesUsage)) {
        return kExitUsage;
    }
    ProgramContext& program = context.program();
    if (busType != 0 && BusName(program.busTypes(), busType).empty()) return NotFound(msg::kNoBusType, busTypeText);
    VehicleRecord vehicle;
    vehicle.VIN = FieldText(msg::kVin, vin, width::kVin);
    vehicle.Name = FieldText(msg::kWordName, args.words[0], width::kName);
    vehicle.BusType = busType;
    if (vehicle.Name.empty()) return Empty(msg::kWordVehicleName);
    // Looked up and created in one transaction: another run adding the same name meanwhile is seen.
    int32_t counter = 0;
    const RecordCreation created = FindOrCreateVehicle(program.database(), vehicle, counter);
    if (created == RecordCreation::Failed) return kExitFailed;
    if (created == RecordCreation::Existing) return AlreadyThere(msg::kVehicleExists, vehicle.Name);
    program.vehicles().push_back(vehicle);
    std::printf("%d\n", vehicle.ID);
    return kExitOk;
}

int RenameVehicle(CliContext& context, const std::string& key, const std::string& name) {
    ProgramContext& program = context.program();
    auto vehicle = program.vehicles().end();
    if (const int status = FindNumbered(program.vehicles(), kVehicleNumber, key, vehicle); status != kExitOk) {
        return status;
    }
    vehicle->Name = FieldText(msg::kWordName, name, width::kName);
    return Result(UpdateVehicle(program.database(), vehicle->ID, vehicle->VIN, vehicle->Name, vehicle->BusType));
}

int DeleteVehicleCommand(CliContext& context, const std::string& key) {
    ProgramContext& program = context.program();
    auto vehicle = program.vehicles().end();
    if (const int status = FindNumbered(program.vehicles(), kVehicleNumber, key, vehicle); status != kExitOk) {
        return status;
    }
    if (!ConfirmTripsDeletion(context, kVehicleTripsQuestion)) return kExitFailed;
    const int deleted = DeleteVehicle(program.database(), vehicle->ID);
    const int tripsDeleted = DeleteVehicleTrips(program.database(), vehicle->Name);
    const int upkeepDeleted = DeleteVehicleUpkeep(program.database(), vehicle->ID) ? 1 : 0;
    program.vehicles().erase(vehicle);
    return Result(deleted & tripsDeleted & upkeepDeleted);
}

// ---- drivers and devices ----------------------------------------------------------------------

// Drivers and devices: a key the user types and a name.
template <typename Record>
struct KeyedKind {
    int keyHeading;  // column heading of the key
    int notFound;    // "there is no driver %s"
    int exists;      // "driver %s exists already (rename it instead)"
    int sharedKey;   // "several drivers of other names have the key %s; nothing deleted"
    std::string Record::*key;
    size_t keyWidth;
    std::vector<Record>& (ProgramContext::*list)();
    // Looks the key up and creates the record in one transaction.
    RecordCreation (*create)(CTripDatabase&, Record&);
    int (*update)(CTripDatabase&, const std::string& key, const std::string& name);
    int (*remove)(CTripDatabase&, const std::string& key);
    // Deleting a driver deletes its trips too, after this question; 0 for devices.
    int tripsQuestion;
    int (*removeTrips)(CTripDatabase&, const std::string& name);
};

template <typename Record>
TableOutput ListKeyed(const KeyedKind<Record>& kind, CliContext& context, bool csv) {
    TableOutput table(Headings({kind.keyHeading, msg::kName}), csv);
    for (const Record& record : (context.program().*kind.list)()) table.AddRow({record.*kind.key, record.Name});
    return table;
}

template <typename Record>
int AddKeyed(const KeyedKind<Record>& kind, const char* usage, CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 2, usage)) return kExitUsage;
    ProgramContext& program = context.program();
    std::vector<Record>& list = (program.*kind.list)();
    Record record;
    record.*kind.key = FieldText(kind.keyHeading, args.words[0], kind.keyWidth);
    record.Name = FieldText(msg::kWordName, args.words[1], width::kName);
    if ((record.*kind.key).empty()) return Empty(kind.keyHeading);
    if (FindKey(list, kind.key, record.*kind.key) != list.end()) return AlreadyThere(kind.exists, record.*kind.key);
    const std::string key = record.*kind.key;
    const RecordCreation created = kind.create(program.database(), record);
    if (created == RecordCreation::Failed) return kExitFailed;
    if (created == RecordCreation::Existing) return AlreadyThere(kind.exists, key);
    list.push_back(record);
    return kExitOk;
}

template <typename Record>
int RenameKeyed(const KeyedKind<Record>& kind, CliContext& context, const std::string& key, const std::string& name) {
    ProgramContext& program = context.program();
    std::vector<Record>& list = (program.*kind.list)();
    const auto record = FindKey(list, kind.key, key);
    if (record == list.end()) return NotFound(kind.notFound, key);
    record->Name = FieldText(msg::kWordName, name, width::kName);
    return Result(kind.update(program.database(), (*record).*kind.key, record->Name));
}

template <typename Record>
int DeleteKeyed(const KeyedKind<Record>& kind, CliContext& context, const std::string& key) {
    ProgramContext& program = context.program();
    std::vector<Record>& list = (program.*kind.list)();
    const auto record = FindKey(list, kind.key, key);
    if (record == list.end()) return NotFound(kind.notFound, key);
    // The statement deletes every record of the key. Copies of one record (an earlier version could
    // create them) go together; records of other names sharing the key are not this one.
    const std::string name = record->Name;
    const auto sameKey = [&](const Record& r) { return r.*kind.key == key; };
    if (std::any_of(list.begin(), list.end(), [&](const Record& r) { return sameKey(r) && r.Name != name; })) {
        Say("odrik-cli: ", kind.sharedKey, {key});
        return kExitFailed;
    }
    if (kind.tripsQuestion != 0 && !ConfirmTripsDeletion(context, kind.tripsQuestion)) return kExitFailed;
    int result = kind.remove(program.database(), key);
    if (kind.removeTrips) result &= kind.removeTrips(program.database(), name);
    list.erase(std::remove_if(list.begin(), list.end(), sameKey), list.end());
    return Result(result);
}

template <typename Record>
RecordActions KeyedActions(const KeyedKind<Record>& kind, const char* usage) {
    return {usage, [&kind](CliContext& c, bool csv) { return ListKeyed(kind, c, csv); },
            [&kind, usage](CliContext& c, CliArgs& a) { return AddKeyed(kind, usage, c, a); },
            [&kind](CliContext& c, const std::string& key, const std::string& name) {
                return RenameKeyed(kind, c, key, name);
            },
            [&kind](CliContext& c, const std::string& key) { return DeleteKeyed(kind, c, key); }};
}

const char* const kDriversUsage =
    "drivers list [--csv] | drivers add DRIVER-ID NAME | drivers rename DRIVER-ID NAME | drivers delete DRIVER-ID";
const KeyedKind<DriverRecord> kDriverKind{.keyHeading = msg::kColumnDriverId,
                                          .notFound = msg::kNoDriver,
                                          .exists = msg::kDriverExists,
                                          .sharedKey = msg::kDriversShareKey,
                                          .key = &DriverRecord::DriverID,
                                          .keyWidth = width::kDriverId,
                                          .list = &ProgramContext::drivers,
                                          .create = CreateDriver,
                                          .update = UpdateDriver,
                                          .remove = DeleteDriver,
                                          .tripsQuestion = kDriverTripsQuestion,
                                          .removeTrips = DeleteDriverTrips};

const char* const kDevicesUsage =
    "devices list [--csv] | devices add DEVICE-NO NAME | devices rename DEVICE-NO NAME | devices delete DEVICE-NO";
const KeyedKind<DeviceRecord> kDeviceKind{.keyHeading = msg::kDeviceNo,
                                          .notFound = msg::kNoDevice,
                                          .exists = msg::kDeviceExists,
                                          .sharedKey = msg::kDevicesShareKey,
                                          .key = &DeviceRecord::DeviceNo,
                                          .keyWidth = width::kDeviceNo,
                                          .list = &ProgramContext::devices,
                                          .create = CreateDevice,
                                          .update = UpdateDevice,
                                          .remove = DeleteDevice,
                                          .tripsQuestion = 0,
                                          .removeTrips = nullptr};

// ---- bus types --------------------------------------------------------------------------------

// The list shown is the catalogue's, the one every page uses; the changes are written to the trip
// database's BusType table, as the bus-type dialog writes them.
const char* const kBusTypesUsage =
    "bustypes list [--csv] | bustypes add ID NAME | bustypes rename ID NAME | bustypes delete ID";

TableOutput ListBusTypes(CliContext& context, bool csv) {
    TableOutput table(Headings({msg::kColumnId, msg::kManufacturer}), csv);
    for (const BusTypeRecord& type : context.program().busTypes()) table.AddRow({IntCell(type.ID), type.BusName});
    return table;
}

int AddBusType(CliContext& context, CliArgs& args) {
    BusTypeRecord type;
    if (!ExpectWords(args, 2, kBusTypesUsage) || !ParseIntArgument(Msg(msg::kWordBusTypeId), args.words[0], type.ID)) {
        return kExitUsage;
    }
    ProgramContext& program = context.program();
    if (FindKey(program.busTypes(), &BusTypeRecord::ID, type.ID) != program.busTypes().end()) {
        return AlreadyThere(msg::kBusTypeExists, args.words[0]);
    }
    type.BusName = FieldText(msg::kWordManufacturer, args.words[1], width::kBusName);
    if (!InsertBusType(program.database(), type.ID, type.BusName)) return kExitFailed;
    program.busTypes().push_back(type);
    return kExitOk;
}

int RenameBusType(CliContext& context, const std::string& key, const std::string& name) {
    ProgramContext& program = context.program();
    auto type = program.busTypes().end();
    if (const int status = FindNumbered(program.busTypes(), kBusTypeNumber, key, type); status != kExitOk)
        return status;
    type->BusName = FieldText(msg::kWordManufacturer, name, width::kBusName);
    return Result(UpdateBusType(program.database(), type->ID, type->BusName));
}

int DeleteBusTypeCommand(CliContext& context, const std::string& key) {
    ProgramContext& program = context.program();
    auto type = program.busTypes().end();
    if (const int status = FindNumbered(program.busTypes(), kBusTypeNumber, key, type); status != kExitOk)
        return status;
    const int deleted = DeleteBusType(program.database(), type->ID);
    program.busTypes().erase(type);
    return Result(deleted);
}

// ---- registration -----------------------------------------------------------------------------

const RecordActions kVehicles{kVehiclesUsage, ListVehicles, AddVehicle, RenameVehicle, DeleteVehicleCommand};
const RecordActions kDrivers = KeyedActions(kDriverKind, kDriversUsage);
const RecordActions kDevices = KeyedActions(kDeviceKind, kDevicesUsage);
const RecordActions kBusTypes{kBusTypesUsage, ListBusTypes, AddBusType, RenameBusType, DeleteBusTypeCommand};

// The help lines of the four kinds: what `add` takes, and what deleting costs.
const bool registered =
    RegisterCommand({"vehicles", [] { return HelpEntry("vehicles SUBCOMMAND        ", msg::kHelpVehicles); },
                     [](CliContext& c, CliArgs& a) {
                         if (!a.words.empty() && a.words[0] == "odometer") return RunVehicleOdometer(c, a);
                         return RunActions(c, a, kVehicles);
                     }}) &&
    RegisterCommand({"drivers", [] { return HelpEntry("drivers SUBCOMMAND         ", msg::kHelpDrivers); },
                     [](CliContext& c, CliArgs& a) { return RunActions(c, a, kDrivers); }}) &&
    RegisterCommand({"devices", [] { return HelpEntry("devices SUBCOMMAND         ", msg::kHelpDevices); },
                     [](CliContext& c, CliArgs& a) { return RunActions(c, a, kDevices); }}) &&
    RegisterCommand({"bustypes", [] { return HelpEntry("bustypes SUBCOMMAND        ", msg::kHelpBusTypes); },
                     [](CliContext& c, CliArgs& a) { return RunActions(c, a, kBusTypes, false); }});

}  // namespace
}  // namespace odrik::cli
