/*
 * Deletes a listed trip once the user confirms, and erases the list entry only after the database
 * reports it deleted.
 */
#include "viewmodels/views/TripDeletion.h"

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/database/RecordMaintenance.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr int kDeleteShownTripQuestion = 2300;

}  // namespace

bool DeleteListedTrip(ProgramContext& program, std::vector<TripRecord>& trips, size_t position) {
    if (position >= trips.size() || !program.reporter().Confirm(Msg(kDeleteShownTripQuestion))) return false;
    // A count of zero leaves the list untouched, so the list stays in step with the database.
    if (DeleteTrip(program.database(), trips[position].ID) == 0) return false;
    trips.erase(trips.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

}  // namespace odrik::vm
