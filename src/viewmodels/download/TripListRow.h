#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/session/TripListEntry.h"

namespace odrik {

// The columns of the download's trip list, in order.
enum TripListColumn : size_t {
    kTripNumberColumn,
    kSequenceColumn,  // hidden: the record's sequence byte
    kStartTimeColumn,
    kEndTimeColumn,
    kVinColumn,
    kVehicleColumn,
    kDriverColumn,
    kTripTypeColumn,
    kDtcCountColumn,
    kTripListColumnCount,
};

// Column widths in pixels; the sequence column is hidden.
constexpr std::array<int, kTripListColumnCount> kTripListColumnWidths = {60, 0, 80, 80, 100, 80, 90, 70, 90};

// The column headings, from message 225.
std::vector<std::string> TripListHeadings();

// One row of the trip list, tied to its record: removing a row renumbers no other.
struct TripListRow {
    size_t recordIndex = 0;
    std::array<std::string, kTripListColumnCount> cells;
};

// The row of an entry of the download's list.
TripListRow MakeTripListRow(const TripListEntry& entry);
std::vector<TripListRow> MakeTripListRows(const std::vector<TripListEntry>& entries);

}  // namespace odrik
