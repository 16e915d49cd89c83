/*
 * Holds the program's message texts as a fixed English table keyed by message number, plus an
 * optional translated map loaded from a catalogue file of "number<TAB>text" lines. Text looks a
 * number up in the translation first, then in the English table, and gives an empty string when
 * neither has it. Loading parses the whole file into a local map before touching the shared table.
 * It then drops each translation whose printf fields differ from the English text's and records
 * its number, so a formatted message keeps the fields its callers fill. PrintfFields does that
 * comparison, FillFields puts values into %d and %s fields in order, and Messages() gives the one
 * shared table.
 */
#include "core/app/Messages.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace odrik {

namespace {

// Turns backslash escapes into characters, e.g. the eight characters "a\nb\tc" become "a",
// newline, "b", tab, "c", so catalogue lines can carry line breaks while staying one line each.
std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A character other than a backslash is copied as it is, and so is a backslash that is the
        // last character, since nothing follows it to escape.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // The pre-increment consumes the escaped character here, so the loop's own ++i then moves
        // past it rather than reading it again.
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            // Any other escaped character stands for itself: two backslashes give one backslash,
            // and "\q" gives "q".
            default: out += text[i]; break;
        }
    }
    return out;
}

}  // namespace

// Built once, on the first call, as a function-local static and returned by const reference, so it
// lives until the program ends. It is the fallback for every lookup and the reference that each
// loaded translation's printf fields are checked against.
const std::map<int, std::string>& MessageTable::BuiltinEnglish() {
    // The keys are message numbers: they are not contiguous and are listed out of numeric order,
    // which the map's sorting makes irrelevant. An entry's printf fields fix the fields a
    // catalogue translation of the same number must carry.
    static const std::map<int, std::string> table = {
        {193, "Device Disconnected"},
        {194, "Create Excel Error!"},
        {195, "Device Disconnected"},
        {196, "Failed to enter user mode!"},
        {197, "Downloaded data has not been saved yet. Are you sure to exit without saving?"},
        {198, "Get SN: Invalid data! Failed to process the data!"},
        {199, "Get SN:Data processing error!"},
        {200, "Get Speed: Invalid data! Failed to process the data!"},
        {201, "Get Speed: Data processing error!"},
        {202, "Get Flash Num:Invalid data! Failed to process the data!"},
        {203, "Get Flash Num:Data processing error!"},
        {204, "Unable to load Language resource DLL!"},
        {205, "Program has been run under other users, view the operation of all users ODRIK!"},
        {206,
         "  ID ,Trip ,Start Time,End Time,Fuel Consumption,Distance,Max Speed,Avg Speed,"
         "Time in Top Speed Band, Hard Deceleration,Extreme Deceleration,Hard Acceleration,"
         "Extreme Acceleration,Idle Time,VIN,Vehicle,Driver,"},
        {207, "Invalid data! Failed to process the data!"},
        {208, "Data processing error!"},
        {210, "Update fireware complete!\r\n"},
        {211, "Can't find update fireware!"},
        {212, "Failed to clear!"},
        {213, "Memory Cleared!"},
        {214, "Setting done!"},
        {215, "In user mode! Please disconnect the device and retry."},
        {216, "The ODRIK is about to be set to factory defaults. This can not be undone. Are you sure to continue?"},
        {217, "Device Connected"},
        {218, "Failed to reset!"},
        {219, "Reset Done!"},
        {220,
         " All trips and activities associated with the driver are to be deleted. This can not be undone. "
         "Are you sure to continue?"},
        {221,
         "All trips and activities associated with the vehicle are to be deleted. This can not be undone. "
         "Are you sure to continue?"},
        {222, "     ,Vehicle,Time,PID,Parameter,Value,Unit,"},
        {223, "    ,Vehicle,Time,Trouble Code,Type,ECU ID,Description,"},
        {224, "  ,Date,Vehicle,Amount,Bill,ID,"},
        {225, "Trip,cID ,Start Time,End Time,VIN,Vehicle,Driver,Trip Type,No of DTCs,"},
        {226, "No ,PID1,PID1,PID,"},
        {227, "ID,Trip,Start Time,End Time,Vehicle,No of DTCs,No of Freeze Frame,Freeze Frame,Driver,"},
        {228, "ID,PID,PID,Value,Unit,"},
        {229, "ID,VIN ,Vehicle,Manufacturer,ID,"},
        {230, "    ,ID ,Manufacturer,"},
        {231, "NO,PID,Unit,Parameter,"},
        {232,
         ", ,Vehicle,VIN,Fuel Consumption,Distance,Max Speed,Average Speed,Time in Top speed Band,"
         "Hard Deceleration,Extreme Deceleration,Hard Acceleration,Extreme Acceleration,Idle Time,Driver,"},
        {233, "OK"},
        {234, "Cancel"},
        {235, "Select All"},
        {236, "Deselect All"},
        {237, "Search"},
        {238, "Print"},
        {239, "New"},
        {240, "Delete"},
        {241, "Save"},
        {242, "Save"},
        {243, "Apply"},
        {244, "Apply to All"},
        {245, "Download"},
        {246, "No data found in the device!"},
        {247, "Exit"},
        {248, "Clear"},
        {250, "Default"},
        {251, "Exist"},
        {252, "Update"},
        {253, "Device Info"},
        {254, "Clear Memory"},
        {255, "Set Device Clock"},
        {256, "Braking"},
        {257, "Acceleration"},
        {258, "Speed Bands"},
        {259, "Reset Device"},
        {260, "Set Parameter"},
        {261, "Driver"},
        {262, "Vehicle"},
        {263, "Unit"},
        {264, "Language"},
        {265, "Unidentified vehicles and drivers detected! Select from the"},
        {266, "list below or create new IDs for them to associate them with downloaded trips."},
        // The English table once carried a German word here; the English text is the intended one.
        {267, "Trip %d of %d"},
        {268, "PID1"},
        {269, "PID2"},
        {270, "PID3"},
        {271, "PID4"},
        {272, "ZoomIn"},
        {273, "ZoomOut"},
        {274, "Restore"},
        {275, "Custom PID"},
        {276, "Driver ID,Name,"},
        {277, " ,Vehicle,VIN,Monitor,Status,"},
        {278, "Time"},
        {279, "Trip start time"},
        {280, "VIN"},
        {281, "All"},
        {290, "Malfunction Indicator Lamp"},
        {291, "Misfire monitor"},
        {292, "Fuel System Monitor"},
        {293, "Comprehensive Components Monitor"},
        {294, "Catalyst Monitor"},
        {295, "Heated Catalyst Monitor"},
        {296, "Evaporative System Monitor"},
        {297, "Secondary Air Monitor"},
        {298, "A/C System Refrigerant"},
        {299, "Oxygen Sensor Monitor"},
        {300, "Oxygen Sensors Heater Monitor"},
        {301, "EGR System Monitor"},
        {302, "Sector"},
        // Messages of the device link beyond the original table.
        {1101, "The download is incomplete: a page failed its check and %d sectors were skipped."},
        {1102, "The device stopped sending. The download is incomplete."},
        {1103,
         "No access to the port %s. Add your user to the group that owns it (usually dialout: "
         "sudo usermod -aG dialout \"$USER\", then log out and in again), or install ODRIK's udev rule "
         "(README: Using the logger without root)."},
        {1104, "The port %s could not be opened: %s"},
        {1105, "The device was lost: it is no longer connected."},
        // Messages of the import beyond the original table.
        {1106, "The trip file ends inside a trip: %d incomplete trip(s) at its end could not be read."},
        {1107, "Not a trip file: %s is not a regular file."},
        // Messages of the pages beyond the original table.
        // Messages of the reports beyond the original table.
        {1601,
         "The report template %s cannot be read. Copy it back from the program's share folder into the home folder's "
         "style/report."},
        {1602, "The report template %s is broken: %s"},
        {1603, "The report could not be written to %s: %s"},
        {1604, "The plot picture %s is missing; the report leaves its cells empty."},
        {1605, "The file %s already exists. Replace it?"},
        // Messages of the setup dialogs beyond the original table.
        {1301, "The logger keeps at most %d logged parameters. Tick every parameter, or at most %d, and save again."},
        {1302, "The logger's clock holds the years 2000 to 2099 only."},
        // Messages of the trip detail views beyond the original table.
        {1421, "The plot picture could not be written to %s."},
        // Messages of the firmware update beyond the original table.
        {1501, "Failed to open file!"},
        {1502, "Image length: %d bytes, %d transfers."},
        {1503, "The image is too large: %d bytes; the boot loader takes at most 65535."},
        {1504, "Clearing the program memory. Please wait..."},
        {1505, "Flash cleared!"},
        {1506, "Failed to clear flash"},
        {1507, "Flash started."},
        {1508, "Failed to start flash"},
        {1509, "The image has been read completely."},
        {1510, "No reply: block %d is sent again."},
        {1511, "Sending block %d failed: it is sent again."},
        {1512, "Block %d sent."},
        {1513, "Update Done!"},
        {1514, "Update failed: no end confirmation (blocks %d, block %d)."},
        {1515, "Abnormal reply %s at block %d: the update is abandoned."},
        {1516, "Failed to update!"},
        {1517,
         "The image is %d bytes: over USB HID at most 65536 bytes can be written, or the start of the device's "
         "program would be overwritten. Nothing was sent."},
        {1518, "The image is empty: nothing was sent."},
        {1519, "Failed to read file!"},
        {1201,
         "Delete the selected trips with their samples, trouble codes and freeze frames? This can not be undone."},
        // Messages of storing and checking input beyond the original table.
        {2200, "Trip %d of %s is incomplete: its continuation was not found; %d samples stored."},
        {2201, "%d trips stored incomplete before were completed."},
        {2202, "The raw copy is incomplete; what was written is kept as %s."},
        {2203, "The amount must be a decimal number above 0 and below %d: %s is refused."},
        {2204, "The bill must be a decimal number above 0 and below %d: %s is refused."},
        {2205, "The date must lie between %d and %d: %s is refused."},
        {2206, "Laying out the pages of the report..."},
        {2207, "A row has no %s: fill it in, or delete the row, before saving."},
        {2300, "Delete this trip with its samples, trouble codes and freeze frames? This can not be undone."},
        {2301, "The fuel entries have changes that are not saved. Save them before closing?"},
        {2302, "Page %d of %d"},
        {2303, "Imperial"},
        {2304, "Choose up to four parameters above"},
        // The program's own texts (captions, headings, notes), by subsystem.
        // The main window and its title bar.
        {3000, "Home"},
        {3001, "Trip Log"},
        {3002, "Diagnostic"},
        {3003, "Setup"},
        {3004, "Fuel Entry"},
        {3005, "Help"},
        {3006, "Trip summary"},
        {3007, "Activity Log"},
        {3008, "Minimize"},
        {3009, "Maximize"},
        {3010, "Close"},
        {3011, "Device connected!"},
        // Shared widgets: filters, memory chart.
        {3050, "Memory used"},
        {3051, "From"},
        {3052, "To"},
        {3053, "%d percent used"},
        // The pages: Fuel Entry, Activity Log.
        {3100, "Date"},
        {3101, "&Date"},
        {3102, "&Vehicle"},
        {3103, "Amount"},
        {3104, "Bill"},
        {3105, "Fuel entries"},
        {3106, "%s unit"},
        {3120, "connected to vehicle"},
        {3121, "connected to pc"},
        {3122, "Data downloaded"},
        {3123, "disconnected from vehicle"},
        {3124, "date or time altered"},
        {3125, "Cleared memory"},
        {3126, "update"},
        {3127, "Type"},
        {3130, "No fill-ups in these dates. Trips: %d, %s; their own figure: %s"},
        {3131, "Fill-ups: %d. No trip with a distance in these dates"},
        {3132, "Fuel economy: %s %s/100 %s, %s %s/100 %s (%d fill-ups, %d trips, %s); trips' own figure: %s"},
        {3133, "Could not write %s"},
        // Record dialogs: devices, drivers, vehicles, bus types.
        {3200, "Manufacturer"},
        {3201, "Device"},
        {3202, "DeviceID"},
        {3203, "Name"},
        {3204, "Bus Type"},
        {3205, "ID"},
        {3206, "Bus Type Name"},
        {3220, "DeviceNo"},
        // Setup and the device dialogs.
        {3300, "Diagnostic info"},
        {3301, "Trip"},
        {3302, "I/M Readiness"},
        {3303, "Trouble"},
        {3304, "Freeze Frame"},
        {3305, "Clearing"},
        {3306, "PID"},
        {3307, "Open Update file"},
        {3308, "All (*.*);;Update file(*.bin)"},
        {3309, "Firmware over USB HID..."},
        {3310, "Reset Check Engine Light"},
        {3311, "Enable LED"},
        {3312, "Enable Alarm"},
        {3313, "Parameters"},
        {3314, "PID catalogue"},
        {3315, "Used:"},
        {3316, "Free:"},
        {3317, "Total:"},
        {3318, "Serial No:"},
        {3319, "HD Version:"},
        {3320, "SW Version:"},
        {3321, "Set Speed Bands"},
        {3322, "Speed Band 1:"},
        {3323, "Speed Band 2:"},
        {3324, "Speed Band 3:"},
        {3325, "Over the Top:"},
        {3326, "to"},
        {3327, "Units"},
        {3328, "Metric"},
        {3329, "S.I."},
        {3330, "Device clock"},
        {3331, "Computer date"},
        {3332, "Computer time"},
        {3333, "Computer clock"},
        {3334, "Set the ODRIK clock equal to the computer clock?"},
        {3335, "Read"},
        {3336, "Open update file"},
        {3337, "Update File(*.bin)"},
        {3338, "Update progress"},
        {3339, "Details"},
        {3340, "Update log"},
        {3341, "Updating the logger's program..."},
        {3342, "Talking to the logger..."},
        {3343, "Diagnostic trips"},
        {3346, "Delete the trouble codes of trip %d?"},
        {3347, "Delete the freeze frames of trip %d?"},
        {3348, "%s from"},
        {3349, "%s to"},
        {3360, "Set Braking Thresholds"},
        {3361, "Set Acceleration Thresholds"},
        {3362, "Hard Deceleration"},
        {3363, "Extreme Deceleration"},
        {3364, "Hard Acceleration"},
        {3365, "Extreme Acceleration"},
        {3366, "KPH"},
        {3367, "MPH"},
        {3370, "OFF"},
        {3371, "ON"},
        {3372, "unknown"},
        {3373, "not support"},
        {3374, "complete"},
        {3375, "not complete"},
        {3376, "unknow status"},
        {3377, "Stored"},
        {3378, "Pending"},
        {3379, "error"},
        {3380, "NO"},
        {3381, "Desc"},
        {3382, "paraNum"},
        {3383, "formula"},
        {3384, "PointNum"},
        {3385, "Func1"},
        {3386, "Func2"},
        // Download and identification.
        {3400, "Identify Vehicle/ Driver"},
        {3401, "&Vehicle:"},
        {3402, "&Driver:"},
        {3403, "Download..."},
        {3404, "Import"},
        {3405, "End the download or the save that is going on"},
        {3406, "Import a trip file"},
        {3407, "Delete every trip from the database"},
        {3408, "Trips"},
        {3409, "Progress"},
        {3410, "Add a new vehicle"},
        {3411, "Add a new driver"},
        {3412, "All (*);;trip file (*.dat)"},
        {3420, "Read %d blocks of the trip file"},
        {3421, "Saved %d of %d trips"},
        {3422, "Read %d of %d sectors"},
        {3423, ", about %s left"},
        {3430, "The whole trips that arrived are listed and can be saved."},
        {3431, "Asking the logger what it holds..."},
        {3432, "Saving cancelled: %d of %d trips were saved. Save again to store the rest."},
        {3433, "Import cancelled. The whole trips that were read are listed and can be saved."},
        {3434, "Download cancelled after %d of %d sectors. "},
        {3435,
         "The logger stopped sending (unplugged, or silent for 10 s) after %d of %d sectors. The download is "
         "incomplete. "},
        {3436, "The trip file could not be created, so nothing was read."},
        {3437, "A page failed its check and %d sectors were skipped. The download is incomplete. "},
        // Trip report and plot.
        {3500, "Customize PID"},
        {3501, "Parameters the report lists (none ticked: all of them):"},
        {3502, "Back to the list"},
        {3503, "Back to the list (Esc)"},
        {3504, "Plot"},
        {3505, "Report"},
        {3506, "Merge"},
        {3507, "Chart"},
        {3508, "DTC:"},
        {3509, "Back"},
        {3510, "Play"},
        {3511, "Front"},
        {3512, "Position"},
        {3513, "Step"},
        {3514, "Pause"},
        {3515, "PID values"},
        {3516, "Save report"},
        {3517, "Save the report to a file"},
        {3518, "Start"},
        {3519, "End"},
        {3520, "Save vehicle and driver"},
        {3521, "Store the vehicle and driver of this trip"},
        {3522, "Distance"},
        {3523, "Avg Speed"},
        {3524, "Max Speed"},
        {3525, "First frame"},
        {3526, "Last frame"},
        {3527, "Frame"},
        {3528, "Frame position"},
        {3529, "Speed"},
        {3530, "of %d"},
        {3540, "error data"},
        {3541, "No error"},
        // Reports.
        {3600, "save to..."},
        {3601, "the file cannot be created"},
        {3602, "the file cannot be replaced"},
        {3603, "Excel workbook (*.xlsx)"},
        {3604, "PDF document (*.pdf)"},
        {3605, "CSV table (*.csv)"},
        {3620, "Monitor"},
        {3621, "Status"},
        {3622, "Description"},
        {3623, "Parameter"},
        {3624, "Value"},
        {3625, "Frame %d"},
        {3640, "Trip Log Summary"},
        {3641, "Trip Detail Report View"},
        {3642, "Trip Detail Plot View"},
        {3643, "Home Summary"},
        {3644, "Diagnostic Summary"},
        {3645, "Diagnostic Detail"},
        {3646, "Fuel Entries"},
        {3647, "Date range"},
        {3648, "No."},
        {3649, "Top Speed Band"},
        {3650, "Start Time"},
        {3651, "End Time"},
        {3652, "Idle Time"},
        {3653, "Hard Decel."},
        {3654, "Hard Accel."},
        {3655, "Extreme Decel."},
        {3656, "Extreme Accel."},
        {3657, "Fuel Consumption"},
        {3658, "Trips per vehicle and driver"},
        {3659, "No of DTCs"},
        {3660, "Freeze Frames"},
        // Core: session, database, device.
        {3700, "open trip file failed! file=%s"},
        {3701, "Data error! No trip found!"},
        {3702, "Trip Num=%d,Read Trip=%d,Deal Trip=%d"},
        {3710, "Database error: "},
        {3711, "The database is not open."},
        {3712, "This database is not an ODRIK trip database; it was left unchanged"},
        {3720, "Cannot create the home folder %s."},
        {3730, "create  file failed! file=%s"},
        {3731, "write  file failed! file=%s"},
        {3740, "NA"},
        {3741, "mile"},
        {3742, "miles"},
        // The demo and the pages' help in finding trips.
        {2400, "%s (Demo)"},
        {2401, "The demo could not be prepared: \"%s\" failed: %s"},
        {2402, "No trips from %s to %s. The latest trip is from %s."},
        {2403, "No trips are stored yet. Download brings them in from the logger."},
        {2404, "Show the latest trips"},
        {2405, "The dates of the pages could not be kept in %s for the next start."},
        {2406,
         "These trips come from more than one car (their VINs differ). Give all of them this vehicle and driver?"},
        {2407, "%d of the trips to save have no vehicle or no driver. Save them all the same?"},
        {2408,
         "The manual could not be opened: this desktop has no program for PDF files, or the file is missing. "
         "The manual is %s; it is also in the program's sources as docs/manual/ODRIK_English.md."},
        // A failure's cause, after the message it explains.
        {2000,
         "The language file %s has texts whose printf fields differ from the English ones; the English text is "
         "used for the messages %s."},
        {2001, "%s (%s)"},
        {2002, "no answer within %s s"},
        {2003, "the logger refused the command"},
        {2004, "input/output error: %s"},
        {2005, "no access: %s"},
        {2006, "the device is no longer connected"},
        {2007, "no valid reply"},
        {2008, "cancelled"},
        {2010, "no logger found on USB HID"},
        {2011, "no access to %s: %s"},
        {2012, "the image file %s cannot be read"},
        {2013, "failed at block %d after %d attempts"},
        {2014, "the image file %s is empty"},
        {2015, "Blocks sent: %d of %d"},
        {2016,
         "The update was cancelled after %d of %d blocks. The logger keeps no program until an update completes."},
        {2017, "Firmware over USB HID"},
        {2020, "%s: \"%s\" is not a number. Nothing was saved."},
        {2021, "The settings could not be written to %s: %s. Nothing was saved."},
        {2030, "Stop the update? The logger keeps no program until an update completes."},
        {2040, "The trouble codes could not be read."},
        // Messages of the fleet database.
        {2600,
         "The trip database's connection holds a password. A password is never kept in Odrik.ini or given on the "
         "command line: put it in ~/.pgpass (or the file PGPASSFILE names) or in a service file, and leave it out of "
         "the connection."},
        {2601,
         "Odrik.ini sets [Database] Engine=PostgreSQL without a Connection=: give the server's connection string, for "
         "example host=server dbname=odrik."},
        {2602, "Odrik.ini names the unknown database engine %s in [Database] Engine=: use SQLite or PostgreSQL."},
        {2603, "Trips: %s"},
        {2604, "Trips: server %s"},
        {2605, "The trip database could not be opened, so no trip can be shown or stored. Try again, or quit?"},
        {2606, "Copying trips: %d of %d"},
        {2607, "Copied %d trips; %d were on the server already."},
        {2608, "Records added: %d vehicles, %d drivers, %d devices, %d bus types, %d fuel entries, %d activity rows."},
        {2609, "Cancelled after %d whole trips: run the copy again to copy the rest."},
        {2610, "%d trips of the file are not on the server (or differ there): the copy is incomplete."},
        {2611, "The source and the destination are the same database: nothing was copied."},
        {2612,
         "The trips were stored up to trip %d of %d; the connection to the trip database failed. Save again to store "
         "the rest."},
        // Messages of faults that end a run instead of letting it hang or pass unnoticed.
        {2100, "The logger stayed busy for %d s. The download is incomplete."},
        {2101, "The logger stayed busy after %d of %d sectors. The download is incomplete. "},
        {2102, "The boot loader did not take block %d, sent again %d times."},
        {2103, "The boot loader did not confirm the image: it took %d of %d blocks."},
        {2104, "%d trip(s) could not be read: a trip announces %d parameters; at most %d are read."},
        {2105, "The trip database is read-only; nothing was changed"},
        {2106,
         "The trip database is read-only and would need its tables created or brought up to date, so it "
         "cannot be used"},
        {2107,
         "These settings of %s were not used, their values being no number, out of range or out of order; "
         "their defaults take their place: %s"},
        // What became of a device operation, for the user: the status and the system's reason.
        {3800, "ok"},
        {3801, "no access"},
        {3802, "I/O error"},
        {3803, "timeout"},
        {3804, "protocol error"},
        {3805, "refused"},
        {3806, "lost"},
        {3807, "cancelled"},
        // The answers to a question asked on the command line.
        {3808, "yes"},
        {3809, "no"},
        // The command line: usage and arguments.
        {3810, "usage: odrik-cli %s"},
        {3812, "commands:"},
        {3813, "unknown command '%s'"},
        {3814, "missing argument"},
        {3815, "unexpected argument '%s'"},
        {3816, "%s: '%s' is no valid date of the form YYYY-MM-DD"},
        {3817, "--from is after --to: the range holds no day"},
        {3818, "%s: '%s' is no whole number"},
        {3819, "%s: '%s' is no number"},
        {3820, "%s (see odrik-cli help)"},
        {3821, "cannot write the trace %s"},
        {3822, "the port %s is busy: another program has it open"},
        // The command line: what each command does, after its syntax.
        {3830, "the activity log (FILTERS: --from/--to YYYY-MM-DD, --device NAME)"},
        {3831, "list [--csv] (the catalogue's) | add ID NAME | rename ID NAME | delete ID"},
        {3832, "list the parameter catalogue"},
        {3833, "copy a trip database to a server (again: adds nothing); where the trips are"},
        {3834,
         "the logger (--port skips the search):\n  find                       where it is and in which mode\n  info    "
         "                   memory, serial number, versions\n  clock [--set]              its clock; --set: to this "
         "computer's\n  pids [--set ID,...|--all]  the logged PIDs (hex); 01 and 0D always\n  led|alarm|cel on|off     "
         "  LED, alarm, reset check engine light\n  clear                      erase its trips (asks; --yes answers)\n "
         " reset                      factory defaults (asks; --yes answers)\n  update FILE.bin            new "
         "firmware through its boot loader"},
        {3835, "list [--csv] | add DEVICE-NO NAME | rename DEVICE-NO NAME | delete DEVICE-NO"},
        {3836, "read the logger's trips (--raw: also to a trip file), store them"},
        {3837,
         "list [--csv] | add DRIVER-ID NAME | rename DRIVER-ID NAME\n| delete DRIVER-ID (and the driver's trips; asks, "
         "--yes answers)"},
        {3838,
         "the text of a trouble code\n| history --vehicle V [--from D] [--to D] [--csv]: the codes a vehicle's trips "
         "carried"},
        {3839, "evaluate a catalogue formula"},
        {3840,
         "refuelling records:\n  list [--from/--to D] [--vehicle V] [--csv]\n  add --vehicle V --amount X --bill Y "
         "[--date D]\n  delete ID\n  economy [--from/--to D] [--vehicle V]"},
        {3841, "decode a trip file, store its trips"},
        {3842, "the home folder and the files kept there"},
        {3843, "decode a PID's data bytes"},
        {3844, "write the pseudo-language catalogue (every text in brackets)"},
        {3845, "totals per VIN, vehicle and driver"},
        {3846, "one trip's header and decoded samples [--csv]; or delete it"},
        {3847, "stored trips by start\nFILTERS: --from/--to YYYY-MM-DD, --vehicle/--driver/--device NAME"},
        {3848,
         "list [--csv] | add NAME [--vin VIN] [--bustype ID] (prints its ID)\n| rename ID NAME | delete ID (and its "
         "trips and maintenance items;\nasks, --yes answers) | odometer V READING --date D (V: ID or name)"},
        // The command line: column headings and the names of values shown one to a line.
        {3850, "ID"},
        {3851, "BusType"},
        {3852, "DriverID"},
        {3853, "Distance"},
        {3854, "MaxSpeed"},
        {3855, "AvgSpeed"},
        {3856, "Fuel"},
        {3857, "FuelMPG"},
        {3858, "SpeedOverTime"},
        {3859, "HardDeceleration"},
        {3860, "ExtremeDeceleration"},
        {3861, "HardAcceleration"},
        {3862, "ExtremeAcceleration"},
        {3863, "IdleTime"},
        {3864, "Start"},
        {3865, "End"},
        {3866, "Field"},
        {3867, "Value"},
        {3868, "Protocol"},
        {3869, "Readiness"},
        {3870, "SamplePeriod"},
        {3871, "PIDs"},
        {3872, "Samples"},
        {3873, "Sample"},
        {3874, "Speed"},
        {3875, "PID"},
        {3876, "Desc"},
        {3877, "formula"},
        {3878, "paraNum"},
        {3879, "PointNum"},
        {3880, "SI unit"},
        {3881, "Values"},
        {3882, "used"},
        {3883, "free"},
        {3884, "total"},
        {3885, "serial"},
        {3886, "hardware"},
        {3887, "software"},
        {3888, "port"},
        {3889, "mode"},
        {3890, "boot loader"},
        {3891, "application"},
        {3892, "all"},
        {3893, "engine"},
        {3894, "server"},
        {3895, "file"},
        {3896, "version"},
        {3897, "schema version"},
        {3898, "%s rows"},
        {3899, "home"},
        {3900, "config"},
        {3901, "trips"},
        {3902, "catalogue"},
        {3903, "pid"},
        {3904, "value"},
        {3905, "numbers"},
        {3906, "unit"},
        {3907, "error"},
        // The command line: vehicles, drivers, devices, bus types and fuel entries.
        {3910, "%s cut to \"%s\""},
        {3911, "there is no vehicle %s"},
        {3912, "there is no driver %s"},
        {3913, "there is no device %s"},
        {3914, "there is no bus type %s"},
        {3915, "vehicle %s exists already (rename it instead)"},
        {3916, "driver %s exists already (rename it instead)"},
        {3917, "device %s exists already (rename it instead)"},
        {3918, "bus type %s exists already (rename it instead)"},
        {3919, "the %s must not be empty"},
        {3920, "nothing deleted (run with --yes to confirm)"},
        {3921, "the records of the trip database could not be read"},
        {3922, "several drivers of other names have the key %s; nothing deleted"},
        {3923, "several devices of other names have the key %s; nothing deleted"},
        {3924, "name"},
        {3925, "vehicle name"},
        {3926, "manufacturer"},
        {3927, "vehicle ID"},
        {3928, "bus type ID"},
        {3929, "trip ID"},
        {3930, "fuel entry ID"},
        {3931, "there is no fuel entry %d"},
        {3932, "fuel add needs --vehicle, --amount and --bill"},
        {3933, "the vehicle name must not be empty"},
        // The command line: trips, the catalogue, reports, downloads and imports.
        {3938, "--frame: the samples count from 1; %d is none of them"},
        {3939,
         "the formula \"%s\" cannot be computed: it is incomplete or malformed, names an unknown "
         "variable or function, or an operation on its values fails (such as a division by zero)"},
        {3940, "there is no trip %d"},
        {3941, "the trip's PID list \"%s\" cannot be read"},
        {3942, "'%s' is no hexadecimal byte (00 to FF)"},
        {3943, "expected the data bytes as pairs of hexadecimal digits, e.g. 1A F8"},
        {3944, "'%s' is no NAME=VALUE"},
        {3945, "PID %s is not in the catalogue"},
        {3946, "PID %s needs %d data bytes"},
        {3947, "give one of --xlsx FILE, --pdf FILE and --csv FILE"},
        {3948, "no stored trip has the ID %d"},
        {3949, "the trip has %d samples; --frame %d is beyond them"},
        {3950, "unknown report '%s'"},
        {3951, "there is no trip database %s"},
        {3952, "the vehicle \"%s\" could not be created; nothing was stored"},
        {3953, "the driver \"%s\" could not be created; nothing was stored"},
        {3954, "New vehicle: %s"},
        {3955, "New driver: %s"},
        {3956, "Vehicle [%s]: "},
        {3957, "Driver [%s]: "},
        {3958, "Apply to all trips? [y/N]: "},
        {3959, "y"},
        {3960, "Dry run: nothing stored."},
        {3961, "Saved %d new trips; %d were stored before."},
        {3962, "%d trips could not be stored"},
        {3963, "the PID catalogue is empty, so no sample can be decoded"},
        {3964, "Downloading"},
        {3965, "Saving"},
        {3966, "no logger answered on %s"},
        {3967, "the ports searched"},
        // The command line: the logger.
        {3970, "this computer's year cannot be sent to the logger (2000 to 2099)"},
        {3971, "Clearing the logger's memory; this takes up to a minute."},
        {3972, "pids takes --set or --all, not both"},
        {3973, "not a PID number: '%s'"},
        {3974, "the logger takes at most 100 PIDs"},
        {3975, "%s takes on or off"},
        {3976, "unknown subcommand '%s'"},
        {3977, "unexpected '%s'"},
        {3978, "no logger answered"},
        {3979, "block %d of %d"},
        {3980, "update takes the image file"},
        // Report templates of an existing home folder.
        {3981,
         "These report templates in %s were changed by hand and keep their own texts, which do not follow the "
         "program's language: %s. The program's own templates are in %s."},
        {3982, "The report template %s could not be brought up to date; it keeps its English texts."},
        // The home folder.
        {3990, "Neither ODRIK_HOME, XDG_DATA_HOME nor HOME is set; cannot choose a home folder."},
        {2500,
         "The trips of the file were stored up to trip %d; the connection to the trip database failed. Import the "
         "file again to store the rest."},
        {2613,
         "The connection to the trip database was lost; it is being made again. The list shows what it showed "
         "before: try again in a moment."},
        {2800, "%s due in %s"},
        {2801, "%s due on %s"},
        {2802, "%s overdue by %s"},
        {2803, "%s overdue since %s"},
        {2804, "%s: %s"},
        {2805, "OK"},
        {2806, "Due soon"},
        {2807, "Overdue"},
        {2808, "Maintenance: nothing due"},
        {2809, "Maintenance"},
        {2810, "ID,Item,Every,Months,Last Done,At,Next Due,State,"},
        {2811, "Done"},
        {2812, "History"},
        {2813, "Name"},
        {2814, "Every (%s)"},
        {2815, "Every (months)"},
        {2816, "Last done on"},
        {2817, "Odometer"},
        {2818, "on"},
        {2819, "Odometer now: %s"},
        {2820, "Vehicle"},
        {2821, "Give the item a name and an interval: a distance, a number of months or both."},
        {2822, "Delete the item \"%s\" and its history?"},
        {2823, "%s was done on:"},
        {2824, "Maintenance due after these trips: %s"},
        {2825, "km"},
        {2826, "Odometer Now"},
        {2827, "Type an odometer reading and its date together (YYYY-MM-DD)."},
        {2830, "Code,Text,Type,First Seen,Last Seen,Trips,State,"},
        {2831, "Active"},
        {2832, "Cleared"},
        {2833, "New trouble code on %s: %s %s (trip %s, %s)"},
        {2834, "Trouble-code history"},
        {2835, "Trips"},
        {2836, "No trouble code in the trips of this vehicle."},
        {2837, "Done On,Odometer,"},
        {2838, "\"%s\" is not a number of the form 1234 or 12.5."},
        {2890,
         "list [--vehicle V] [--csv] | add V NAME [--every-km N] [--every-months M]\n[--last-date D --last-odometer N] "
         "(prints its ID) | done ID [--date D]\n[--odometer N] | delete ID   (V: a vehicle's ID or name; distances "
         "in\nthe "
         "program's units)"},
        {2839, "Odometer (%s)"},
        {2700, "Scorecard"},
        {2701, "By"},
        {2703,
         "Name,Trips,Distance\n(km),Driving\nTime,Hard\nBraking\n/100 km,Extreme\nBraking\n/100 "
         "km,Hard\nAcceleration\n/100 "
         "km,Extreme\nAcceleration\n/100 km,Idle %,Top Band\n%,Fuel,Score,Grade"},
        {2704,
         "Name,Trips,Distance\n(miles),Driving\nTime,Hard\nBraking\n/100 mi,Extreme\nBraking\n/100 "
         "mi,Hard\nAcceleration\n/100 "
         "mi,Extreme\nAcceleration\n/100 mi,Idle %,Top Band\n%,Fuel,Score,Grade"},
        {2705,
         "Score = 100 - (hard braking x %s + extreme braking x %s + hard acceleration x %s + extreme acceleration x "
         "%s, each per 100 km) - idle share x %s - top band share x %s (shares in percent of the driving time); no "
         "score under %s km."},
        {2706, "Counted with: hard braking %s, extreme braking %s, hard acceleration %s, extreme acceleration %s."},
        {2707, "%s g (%s m/s²)"},
        {2708, "Trips stored before their thresholds were kept: %s."},
        {2709, "Score"},
        {2710, "Events per 100 km"},
        {2711, "Events per 100 miles"},
        {2712, "Fuel (L/100 km)"},
        {2713, "Fuel (MPG)"},
        {2714, "Last 12 months: %s"},
        {2715, "NA"},
        {2716, "Select a row to see its last 12 months."},
        {2790, "how each driver or vehicle drives"},
        {2791, "--by takes driver or vehicle, not '%s'"},
        {2719, "Month"},
        {2840, "Every %s"},
        {2841, "Every Months"},
        {2842, "Last Date"},
        {2843, "Last Odometer"},
        {2844, "Next Due"},
        {2845, "State"},
        {2846, "%s must not be negative"},
        {2847, "there is no maintenance item %s"},
        {2848, "item ID"},
        {2849, "Upkeep added: %d odometer readings, %d maintenance items, %d times done."},
    };
    return table;
}

// Returns a reference rather than a copy. Entries of the English table stay valid for the whole
// run. Entries of the translation stay valid only until translated_ is replaced, as LoadCatalogue
// does on success.
const std::string& MessageTable::Text(int id) const {
    // Static so that the reference returned for an unknown number never dangles.
    static const std::string empty;
    // A translation wins over the English text. With no catalogue loaded, 233 falls through to the
    // English table and gives "OK".
    if (auto it = translated_.find(id); it != translated_.end()) return it->second;
    const auto& builtin = BuiltinEnglish();
    if (auto it = builtin.find(id); it != builtin.end()) return it->second;
    // An unknown number gives an empty string, not an error, so callers get no exception and no
    // marker text.
    return empty;
}

// Lists the printf conversion fields of a text in order, e.g. "Trip %d of %d" gives {"%d", "%d"}
// and "Sent %5.1f%% of %s" gives {"%5.1f", "%s"}. Each field keeps its flags, width, precision and
// length, so "%ld" and "%d" count as different.
std::vector<std::string> PrintfFields(const std::string& text) {
    std::vector<std::string> fields;
    // The search for the next '%' starts at the position the body leaves in at, just past the
    // field it handled.
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        size_t end = at + 1;
        while (end < text.size() && std::strchr("-+ #0123456789.lhzjt", text[end]) != nullptr) ++end;
        // A '%' whose run reaches the end of the text has no conversion character. The rest of the
        // text is then recorded as the last field and the scan stops, e.g. "Used 50%" gives {"%"}.
        if (end == text.size()) {
            fields.push_back(text.substr(at));
            break;
        }
        // A doubled "%%" is a literal percent sign and is not recorded. Because at then moves past
        // the second '%', that one cannot start a field either.
        if (text[end] != '%') fields.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    return fields;
}

// Puts the values, in order, into the "%d" and "%s" fields, e.g. "%s (%s)" with {"port", "busy"}
// gives "port (busy)". Only these two-character forms are filled: a field such as "%5d" is left in
// the text.
std::string FillFields(std::string text, std::initializer_list<std::string> values) {
    size_t at = 0;
    for (const std::string& value : values) {
        const size_t number = text.find("%d", at);
        const size_t word = text.find("%s", at);
        // Takes whichever of the two field kinds comes first. If neither occurs after at, both
        // finds are npos, and so is their minimum.
        at = std::min(number, word);
        // Extra values beyond the fields are ignored. With fewer values than fields, the later
        // fields stay in the text as they are.
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // The search resumes after the inserted value, so a value that itself contains "%s" is
        // never filled again. Filling "%s and %s" with {"%s", "x"} gives "%s and x".
        at += value.size();
    }
    return text;
}

// The numbers come out in ascending order, since they are read from a std::map.
std::vector<int> MessageTable::TranslatedIds() const {
    std::vector<int> ids;
    ids.reserve(translated_.size());
    for (const auto& entry : translated_) ids.push_back(entry.first);
    return ids;
}

// Replaces the translation with the entries of a catalogue file whose lines read
// "number<TAB>text". It keeps only entries whose printf fields match the English text of the same
// number, and records the numbers of the others in dropped_.
bool MessageTable::LoadCatalogue(const std::string& path) {
    std::ifstream in(path);
    // An unreadable file gives false and leaves both the current translation and the dropped list
    // as they were.
    if (!in) return false;
    // Entries are gathered here first, so the shared table changes only once the whole file has
    // been read and checked.
    std::map<int, std::string> loaded;
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return of CRLF line endings, so the text does not end in '\r' and
        // the number in front still parses.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and lines starting with '#' are comments.
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        // A line without a tab has no text part and is skipped.
        if (tab == std::string::npos) continue;
        try {
            // std::stoi allows leading whitespace and stops at the first non-digit, so
            // "12x<TAB>Hi" is stored under 12. Everything after the first tab, further tabs
            // included, is the text. When a number appears twice, the later line wins.
            loaded[std::stoi(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
        } catch (...) {
            continue;  // a line without a number in front is no entry
        }
    }
    // Cleared only after the file opened, so a failed load keeps the previous load's list.
    dropped_.clear();
    const auto& builtin = BuiltinEnglish();
    for (auto it = loaded.begin(); it != loaded.end();) {
        const auto english = builtin.find(it->first);
        // A number with no English entry is expected to have no fields. A translation of such a
        // number survives only if it contains no printf field at all.
        const std::vector<std::string> expected =
            english == builtin.end() ? std::vector<std::string>{} : PrintfFields(english->second);
        // The field lists must match in count, order and spelling. A translation "%d of %s" for an
        // English "%s of %d" is dropped, as is one that turns "%d" into "%i".
        if (PrintfFields(it->second) == expected) {
            ++it;
            continue;
        }
        // Because the map is walked in key order, dropped_ lists the numbers ascending.
        dropped_.push_back(it->first);
        // erase returns the next entry, so the loop moves on without incrementing it.
        it = loaded.erase(it);
    }
    // Replaces the whole previous translation. References that Text gave out into the old map are
    // no longer valid after this.
    translated_ = std::move(loaded);
    // Succeeds even when the file held no usable entry, or when every entry was dropped. In that
    // case every text comes from the English table.
    return true;
}

// The single shared table, constructed on the first call. C++ guarantees that this function-local
// static is initialised exactly once, even if several threads make the first call together.
MessageTable& Messages() {
    static MessageTable table;
    return table;
}

}  // namespace odrik
