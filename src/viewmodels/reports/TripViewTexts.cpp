/*
 * Copies what the trip report and trip plot views show at this moment into plain text records for
 * the report sheets; each function only reads its model's accessors and copies the values.
 */
#include "viewmodels/reports/TripViewTexts.h"

#include "core/base/TripEncodings.h"
#include "viewmodels/views/TripPlotModel.h"
#include "viewmodels/views/TripReportModel.h"

namespace odrik::vm {

TripReportTexts TripReportTextsOf(const TripReportModel& model) {
    const TripReportModel::Header& header = model.header();
    TripReportTexts texts;
    texts.position = model.tripIndex().value_or(0);
    texts.header = {header.vin, header.vehicle.text, header.driver.text, header.start,
                    header.end, header.distance,     header.avgSpeed,    header.maxSpeed};
    // A negative frame is clamped to 0 first, since casting it straight to size_t would wrap to a
    // huge value.
    texts.frame = static_cast<size_t>(std::max(model.frame(), 0));
    // The view's table: row number, PID, description, value, unit.
    texts.rows = model.table().rows;
    return texts;
}

TripPlotTexts TripPlotTextsOf(const TripPlotModel& model) {
    TripPlotTexts texts;
    texts.position = model.tripIndex().value_or(0);
    // With no trip, the vin, vehicle, driver and date keep the record's default values.
    if (const TripRecord* trip = model.trip()) {
        texts.vin = trip->vin;
        texts.vehicle = trip->Vehicle;
        texts.driver = trip->Driver;
        texts.date = FormatDate(trip->DateF);
    }
    for (int slot = 0; slot < kPlotSlotCount; ++slot)
        texts.pids[static_cast<size_t>(slot)] = model.pidChoice(slot).text;
    // Counts only the series the chart currently lists as visible.
    texts.seriesWithValues = static_cast<int>(model.chart().visible().size());
    texts.picturePath = model.PicturePath();
    return texts;
}

}  // namespace odrik::vm
