#pragma once
#include <string>
#include <vector>

#include "core/database/Records.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/ListPageModel.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The name of a device event of the activity log; an unknown code has none.
std::string ActivityEventName(int32_t iActive);

// The Activity Log page: the device events of a date range, optionally of one device. It only reads.
class ActivityLogModel final : public ListPageModel {
public:
    ActivityLogModel(ProgramContext& program, DateRange dates);

    FilterBarModel& filters() override { return filters_; }
    const TextTable& table() const override { return table_; }
    // False after a database error (reported); the rows then show what was read before it.
    bool Search() override;
    void RefillFilters();

private:
    ProgramContext& program_;
    FilterBarModel filters_;
    TextTable table_;
};

}  // namespace odrik::vm
