#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/ListPageModel.h"
#include "viewmodels/app/TextTable.h"
#include "viewmodels/pages/FuelEconomy.h"
#include "viewmodels/pages/FuelEntryCheck.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// What the fuel entry dialog shows and the user typed.
struct FuelEntryForm {
    int32_t dateF = 0;
    ChoiceBox vehicle;
    std::string amount;
    std::string bill;
    std::string amountUnit;
    std::string billUnit;
};

// A whole text that reads as a decimal number (blanks around it allowed).
bool ParseNumberText(const std::string& text, double& value);

// The Fuel Entry page. Its list is the working copy: rows read by Search carry their ID, rows added
// with New carry none until Save writes them. Stored entries are never edited, only deleted; a
// deleted stored entry waits in the pending deletions, across searches, until Save.
class FuelEntryModel final : public ListPageModel {
public:
    enum Column : size_t { kCheckColumn, kDateColumn, kVehicleColumn, kAmountColumn, kBillColumn, kIdColumn };

    FuelEntryModel(ProgramContext& program, DateRange dates);

    FilterBarModel& filters() override { return filters_; }
    const TextTable& table() const override { return table_; }
    const std::vector<int32_t>& pendingDeletions() const { return pendingDeletions_; }
    const FuelEconomy& economy() const { return economy_; }
    std::string EconomyText() const;

    // Reads the entries of the filters; rows not saved yet disappear. False after a reported error.
    bool Search() override;
    void RefillFilters();

    // The dialog as it opens: today, the vehicle entries of the filter, the unit texts of the moment.
    FuelEntryForm NewEntryForm() const;
    // OK in the dialog: false, with nothing changed, while the entry breaks a rule of
    // CheckFuelEntry (`refusal` then says which field and why). Otherwise the unit texts are kept
    // (and written to Odrik.ini) and a row is added, not saved.
    bool AcceptEntry(const FuelEntryForm& form, std::optional<FuelRefusal>* refusal = nullptr);
    // Removes these rows; the stored ones are deleted from the database at the next Save.
    void Delete(const std::vector<size_t>& rows);
    // True while a row added with New or a deletion waits for Save: closing would lose it.
    bool HasUnsavedChanges() const;
    // The question asked before such changes would be lost.
    static std::string UnsavedChangesQuestion();
    // Writes the new rows, then the pending deletions. False when a write failed (reported); a row
    // that failed keeps ID 0 and is offered again at the next Save.
    bool Save();

private:
    std::vector<std::string> EntryTexts(const std::string& dateText, const std::string& vehicle, double amount,
                                        double bill) const;

    ProgramContext& program_;
    FilterBarModel filters_;
    TextTable table_;
    std::vector<int32_t> pendingDeletions_;
    FuelEconomy economy_;
};

}  // namespace odrik::vm
