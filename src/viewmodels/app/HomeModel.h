#pragma once
#include "viewmodels/app/TripListPage.h"

namespace odrik::vm {

// The Home page: one summary line per VIN, vehicle and driver over the trips of the date range.
// It opens with the summary of the day it was created.
class HomeModel final : public TripListPage {
public:
    HomeModel(ProgramContext& program, int32_t today);

private:
    std::vector<std::string> RowTexts(const TripRecord& group, size_t position, int metric) const override;
};

}  // namespace odrik::vm
