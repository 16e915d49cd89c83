/*
 * Turns the download's trip list entries into display rows. The headings are split from a
 * comma-separated message, and each entry's fields are placed in the fixed order of
 * TripListColumn. Each row keeps its entry's record index, and that index also gives the shown
 * trip number.
 */
#include "viewmodels/download/TripListRow.h"

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"

namespace odrik {
namespace {

constexpr int kHeadingsMessage = 225;
constexpr int kExistMessage = 251;
constexpr int kNewMessage = 239;

}  // namespace

std::vector<std::string> TripListHeadings() {
    // "Trip,cID ,Start Time,...,No of DTCs,": the pieces between commas, as they stand.
    std::vector<std::string> headings;
    const std::string& text = Msg(kHeadingsMessage);
    size_t start = 0;
    // Each comma ends one piece, and empty pieces between commas are kept as empty headings.
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        headings.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // Text after the last comma is added only when it is not empty. For example, "A,B," gives
    // {"A", "B"}.
    if (start < text.size()) headings.push_back(text.substr(start));
    // Pads with empty headings, or drops extra ones, so that there is exactly one heading per
    // column.
    headings.resize(kTripListColumnCount);
    return headings;
}

TripListRow MakeTripListRow(const TripListEntry& entry) {
    TripListRow row;
    row.recordIndex = entry.recordIndex;
    // The trip number is the 1-based record index, so it follows the record and not the row's
    // position.
    row.cells[kTripNumberColumn] = std::to_string(entry.recordIndex + 1);
    row.cells[kSequenceColumn] = std::to_string(entry.sequence);
    row.cells[kStartTimeColumn] = FormatDateTime(entry.TimeF, entry.DateF);
    row.cells[kEndTimeColumn] = FormatDateTime(entry.TimeE, entry.DateE);
    row.cells[kVinColumn] = entry.vin;
    row.cells[kVehicleColumn] = entry.Vehicle;
    row.cells[kDriverColumn] = entry.Driver;
    // Stored trips show one message and new trips show the other.
    row.cells[kTripTypeColumn] = Msg(entry.stored ? kExistMessage : kNewMessage);
    row.cells[kDtcCountColumn] = std::to_string(entry.dtcCount);
    return row;
}

std::vector<TripListRow> MakeTripListRows(const std::vector<TripListEntry>& entries) {
    std::vector<TripListRow> rows;
    rows.reserve(entries.size());
    for (const TripListEntry& entry : entries) rows.push_back(MakeTripListRow(entry));
    return rows;
}

}  // namespace odrik
