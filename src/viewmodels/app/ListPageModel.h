#pragma once
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/TextTable.h"

namespace odrik::vm {

// What a page with a filter bar above a list offers whatever shows it: the filters, the rows, and a
// search that reads the filters and refills the rows (false after a reported database error).
class ListPageModel {
public:
    virtual ~ListPageModel() = default;
    virtual FilterBarModel& filters() = 0;
    virtual const TextTable& table() const = 0;
    virtual bool Search() = 0;
    // Rebuilds the rows' texts in the unit system of the moment, without reading again.
    virtual void ShowUnits() {}
};

}  // namespace odrik::vm
