/*
 * Keeps the Set Parameter dialog's checkable PID list and turns its ticks into the list the logger
 * is sent. The constructor fills one row per catalogue PID with a running number, the decimal ID,
 * the hex ID and the description. ShowLogged ticks rows from the device's reply; SetChecked,
 * SelectAll and DeselectAll edit the ticks; PidsToSave reads them back. Rows whose decimal text is
 * 1 or 13 cannot be unticked through SetChecked or DeselectAll. PidCatalogueTable builds a
 * separate table of every catalogue field.
 */
#include "viewmodels/setup/SetParameterModel.h"

#include <algorithm>
#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"

namespace odrik::vm {
namespace {

constexpr int kColumnsMessage = 226;
constexpr int kTooManyMessage = 1301;

std::string Printed(const char* format, long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    return text;
}

}  // namespace

SetParameterModel::SetParameterModel(const PidCatalogue& catalogue) {
    table_.columns = MakeColumns(Msg(kColumnsMessage), EmptyHeadings::DropLast, {50, 0, 0, 400});
    table_.checkable = true;
    long number = 0;
    for (const PidInfo& pid : catalogue) {
        // The ID is stored twice as text and parsed back later: IsFixed and ShowLogged read the
        // decimal column, and PidsToSave reads the hex column.
        table_.AddRow({Printed("%d", ++number), Printed("%d", pid.ID), Printed("%02x", pid.ID), pid.szDesc});
    }
}

bool SetParameterModel::IsFixed(size_t row) const {
    const std::string& decimal = table_.rows[row][kDecimalColumn];
    // Compares text, so it matches only the exact "1" or "13" that Printed wrote for the row.
    return decimal == "1" || decimal == "13";
}

void SetParameterModel::ShowLogged(const std::optional<LoggedPids>& logged) {
    for (size_t row = 0; row < table_.rows.size(); ++row) {
        // With no reply every row is unticked, and with the all form every row is ticked;
        // otherwise a row is ticked only when its ID is in the list.
        const auto id = static_cast<uint8_t>(std::stoi(table_.rows[row][kDecimalColumn]));
        table_.checked[row] =
            logged && (logged->all || std::find(logged->pids.begin(), logged->pids.end(), id) != logged->pids.end());
    }
}

void SetParameterModel::SetChecked(size_t row, bool checked) {
    // Cleared on every call, so fixedRowTouched reflects only the latest change; an out-of-range
    // row changes nothing but still clears it.
    fixedRowTouched_.reset();
    if (row >= table_.rows.size()) return;
    table_.checked[row] = checked;
    // An untick of a fixed row is undone at once, and the row is remembered so the view can select
    // and focus it.
    if (IsFixed(row)) {
        table_.checked[row] = true;
        fixedRowTouched_ = row;
    }
}

void SetParameterModel::SelectAll() { std::fill(table_.checked.begin(), table_.checked.end(), true); }

void SetParameterModel::DeselectAll() {
    for (size_t row = 0; row < table_.rows.size(); ++row) table_.checked[row] = IsFixed(row);
}

std::optional<LoggedPids> SetParameterModel::PidsToSave(Reporter& reporter) {
    LoggedPids pids;
    for (size_t row = 0; row < table_.rows.size(); ++row) {
        const auto id = static_cast<uint8_t>(std::stoi(table_.rows[row][kHexColumn], nullptr, 16));
        // Always-logged PIDs are ticked in the model itself, so the view also shows them ticked
        // after Save.
        if (std::find(std::begin(kAlwaysLoggedPids), std::end(kAlwaysLoggedPids), id) != std::end(kAlwaysLoggedPids))
            table_.checked[row] = true;
        if (table_.checked[row]) pids.pids.push_back(id);
    }
    // When every row is ticked, the all form is sent with an empty list, even if the row count
    // exceeds kMaxLoggedPids.
    if (pids.pids.size() == table_.rows.size()) return LoggedPids{true, {}};
    if (pids.pids.size() > kMaxLoggedPids) {
        // Sending the first ones only would leave the logger with a list the user never chose.
        const std::string most = std::to_string(kMaxLoggedPids);
        reporter.ShowMessage(MsgWith(kTooManyMessage, {most, most}));
        return std::nullopt;
    }
    return pids;
}

TextTable PidCatalogueTable(const PidCatalogue& catalogue, int metric) {
    TextTable table;
    table.columns = {{Msg(text::kCatalogueNumber), 50},   {Msg(text::kPid), 50},
                     {Msg(text::kCatalogueDesc), 150},    {Msg(text::kUnit), 70},
                     {Msg(text::kCatalogueParaNum), 60},  {Msg(text::kCatalogueFormula), 70},
                     {Msg(text::kCataloguePointNum), 70}, {Msg(text::kCatalogueFunc1), 100},
                     {Msg(text::kCatalogueFunc2), 100}};
    long number = 0;
    for (const PidInfo& pid : catalogue) {
        table.AddRow({Printed("%d", ++number), Printed("%02x", pid.ID), pid.szDesc, PidUnitText(pid, metric),
                      Printed("%d", pid.paraNum), Printed("%d", pid.formula), Printed("%d", pid.PointNum),
                      Joined(pid.Func1), Joined(pid.Func2)});
    }
    return table;
}

}  // namespace odrik::vm
