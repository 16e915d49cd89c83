#pragma once
#include <cstdint>
#include <vector>

#include "core/pid/PidCatalogue.h"
#include "viewmodels/app/TextTable.h"

namespace odrik::vm {

// The Custom PID dialog: the catalogue PIDs that the trip logged, in catalogue order, each ticked
// when the report's filter lists it. OK gives the ticked PIDs as the new filter (none ticked: the
// report lists every PID); Cancel keeps the filter as it was.
class CustomPidModel final : public TableEditor {
public:
    enum Column : size_t { kNumberColumn, kPidColumn, kUnitColumn, kParameterColumn };

    CustomPidModel(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pidList,
                   const std::vector<uint8_t>& filter);

    const TextTable& table() const { return table_; }
    TextTable& table() { return table_; }

    void SelectAll();
    void DeselectAll();
    void SetChecked(size_t row, bool checked) override;
    void SetCell(size_t, size_t, const std::string&) override {}

    // The filter that OK gives: the ticked rows' PIDs, in row order.
    std::vector<uint8_t> Result() const;

private:
    TextTable table_;
    std::vector<uint8_t> ids_;  // per row
};

}  // namespace odrik::vm
