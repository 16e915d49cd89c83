/*
 * Builds the download list's column headings and the text cells of one trip's row from the
 * program's messages and the trip record.
 */
#include "core/trip/TripListRow.h"

#include "core/app/Messages.h"
#include "core/trip/TripEncodings.h"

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
    // Each piece ends at a comma; "A,B," gives "A" and "B", and the empty piece after the last
    // comma is dropped by the check below.
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        headings.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < text.size()) headings.push_back(text.substr(start));
    // Pads with empty headings or cuts extra ones, so there is exactly one per column.
    headings.resize(kTripListColumnCount);
    return headings;
}

TripListRow MakeTripListRow(const TripRecord& trip, size_t recordIndex) {
    TripListRow row;
    row.recordIndex = recordIndex;
    // Numbered from 1: record index 0 shows as trip 1.
    row.cells[kTripNumberColumn] = std::to_string(recordIndex + 1);
    row.cells[kSequenceColumn] = std::to_string(trip.sequence);
    row.cells[kStartTimeColumn] = FormatDateTime(trip.TimeF, trip.DateF);
    row.cells[kEndTimeColumn] = FormatDateTime(trip.TimeE, trip.DateE);
    row.cells[kVinColumn] = trip.vin;
    row.cells[kVehicleColumn] = trip.Vehicle;
    row.cells[kDriverColumn] = trip.Driver;
    // A stored trip (ID above 0) shows the existing-trip message, any other the new-trip message.
    row.cells[kTripTypeColumn] = Msg(trip.ID > 0 ? kExistMessage : kNewMessage);
    row.cells[kDtcCountColumn] = std::to_string(trip.dtcFrames.empty() ? 0 : trip.dtcFrames.back().CodeCount());
    return row;
}

}  // namespace odrik
