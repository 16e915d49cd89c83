/*
 * Fuel Entry page model: a TextTable of fill-ups that the user edits in memory and then commits
 * with Save. Search replaces the rows from the database and recomputes the FuelEconomy.
 * AcceptEntry appends unsaved rows with no ID, and Delete removes rows, queueing stored IDs in
 * pendingDeletions_. Save inserts rows whose ID reads as 0 and then deletes the queued IDs. The ID
 * column, parsed by IdOf, is what separates stored rows from new ones.
 */
#include "viewmodels/pages/FuelEntryModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/NumberText.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 224;
constexpr int kUnsavedChangesQuestion = 2301;
constexpr size_t kVehicleWidth = 50;
constexpr size_t kUnitWidth = 50;
// Rows are chosen by selection, so the check-box column and the ID column are hidden.
const std::vector<int> kColumnWidths = {0, 115, 200, 100, 100, 0};

// "%.6g" rounds to the digits a float holds. "%f" then rewrites any exponent form from "%.6g" in
// fixed notation before TrimNumberText shortens it.
std::string NumberWithUnit(double value, const std::string& unit) {
    // The database keeps single-precision numbers: 71.4 comes back as 71.400002. Only the digits a
    // float holds are shown, so that a figure reads as it was typed.
    char number[64];
    std::snprintf(number, sizeof number, "%.6g", value);
    std::snprintf(number, sizeof number, "%f", std::strtod(number, nullptr));
    return TrimNumberText(number) + " " + unit;
}

// The leading decimal number of a cell; the unit text after it is not read.
float LeadingNumber(const std::string& cell) { return static_cast<float>(ParseLeadingDouble(cell)); }

// Rows added by AcceptEntry have an empty ID cell. Save and HasUnsavedChanges treat such a row as
// ID 0, meaning not yet stored.
int32_t IdOf(const std::vector<std::string>& row) {
    return static_cast<int32_t>(ParseLeadingInt(row[FuelEntryModel::kIdColumn]));
}

}  // namespace

// strtod skips leading blanks. Trailing blanks are skipped by hand, and any other leftover
// character makes the parse fail: "12 " passes, "12abc" and "" do not. `value` is untouched on
// failure.
bool ParseNumberText(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    if (end == start) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    value = parsed;
    return true;
}

// Unlike the Diagnostic page, this page searches as soon as it is built.
FuelEntryModel::FuelEntryModel(ProgramContext& program, DateRange dates)
    : program_(program), filters_({.vehicle = true}, dates) {
    table_.columns = MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropLast, kColumnWidths);
    RefillFilters();
    Search();
}

void FuelEntryModel::RefillFilters() { filters_.Refill(program_); }

std::vector<std::string> FuelEntryModel::EntryTexts(const std::string& dateText, const std::string& vehicle,
                                                    double amount, double bill) const {
    const AppSettings& settings = program_.settings();
    return {"",
            dateText,
            vehicle,
            NumberWithUnit(amount, settings.fuelAmountLabel),
            NumberWithUnit(bill, settings.fuelBillLabel),
            ""};
}

// The rows are cleared even when the read fails, which drops unsaved new rows. pendingDeletions_
// is kept. The economy is queried regardless, and the result is true only if both reads succeeded.
bool FuelEntryModel::Search() {
    std::vector<FuelEntryRecord> entries;
    CTripDatabase& db = program_.database();
    const bool read = QueryFuelEntries(db, entries, FilterValue(filters_.vehicle), filters_.from, filters_.to);
    table_.ClearRows();
    for (const FuelEntryRecord& entry : entries) {
        std::vector<std::string> cells = EntryTexts(FormatDate(entry.DateF), entry.Vehicle, entry.Amount, entry.Bill);
        cells[kIdColumn] = std::to_string(entry.ID);
        table_.AddRow(std::move(cells));
    }
    const bool measured = QueryFuelEconomy(db, FilterValue(filters_.vehicle), filters_.from, filters_.to, economy_);
    return read && measured;
}

std::string FuelEntryModel::EconomyText() const {
    const AppSettings& settings = program_.settings();
    return FuelEconomyText(economy_, settings.fuelAmountLabel, settings.fuelBillLabel, settings.Metric);
}

FuelEntryForm FuelEntryModel::NewEntryForm() const {
    FuelEntryForm form;
    form.dateF = TodayDateF();
    FillVehicleFilter(form.vehicle, program_.vehicles());
    form.amountUnit = program_.settings().fuelAmountLabel;
    form.billUnit = program_.settings().fuelBillLabel;
    return form;
}

bool FuelEntryModel::AcceptEntry(const FuelEntryForm& form, std::optional<FuelRefusal>* refusal) {
    FuelValues values;
    // The current year is taken from today's dateF, so the date may run up to the end of next
    // year.
    std::optional<FuelRefusal> refused =
        CheckFuelEntry(form.amount, form.bill, form.dateF, TodayDateF() / 10000, values);
    if (refusal) *refusal = refused;
    if (refused) return false;
    const double amount = values.amount;
    const double bill = values.bill;
    // The unit labels are stored and written to the ini file before the row is added. A failed
    // write is reported but does not refuse the entry.
    AppSettings& settings = program_.settings();
    settings.fuelAmountLabel = CutToWidth(form.amountUnit, kUnitWidth);
    settings.fuelBillLabel = CutToWidth(form.billUnit, kUnitWidth);
    const IniFile ini(settings.configPath);
    if (!ini.WriteText("FuelEntry", "Bill", settings.fuelBillLabel) ||
        !ini.WriteText("FuelEntry", "Amount", settings.fuelAmountLabel)) {
        program_.reporter().ShowMessage(MsgWith(text::kCouldNotWrite, {settings.configPath}));
    }
    const int32_t date = form.dateF;
    char dateText[32];
    // The date is written as year-month-day with two-digit month and day, which is the form Save
    // reads back through DateTextToDateF.
    std::snprintf(dateText, sizeof dateText, "%d-%.2d-%.2d", date / 10000, date / 100 % 100, date % 100);
    // The new row gets no ID, so it stays unsaved until Save.
    table_.AddRow(EntryTexts(dateText, CutToWidth(form.vehicle.text, kVehicleWidth), amount, bill));
    return true;
}

// Sorting and removing duplicates means a row listed twice is removed once, rather than removing
// its neighbour on the second pass. Positions past the end are skipped.
void FuelEntryModel::Delete(const std::vector<size_t>& rows) {
    std::vector<size_t> doomed(rows);
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // Last to first, so that the rows still to remove keep their positions.
    for (auto row = doomed.rbegin(); row != doomed.rend(); ++row) {
        if (*row >= table_.rows.size()) continue;
        const int32_t id = IdOf(table_.rows[*row]);
        table_.rows.erase(table_.rows.begin() + static_cast<std::ptrdiff_t>(*row));
        // shades runs parallel to rows, so both lose the same position.
        table_.shades.erase(table_.shades.begin() + static_cast<std::ptrdiff_t>(*row));
        // Only stored rows (ID above 0) need a database delete. Unsaved rows simply vanish.
        if (id > 0) pendingDeletions_.push_back(id);
    }
}

bool FuelEntryModel::HasUnsavedChanges() const {
    return !pendingDeletions_.empty() ||
           std::any_of(table_.rows.begin(), table_.rows.end(), [](const auto& row) { return IdOf(row) == 0; });
}

std::string FuelEntryModel::UnsavedChangesQuestion() { return Msg(kUnsavedChangesQuestion); }

// New rows are written first, then the queued deletions, and each failure makes the result false.
bool FuelEntryModel::Save() {
    CTripDatabase& db = program_.database();
    bool saved = true;
    for (std::vector<std::string>& row : table_.rows) {
        if (IdOf(row) != 0) continue;
        FuelEntryRecord entry;
        entry.DateF = DateTextToDateF(row[kDateColumn]);
        entry.Vehicle = row[kVehicleColumn];
        // The cell holds the number followed by its unit, so only the leading number is read back.
        entry.Amount = LeadingNumber(row[kAmountColumn]);
        entry.Bill = LeadingNumber(row[kBillColumn]);
        const int id = SaveFuelEntry(db, entry);
        saved = saved && id != 0;
        // A failed insert stores "0", so the row still counts as new and is offered again next
        // time.
        row[kIdColumn] = std::to_string(id);
    }
    // A deletion that fails stays pending, so the next Save tries it again rather than forgetting it.
    std::vector<int32_t> failed;
    for (int32_t id : pendingDeletions_) {
        if (DeleteFuelEntry(db, id) == 0) failed.push_back(id);
    }
    saved = saved && failed.empty();
    pendingDeletions_ = std::move(failed);
    return saved;
}

}  // namespace odrik::vm
