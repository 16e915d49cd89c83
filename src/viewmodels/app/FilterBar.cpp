/*
 * Reads today's local date as yyyymmdd, and refills a filter bar's three boxes from the program's
 * vehicle, driver and device lists.
 */
#include "viewmodels/app/FilterBar.h"

#include <ctime>

#include "core/session/ProgramContext.h"

namespace odrik::vm {

int32_t TodayDateF() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void FilterBarModel::Refill(ProgramContext& program) {
    FillVehicleFilter(vehicle, program.vehicles());
    FillDriverFilter(driver, program.drivers());
    FillDeviceFilter(device, program.devices());
}

}  // namespace odrik::vm
