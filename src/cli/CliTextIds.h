#pragma once

// The IDs of the command line's texts (their English is in the built-in table, Messages.cpp). Option
// names, file names and the syntax of a command stay as typed; every word for a person comes from
// the message table, so odrik-cli speaks the language the window speaks.
namespace odrik::cli::msg {

// Texts of the window's that the command line shares.
constexpr int kDriver = 261;
constexpr int kVehicle = 262;
constexpr int kUnit = 263;
constexpr int kTime = 278;
constexpr int kVin = 280;
constexpr int kDate = 3100;
constexpr int kAmount = 3103;
constexpr int kBill = 3104;
constexpr int kType = 3127;
constexpr int kManufacturer = 3200;
constexpr int kColumnOdometer = 2817;       // "Odometer"
constexpr int kColumnEveryDistance = 2840;  // "Every %s"
constexpr int kColumnEveryMonths = 2841;    // "Every Months"
constexpr int kColumnLastDate = 2842;       // "Last Date"
constexpr int kColumnLastOdometer = 2843;   // "Last Odometer"
constexpr int kColumnNextDue = 2844;        // "Next Due"
constexpr int kColumnState = 2845;          // "State"
constexpr int kMustNotBeNegative = 2846;    // "%s must not be negative"
constexpr int kNoMaintenanceItem = 2847;    // "there is no maintenance item %s"
constexpr int kWordItemId = 2848;           // "item ID"
constexpr int kUpkeepAdded = 2849;          // "Upkeep added: %d odometer readings, %d maintenance items, ..."
constexpr int kDevice = 3201;
constexpr int kName = 3203;
constexpr int kDeviceNo = 3220;

// Usage and arguments.
constexpr int kUsage = 3810;               // "usage: odrik-cli %s"
constexpr int kCommands = 3812;            // "commands:"
constexpr int kUnknownCommand = 3813;      // "unknown command '%s'"
constexpr int kMissingArgument = 3814;     // "missing argument"
constexpr int kUnexpectedArgument = 3815;  // "unexpected argument '%s'"
constexpr int kNoValidDate = 3816;         // "%s: '%s' is no valid date of the form YYYY-MM-DD"
constexpr int kFromAfterTo = 3817;         // "--from is after --to: the range holds no day"
constexpr int kNoWholeNumber = 3818;       // "%s: '%s' is no whole number"
constexpr int kNoNumber = 3819;            // "%s: '%s' is no number"
constexpr int kSeeHelp = 3820;             // "%s (see odrik-cli help)"
constexpr int kTraceNotWritten = 3821;     // "cannot write the trace %s"
constexpr int kPortBusy = 3822;            // "the port %s is busy: another program has it open"

// The help entry of each command, after its syntax.
constexpr int kHelpActivities = 3830;
constexpr int kHelpBusTypes = 3831;
constexpr int kHelpCatalogue = 3832;
constexpr int kHelpDatabase = 3833;
constexpr int kHelpDevice = 3834;
constexpr int kHelpDevices = 3835;
constexpr int kHelpDownload = 3836;
constexpr int kHelpDrivers = 3837;
constexpr int kHelpDtc = 3838;
constexpr int kHelpFormula = 3839;
constexpr int kHelpFuel = 3840;
constexpr int kHelpImport = 3841;
constexpr int kHelpPaths = 3842;
constexpr int kHelpPid = 3843;
constexpr int kHelpPseudoLanguage = 3844;
constexpr int kHelpSummary = 3845;
constexpr int kHelpTrip = 3846;
constexpr int kHelpTrips = 3847;
constexpr int kHelpVehicles = 3848;
constexpr int kHelpMaintenance = 2890;
constexpr int kHelpScorecard = 2790;
constexpr int kScorecardByValue = 2791;  // "--by takes driver or vehicle, not '%s'"

// Column headings and the names of values printed one to a line.
constexpr int kColumnId = 3850;                   // "ID"
constexpr int kColumnBusType = 3851;              // "BusType"
constexpr int kColumnDriverId = 3852;             // "DriverID"
constexpr int kColumnDistance = 3853;             // "Distance"
constexpr int kColumnMaxSpeed = 3854;             // "MaxSpeed"
constexpr int kColumnAvgSpeed = 3855;             // "AvgSpeed"
constexpr int kColumnFuel = 3856;                 // "Fuel"
constexpr int kColumnFuelMpg = 3857;              // "FuelMPG"
constexpr int kColumnSpeedOverTime = 3858;        // "SpeedOverTime"
constexpr int kColumnHardDeceleration = 3859;     // "HardDeceleration"
constexpr int kColumnExtremeDeceleration = 3860;  // "ExtremeDeceleration"
constexpr int kColumnHardAcceleration = 3861;     // "HardAcceleration"
constexpr int kColumnExtremeAcceleration = 3862;  // "ExtremeAcceleration"
constexpr int kColumnIdleTime = 3863;             // "IdleTime"
constexpr int kColumnStart = 3864;                // "Start"
constexpr int kColumnEnd = 3865;                  // "End"
constexpr int kColumnField = 3866;                // "Field"
constexpr int kColumnValue = 3867;                // "Value"
constexpr int kColumnProtocol = 3868;             // "Protocol"
constexpr int kColumnReadiness = 3869;            // "Readiness"
constexpr int kColumnSamplePeriod = 3870;         // "SamplePeriod"
constexpr int kColumnPids = 3871;                 // "PIDs"
constexpr int kColumnSamples = 3872;              // "Samples"
constexpr int kColumnSample = 3873;               // "Sample"
constexpr int kColumnSpeed = 3874;                // "Speed"
constexpr int kColumnPid = 3875;                  // "PID"
constexpr int kColumnDesc = 3876;                 // "Desc"
constexpr int kColumnFormula = 3877;              // "formula"
constexpr int kColumnParaNum = 3878;              // "paraNum"
constexpr int kColumnPointNum = 3879;             // "PointNum"
constexpr int kColumnSiUnit = 3880;               // "SI unit"
constexpr int kColumnValues = 3881;               // "Values"
constexpr int kFieldUsed = 3882;                  // "used"
constexpr int kFieldFree = 3883;                  // "free"
constexpr int kFieldTotal = 3884;                 // "total"
constexpr int kFieldSerial = 3885;                // "serial"
constexpr int kFieldHardware = 3886;              // "hardware"
constexpr int kFieldSoftware = 3887;              // "software"
constexpr int kFieldPort = 3888;                  // "port"
constexpr int kFieldMode = 3889;                  // "mode"
constexpr int kFieldBootLoader = 3890;            // "boot loader"
constexpr int kFieldApplication = 3891;           // "application"
constexpr int kFieldAll = 3892;                   // "all"
constexpr int kFieldEngine = 3893;                // "engine"
constexpr int kFieldServer = 3894;                // "server"
constexpr int kFieldFile = 3895;                  // "file"
constexpr int kFieldVersion = 3896;               // "version"
constexpr int kFieldSchemaVersion = 3897;         // "schema version"
constexpr int kFieldRows = 3898;                  // "%s rows"
constexpr int kFieldHome = 3899;                  // "home"
constexpr int kFieldConfig = 3900;                // "config"
constexpr int kFieldTrips = 3901;                 // "trips"
constexpr int kFieldCatalogue = 3902;             // "catalogue"
constexpr int kFieldPid = 3903;                   // "pid"
constexpr int kFieldValue = 3904;                 // "value"
constexpr int kFieldNumbers = 3905;               // "numbers"
constexpr int kFieldUnit = 3906;                  // "unit"
constexpr int kFieldError = 3907;                 // "error"

// Records: vehicles, drivers, devices, bus types, fuel entries.
constexpr int kCutTo = 3910;              // "%s cut to \"%s\""
constexpr int kNoVehicle = 3911;          // "there is no vehicle %s"
constexpr int kNoDriver = 3912;           // "there is no driver %s"
constexpr int kNoDevice = 3913;           // "there is no device %s"
constexpr int kNoBusType = 3914;          // "there is no bus type %s"
constexpr int kVehicleExists = 3915;      // "vehicle %s exists already (rename it instead)"
constexpr int kDriverExists = 3916;       // "driver %s exists already (rename it instead)"
constexpr int kDeviceExists = 3917;       // "device %s exists already (rename it instead)"
constexpr int kBusTypeExists = 3918;      // "bus type %s exists already (rename it instead)"
constexpr int kMustNotBeEmpty = 3919;     // "the %s must not be empty"
constexpr int kNothingDeletedAsk = 3920;  // "nothing deleted (run with --yes to confirm)"
constexpr int kRecordsUnreadable = 3921;  // "the records of the trip database could not be read"
constexpr int kDriversShareKey = 3922;    // "several drivers of other names have the key %s; nothing deleted"
constexpr int kDevicesShareKey = 3923;    // "several devices of other names have the key %s; nothing deleted"
constexpr int kWordName = 3924;           // "name"
constexpr int kWordVehicleName = 3925;    // "vehicle name"
constexpr int kWordManufacturer = 3926;   // "manufacturer"
constexpr int kWordVehicleId = 3927;      // "vehicle ID"
constexpr int kWordBusTypeId = 3928;      // "bus type ID"
constexpr int kWordTripId = 3929;         // "trip ID"
constexpr int kWordFuelEntryId = 3930;    // "fuel entry ID"
constexpr int kNoFuelEntry = 3931;        // "there is no fuel entry %d"
constexpr int kFuelAddNeeds = 3932;       // "fuel add needs --vehicle, --amount and --bill"
constexpr int kVehicleNameEmpty = 3933;   // "the vehicle name must not be empty"

// Trips, the catalogue, reports, the database.
constexpr int kFrameFromOne = 3938;        // "--frame: the samples count from 1; %d is none of them"
constexpr int kFormulaNotComputed = 3939;  // "the formula \"%s\" cannot be computed: ..."
constexpr int kNoTrip = 3940;              // "there is no trip %d"
constexpr int kPidListUnreadable = 3941;   // "the trip's PID list \"%s\" cannot be read"
constexpr int kNoHexByte = 3942;           // "'%s' is no hexadecimal byte (00 to FF)"
constexpr int kHexBytesExpected = 3943;    // "expected the data bytes as pairs of hexadecimal digits, e.g. 1A F8"
constexpr int kNoNameValue = 3944;         // "'%s' is no NAME=VALUE"
constexpr int kPidNotInCatalogue = 3945;   // "PID %s is not in the catalogue"
constexpr int kPidNeedsBytes = 3946;       // "PID %s needs %d data bytes"
constexpr int kGiveOneOutput = 3947;       // "give one of --xlsx FILE, --pdf FILE and --csv FILE"
constexpr int kNoStoredTrip = 3948;        // "no stored trip has the ID %d"
constexpr int kFrameBeyond = 3949;         // "the trip has %d samples; --frame %d is beyond them"
constexpr int kUnknownReport = 3950;       // "unknown report '%s'"
constexpr int kNoTripDatabase = 3951;      // "there is no trip database %s"
constexpr int kVehicleNotCreated = 3952;   // "the vehicle \"%s\" could not be created; nothing was stored"
constexpr int kDriverNotCreated = 3953;    // "the driver \"%s\" could not be created; nothing was stored"
constexpr int kNewVehicle = 3954;          // "New vehicle: %s"
constexpr int kNewDriver = 3955;           // "New driver: %s"
constexpr int kAskVehicle = 3956;          // "Vehicle [%s]: "
constexpr int kAskDriver = 3957;           // "Driver [%s]: "
constexpr int kAskApplyToAll = 3958;       // "Apply to all trips? [y/N]: "
constexpr int kAnswerYes = 3959;           // "y"
constexpr int kDryRun = 3960;              // "Dry run: nothing stored."
constexpr int kSaved = 3961;               // "Saved %d new trips; %d were stored before."
constexpr int kNotStored = 3962;           // "%d trips could not be stored"
constexpr int kCatalogueEmpty = 3963;      // "the PID catalogue is empty, so no sample can be decoded"
constexpr int kDownloading = 3964;         // "Downloading"
constexpr int kSaving = 3965;              // "Saving"
constexpr int kNoLoggerOn = 3966;          // "no logger answered on %s"
constexpr int kPortsSearched = 3967;       // "the ports searched"

// The device command.
constexpr int kYearOutOfRange = 3970;     // "this computer's year cannot be sent to the logger (2000 to 2099)"
constexpr int kClearingMemory = 3971;     // "Clearing the logger's memory; this takes up to a minute."
constexpr int kSetOrAll = 3972;           // "pids takes --set or --all, not both"
constexpr int kNotAPid = 3973;            // "not a PID number: '%s'"
constexpr int kAtMost100Pids = 3974;      // "the logger takes at most 100 PIDs"
constexpr int kTakesOnOrOff = 3975;       // "%s takes on or off"
constexpr int kUnknownSubcommand = 3976;  // "unknown subcommand '%s'"
constexpr int kUnexpected = 3977;         // "unexpected '%s'"
constexpr int kNoLoggerAnswered = 3978;   // "no logger answered"
constexpr int kBlockOf = 3979;            // "block %d of %d"
constexpr int kUpdateTakesImage = 3980;   // "update takes the image file"

}  // namespace odrik::cli::msg
