#pragma once
#include "viewmodels/app/TripListPage.h"

namespace odrik::vm {

// The Home page: one summary line per VIN, vehicle and driver over the trips of the date range.
// It opens with the summary of its dates (the day it was created, normally).
class HomeModel final : public TripListPage {
public:
    HomeModel(ProgramContext& program, DateRange dates);

private:
    std::vector<std::string> RowTexts(const TripRecord& group, size_t position, int metric) const override;
};

}  // namespace odrik::vm
