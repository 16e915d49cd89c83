#pragma once
#include <optional>
#include <string>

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

    // What an empty list says about itself (the dates hold no trip, and where the latest one is);
    // empty while the list has rows or has nothing to add.
    virtual std::string EmptyHint() const { return {}; }
    // The dates that show the latest stored trips, when the empty list offers them.
    virtual std::optional<DateRange> LatestRange() const { return std::nullopt; }

    // A page off screen does not read its rows for filters set from elsewhere (another page's
    // dates): it reads them when it is next shown, so that a search reads only the rows shown.
    void SearchNowOrWhenShown() {
        if (onScreen_) {
            Search();
        } else {
            searchWhenShown_ = true;
        }
    }
    // The page comes on screen or leaves it. Coming, it runs the search put off meanwhile, and
    // says whether it did (its rows changed).
    bool SetOnScreen(bool onScreen) {
        onScreen_ = onScreen;
        if (!onScreen_ || !searchWhenShown_) return false;
        searchWhenShown_ = false;
        Search();
        return true;
    }

private:
    bool onScreen_ = false;
    bool searchWhenShown_ = false;
};

}  // namespace odrik::vm
