#pragma once
#include <optional>

#include "core/device/ReplyDecoders.h"
#include "core/pid/PidCatalogue.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class Reporter;
}

namespace odrik::vm {

// The Set Parameter dialog: the PID catalogue as a list with check boxes, ticked where the logger
// logs the PID. PIDs 0x01 (monitor status) and 0x0D (vehicle speed) are always logged: their rows
// tick themselves again whenever they change.
class SetParameterModel final : public TableEditor {
public:
    enum Column : size_t { kNumberColumn, kDecimalColumn, kHexColumn, kDescriptionColumn };

    explicit SetParameterModel(const PidCatalogue& catalogue);

    const TextTable& table() const { return table_; }
    bool Ticked(size_t row) const { return table_.checked[row]; }

    // Ticks the rows of the PIDs the logger logs (every row for "all"); nothing: no row ticked.
    void ShowLogged(const std::optional<LoggedPids>& logged);

    void SetChecked(size_t row, bool checked) override;
    void SetCell(size_t, size_t, const std::string&) override {}
    // The row of a fixed PID that ticked itself again at the last change, to be selected and focused.
    std::optional<size_t> fixedRowTouched() const { return fixedRowTouched_; }

    void SelectAll();
    void DeselectAll();

    // What Save sends: the all-PIDs form when every row is ticked, else the ticked PIDs in row order
    // (the fixed ones ticked first). More than the logger keeps, but not all, is said so and nothing
    // is to be sent.
    std::optional<LoggedPids> PidsToSave(Reporter& reporter);

private:
    bool IsFixed(size_t row) const;

    TextTable table_;
    std::optional<size_t> fixedRowTouched_;
};

// The catalogue display: every field of every catalogue PID, units in the system of the moment.
TextTable PidCatalogueTable(const PidCatalogue& catalogue, int metric);

}  // namespace odrik::vm
