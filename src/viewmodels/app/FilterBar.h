#pragma once
#include <cstdint>

#include "viewmodels/app/ChoiceLists.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// Today's date on the computer's clock, as a DateF.
int32_t TodayDateF();

// The dates a page opens with, both ends counted.
struct DateRange {
    int32_t from = 0;
    int32_t to = 0;
};
inline DateRange OneDay(int32_t dateF) { return {dateF, dateF}; }

// The filters above a page's list: the From and To dates and the vehicle, driver and device boxes.
// A page shows only some boxes; a box it hides keeps an empty text, so it filters nothing.
struct FilterBarModel {
    struct Boxes {
        bool vehicle = false;
        bool driver = false;
        bool device = false;
    };

    FilterBarModel(Boxes shown, DateRange dates) : shown(shown), from(dates.from), to(dates.to) {}

    // Refills the three boxes from the program's lists, keeping no selection.
    void Refill(ProgramContext& program);

    Boxes shown;
    int32_t from;
    int32_t to;
    ChoiceBox vehicle;
    ChoiceBox driver;
    ChoiceBox device;
};

}  // namespace odrik::vm
