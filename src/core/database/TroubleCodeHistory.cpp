/*
 * Builds trouble-code histories for a vehicle from the trouble-code frames of its stored trips.
 * CodesOfTrip turns each frame's stored and pending hex text into printed codes with catalogue
 * descriptions. BuildHistory folds those codes, trip by trip, into entries that hold the first
 * trip, the last trip and a count, and a predicate decides which trips are counted.
 * QueryTroubleCodeHistory counts the trips within a date range. FindNewTroubleCodes builds one
 * history from the trips just stored and one from the rest, and keeps the codes only the first
 * has.
 */
#include "core/database/TroubleCodeHistory.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"

namespace odrik {
namespace {

struct CodeSeen {
    std::string code;
    std::string description;
    bool pending;
};

// The printed form of a code's two bytes ("P0133", "C0035"), also for one the catalogue lacks.
std::string CodeText(uint8_t first, uint8_t second) {
    // Five characters and the terminator fit: for bytes 0x01, 0x33 the top two bits pick 'P', the
    // next two give 0, the low nibble gives 1 and the second byte gives 33, making "P0133".
    char text[8];
    std::snprintf(text, sizeof text, "%c%X%X%.2X", "PCBU"[first >> 6], (first >> 4) & 0x3, first & 0xF, second);
    return text;
}

// The catalogue's text without the code it begins with.
std::string TextWithoutCode(const DtcText& found) {
    const std::string& text = found.description;
    // A text that was not found, or that does not start with the code, is returned unchanged;
    // otherwise the code and the spaces after it are cut, and a text holding only the code gives
    // an empty string.
    if (!found.found || text.compare(0, found.code.size(), found.code) != 0) return text;
    const size_t start = text.find_first_not_of(' ', found.code.size());
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The codes one trip carried, each once, in the order of its frames.
std::vector<CodeSeen> CodesOfTrip(const TripRecord& trip, const DtcCatalogue& dtcs, int32_t busType) {
    std::vector<CodeSeen> codes;
    for (const DtcFrameRecord& frame : trip.dtcFrames) {
        for (const auto& frameText : {std::pair{&frame.SaveFrame, false}, std::pair{&frame.PendingFrame, true}}) {
            const std::string* text = frameText.first;
            const bool pending = frameText.second;  // a named copy: a lambda below reads it
            std::vector<uint8_t> bytes;
            // An empty frame, text that fails to convert, or an odd byte count skips the whole
            // frame, since codes are read in pairs of bytes.
            if (text->empty() || !HexTextToBytes(*text, bytes) || bytes.size() % 2 != 0) continue;
            for (size_t i = 0; i < bytes.size(); i += 2) {
                std::string code = CodeText(bytes[i], bytes[i + 1]);
                // The check also covers earlier frames of the same trip, so a code repeated across
                // frames is kept once, with its first description; a stored and a pending copy
                // stay apart.
                const bool known = std::any_of(codes.begin(), codes.end(), [&](const CodeSeen& seen) {
                    return seen.code == code && seen.pending == pending;
                });
                if (known) continue;
                const DtcText found = FindDtcText(dtcs, busType, bytes[i], bytes[i + 1]);
                codes.push_back({std::move(code), TextWithoutCode(found), pending});
            }
        }
    }
    return codes;
}

// Folds the codes of `trips` (in start order) into a history; only the trips `counted` says are
// taken in, the last trip of all decides what is active.
template <typename Counted>
std::vector<TroubleCodeHistoryEntry> BuildHistory(const std::vector<TripRecord>& trips, const DtcCatalogue& dtcs,
                                                  int32_t busType, Counted counted) {
    std::vector<TroubleCodeHistoryEntry> history;
    for (size_t t = 0; t < trips.size(); ++t) {
        const TripRecord& trip = trips[t];
        // The last trip of the list decides "active", whether or not it is counted.
        const bool latest = t + 1 == trips.size();
        for (CodeSeen& seen : CodesOfTrip(trip, dtcs, busType)) {
            auto entry = std::find_if(history.begin(), history.end(), [&](const TroubleCodeHistoryEntry& e) {
                return e.code == seen.code && e.pending == seen.pending;
            });
            // An uncounted trip changes no dates or count. If it is the last trip it still marks
            // an already known code active, but a code that only it carries is not added.
            if (!counted(trip)) {
                if (latest && entry != history.end()) entry->active = true;
                continue;
            }
            if (entry == history.end()) {
                TroubleCodeHistoryEntry fresh;
                fresh.code = std::move(seen.code);
                fresh.description = std::move(seen.description);
                fresh.pending = seen.pending;
                fresh.firstTrip = trip.ID;
                fresh.firstDateF = trip.DateF;
                fresh.firstTimeF = trip.TimeF;
                history.push_back(std::move(fresh));
                entry = history.end() - 1;
            }
            entry->lastTrip = trip.ID;
            entry->lastDateF = trip.DateF;
            entry->lastTimeF = trip.TimeF;
            ++entry->trips;
            // This is overwritten at every counted sighting, so a code last counted before the
            // final trip ends false unless the final, uncounted trip sets it again.
            entry->active = latest;
        }
    }
    return history;
}

bool VehicleTrips(CTripDatabase& db, const std::string& vehicleName, std::vector<TripRecord>& trips) {
    // An empty name would filter nothing; trips without a vehicle belong to none.
    trips.clear();
    // The bounds 0 and 99991231 admit every start date, so all trips are loaded and any date
    // filter lies in the caller's predicate.
    return vehicleName.empty() || QueryTripsWithFrames(db, trips, vehicleName, "", "", 0, 99991231);
}

}  // namespace

bool QueryTroubleCodeHistory(CTripDatabase& db, const DtcCatalogue& dtcs, const std::string& vehicleName,
                             int32_t busType, int32_t from, int32_t to, std::vector<TroubleCodeHistoryEntry>& list) {
    list.clear();
    std::vector<TripRecord> trips;
    if (!VehicleTrips(db, vehicleName, trips)) return false;
    list = BuildHistory(trips, dtcs, busType,
                        [&](const TripRecord& trip) { return trip.DateF >= from && trip.DateF <= to; });
    return true;
}

bool FindNewTroubleCodes(CTripDatabase& db, const DtcCatalogue& dtcs, const VehicleList& vehicles,
                         const std::vector<int32_t>& storedTripIds, std::vector<NewTroubleCode>& list) {
    list.clear();
    const std::set<int32_t> stored(storedTripIds.begin(), storedTripIds.end());
    std::vector<std::string> done;
    for (const int32_t id : storedTripIds) {
        TripRecord trip;
        if (!QueryTrip(db, id, trip)) continue;  // deleted since
        // Several stored trips of one vehicle are handled at the first of them, since the
        // histories below take in all of that vehicle's trips. A trip with no vehicle gets no
        // trips and adds nothing.
        if (std::find(done.begin(), done.end(), trip.Vehicle) != done.end()) continue;
        done.push_back(trip.Vehicle);
        const auto vehicle = std::find_if(vehicles.begin(), vehicles.end(),
                                          [&](const VehicleRecord& v) { return v.Name == trip.Vehicle; });
        // A listed vehicle's nonzero bus type wins; zero, or an unlisted vehicle, falls back to
        // the trip's own.
        const int32_t busType = vehicle != vehicles.end() && vehicle->BusType != 0 ? vehicle->BusType : trip.BusType;
        std::vector<TripRecord> trips;
        // A database error ends the whole search, and codes already found for earlier vehicles
        // stay in the list.
        if (!VehicleTrips(db, trip.Vehicle, trips)) return false;
        // The codes the vehicle carried before: those of its other trips, whenever they started.
        const auto before =
            BuildHistory(trips, dtcs, busType, [&](const TripRecord& t) { return !stored.count(t.ID); });
        for (TroubleCodeHistoryEntry& entry :
             BuildHistory(trips, dtcs, busType, [&](const TripRecord& t) { return stored.count(t.ID) != 0; })) {
            const bool known = std::any_of(before.begin(), before.end(), [&](const TroubleCodeHistoryEntry& e) {
                return e.code == entry.code && e.pending == entry.pending;
            });
            if (!known) list.push_back({trip.Vehicle, std::move(entry)});
        }
    }
    return true;
}

}  // namespace odrik
