#include "gui/widgets/FilterBar.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/DateField.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kAllMessage = 281;

QDate FromDateF(int32_t dateF) { return QDate(dateF / 10000, dateF / 100 % 100, dateF % 100); }
int32_t ToDateF(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

void ShowChoices(QComboBox* box, const vm::ChoiceBox& choices) {
    box->clear();
    for (const std::string& entry : choices.entries) box->addItem(ToQt(entry));
    box->setCurrentIndex(choices.selected ? static_cast<int>(*choices.selected) : -1);
    box->setEditText(ToQt(choices.text));
}

// The text shown and the entry chosen: an entry counts as chosen only while the box shows its own
// text, so a record named like the "All" word is told apart from the "All" entry.
void StoreChoice(const QComboBox* box, vm::ChoiceBox& choice) {
    choice.text = FromQt(box->currentText());
    const int index = box->currentIndex();
    choice.selected.reset();
    if (index >= 0 && box->itemText(index) == box->currentText()) choice.selected = static_cast<size_t>(index);
}

}  // namespace

FilterBar::FilterBar(vm::FilterBarModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("filterBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    from_ = AddDate(tr("From"));
    to_ = AddDate(tr("To"));
    vehicle_ = AddBox(tr("Vehicle"), model.shown.vehicle);
    driver_ = AddBox(tr("Driver"), model.shown.driver);
    device_ = AddBox(tr("Device"), model.shown.device);
    layout->addStretch(1);
    search_ = new QPushButton(MessageText(kSearchMessage), this);
    search_->setObjectName(QStringLiteral("searchButton"));
    search_->setDefault(true);
    print_ = new QPushButton(MessageText(kPrintMessage), this);
    print_->setObjectName(QStringLiteral("printButton"));
    layout->addWidget(search_);
    layout->addWidget(print_);
    connect(search_, &QPushButton::clicked, this, [this] {
        StoreIntoModel();
        emit searchRequested();
    });
    connect(print_, &QPushButton::clicked, this, &FilterBar::printRequested);
    ShowModel();
}

QDateEdit* FilterBar::AddDate(const QString& caption) {
    auto* label = new QLabel(caption, this);
    auto* edit = new DateField(this);
    edit->setMinimumWidth(130);
    edit->setAccessibleName(caption);
    label->setBuddy(edit);
    layout()->addWidget(label);
    layout()->addWidget(edit);
    return edit;
}

QComboBox* FilterBar::AddBox(const QString& caption, bool shown) {
    auto* label = new QLabel(caption, this);
    auto* box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(150);
    box->setAccessibleName(caption);
    box->lineEdit()->setAccessibleName(caption);
    // An empty box filters nothing, as "All" does: say so rather than show a blank.
    box->lineEdit()->setPlaceholderText(MessageText(kAllMessage));
    label->setBuddy(box);
    layout()->addWidget(label);
    layout()->addWidget(box);
    // A hidden box stays in the page with its empty text, so it filters nothing.
    label->setVisible(shown);
    box->setVisible(shown);
    return box;
}

void FilterBar::ShowDates() {
    from_->setDate(FromDateF(model_.from));
    to_->setDate(FromDateF(model_.to));
}

void FilterBar::ShowModel() {
    ShowDates();
    ShowChoices(vehicle_, model_.vehicle);
    ShowChoices(driver_, model_.driver);
    ShowChoices(device_, model_.device);
}

vm::DateRange FilterBar::Dates() const { return {ToDateF(from_->date()), ToDateF(to_->date())}; }

void FilterBar::StoreIntoModel() {
    model_.from = ToDateF(from_->date());
    model_.to = ToDateF(to_->date());
    StoreChoice(vehicle_, model_.vehicle);
    StoreChoice(driver_, model_.driver);
    StoreChoice(device_, model_.device);
}

}  // namespace odrik::gui
