/*
 * Builds the Custom PID dialog's checkable table from the catalogue and keeps the PID of each row
 * beside it, then turns the ticks back into a filter. Rows and ids_ grow together in the
 * constructor, so Result can pair row k's tick with ids_[k]. The ticks change only through
 * SelectAll, DeselectAll and SetChecked.
 */
#include "viewmodels/views/CustomPidModel.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/pid/Units.h"
#include "viewmodels/app/PidTexts.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 231;
// PID and unit are hidden.
const std::vector<int> kColumnWidths = {50, 0, 0, 200};

bool Contains(const std::vector<uint8_t>& ids, uint8_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

CustomPidModel::CustomPidModel(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pidList,
                               const std::vector<uint8_t>& filter) {
    table_.columns = MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropLast, kColumnWidths);
    table_.checkable = true;
    for (const PidInfo& pid : catalogue) {
        // Walks the catalogue, so rows come in catalogue order, and a logged PID missing from the
        // catalogue gets no row.
        if (!Contains(pidList, pid.ID)) continue;
        // The whole description: an oxygen sensor shows both its names.
        table_.AddRow(
            {std::to_string(table_.rows.size() + 1), PidIdText(pid.ID), PidUnitText(pid, metric), pid.szDesc});
        table_.checked.back() = Contains(filter, pid.ID);
        ids_.push_back(pid.ID);
    }
}

void CustomPidModel::SelectAll() { std::fill(table_.checked.begin(), table_.checked.end(), true); }

void CustomPidModel::DeselectAll() { std::fill(table_.checked.begin(), table_.checked.end(), false); }

void CustomPidModel::SetChecked(size_t row, bool checked) {
    // Rows past the end of the table are ignored.
    if (row < table_.checked.size()) table_.checked[row] = checked;
}

std::vector<uint8_t> CustomPidModel::Result() const {
    std::vector<uint8_t> filter;
    for (size_t row = 0; row < ids_.size(); ++row) {
        if (table_.checked[row]) filter.push_back(ids_[row]);
    }
    return filter;
}

}  // namespace odrik::vm
