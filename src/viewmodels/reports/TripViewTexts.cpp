#include "viewmodels/reports/TripViewTexts.h"

#include "viewmodels/views/TripReportModel.h"

namespace odrik::vm {

TripReportTexts TripReportTextsOf(const TripReportModel& model) {
    const TripReportModel::Header& header = model.header();
    TripReportTexts texts;
    texts.position = model.tripIndex().value_or(0);
    texts.header = {header.vin, header.vehicle.text, header.driver.text, header.start,
                    header.end, header.distance,     header.avgSpeed,    header.maxSpeed};
    texts.frame = static_cast<size_t>(std::max(model.frame(), 0));
    // The view's table: row number, PID, description, value, unit.
    texts.rows = model.table().rows;
    return texts;
}

}  // namespace odrik::vm
