/*
 * Chooses, stores and derives the date ranges the trip pages work with. StartDates takes the
 * command-line dates first and fills a zero end with today. Failing that, it uses the [Pages] pair
 * read from the configuration file, but only when both ends are valid, in order and hold a trip;
 * otherwise it falls back to today alone. RememberDates writes that pair back, and the other two
 * functions derive ranges from trips.
 */
#include "viewmodels/app/PageDates.h"

#include <algorithm>

#include "core/app/IniFile.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {

namespace {

constexpr const char* kSection = "Pages";
constexpr int kDaysShownBeforeLatest = 6;

}  // namespace

DateRange StartDates(ProgramContext& program, DateRange commandLine) {
    // Either end being non-zero is enough to bypass the remembered range, and this branch checks
    // no order between the two ends.
    if (commandLine.from != 0 || commandLine.to != 0) {
        const int32_t today = TodayDateF();
        return {commandLine.from != 0 ? commandLine.from : today, commandLine.to != 0 ? commandLine.to : today};
    }
    const IniFile config(program.home().ConfigPath());
    const DateRange remembered{DateTextToDateF(config.ReadText(kSection, "From", "")),
                               DateTextToDateF(config.ReadText(kSection, "To", ""))};
    // Validity and order are tested before the database is queried, so the trip query only ever
    // sees a well-formed range.
    if (IsValidDateF(remembered.from) && IsValidDateF(remembered.to) && remembered.from <= remembered.to &&
        HasTripsBetween(program.database(), remembered.from, remembered.to)) {
        return remembered;
    }
    return OneDay(TodayDateF());
}

bool RememberDates(ProgramContext& program, DateRange dates) {
    const IniFile config(program.home().ConfigPath());
    // && stops at the first failed write, so From may be written while To is not; the result is
    // then false.
    return config.WriteText(kSection, "From", FormatDate(dates.from)) &&
           config.WriteText(kSection, "To", FormatDate(dates.to));
}

std::optional<DateRange> PeriodOfStoredTrips(const std::vector<TripRecord>& trips) {
    std::optional<DateRange> period;
    for (const TripRecord& trip : trips) {
        // Records not yet stored (ID <= 0), removed ones and undated ones are skipped; with none
        // left, the result stays empty.
        if (trip.ID <= 0 || trip.removed || trip.DateF == 0) continue;
        // The first counted trip seeds a one-day range, and each later trip widens it by min and
        // max.
        period = period ? DateRange{std::min(period->from, trip.DateF), std::max(period->to, trip.DateF)}
                        : OneDay(trip.DateF);
    }
    return period;
}

std::optional<DateRange> LatestTripsWeek(ProgramContext& program) {
    const int32_t latest = QueryLatestTripDate(program.database());
    if (!IsValidDateF(latest)) return std::nullopt;
    // Moving first back six whole days makes the range inclusive of seven days, ending on the
    // latest trip's date.
    int32_t first = latest;
    int32_t time = 0;
    // A valid date (checked above) always moves.
    static_cast<void>(AddSecondsToDateTime(-int64_t{kDaysShownBeforeLatest} * 86400, first, time));
    return DateRange{first, latest};
}

}  // namespace odrik::vm
