#include "core/app/Messages.h"

#include <algorithm>
#include <fstream>

namespace odrik {

namespace {

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: out += text[i]; break;
        }
    }
    return out;
}

}  // namespace

const std::map<int, std::string>& MessageTable::BuiltinEnglish() {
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
        {228, "ID,PID,PID,Value,Uint,"},
        {229, "ID,VIN ,Vehicle,Manufacturer,ID,"},
        {230, "    ,ID ,Manufacturer,"},
        {231, "NO,PID,Uint,Parameter,"},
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
    };
    return table;
}

const std::string& MessageTable::Text(int id) const {
    static const std::string empty;
    if (auto it = translated_.find(id); it != translated_.end()) return it->second;
    const auto& builtin = BuiltinEnglish();
    if (auto it = builtin.find(id); it != builtin.end()) return it->second;
    return empty;
}

std::string MsgWith(int id, std::initializer_list<std::string> values) {
    std::string text = Msg(id);
    size_t at = 0;
    for (const std::string& value : values) {
        const size_t number = text.find("%d", at);
        const size_t word = text.find("%s", at);
        at = std::min(number, word);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

std::vector<int> MessageTable::TranslatedIds() const {
    std::vector<int> ids;
    ids.reserve(translated_.size());
    for (const auto& entry : translated_) ids.push_back(entry.first);
    return ids;
}

bool MessageTable::LoadCatalogue(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::map<int, std::string> loaded;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        try {
            loaded[std::stoi(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
        } catch (...) {
            continue;  // a line without a number in front is no entry
        }
    }
    translated_ = std::move(loaded);
    return true;
}

MessageTable& Messages() {
    static MessageTable table;
    return table;
}

}  // namespace odrik
