#include "gui/widgets/FilterBar.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/DateField.h"
#include "gui/widgets/FlowLayout.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TypedChoiceBox.h"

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
    // On a narrow window the filters wrap onto a second line; each caption stays with its field and
    // Search and Print stay together at the right.
    auto* layout = new FlowLayout(this, 8);
    from_ = AddDate(MessageText(text::kFrom));
    to_ = AddDate(MessageText(text::kTo));
    vehicle_ = AddBox(MessageText(text::kVehicle), model.shown.vehicle);
    driver_ = AddBox(MessageText(text::kDriver), model.shown.driver);
    device_ = AddBox(MessageText(text::kDevice), model.shown.device);
    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    search_ = new QPushButton(MessageText(kSearchMessage), actions);
    search_->setObjectName(QStringLiteral("searchButton"));
    search_->setDefault(true);
    print_ = new QPushButton(MessageText(kPrintMessage), actions);
    print_->setObjectName(QStringLiteral("printButton"));
    actionRow->addWidget(search_);
    actionRow->addWidget(print_);
    layout->addWidget(actions);
    connect(search_, &QPushButton::clicked, this, [this] {
        StoreIntoModel();
        emit searchRequested();
    });
    connect(print_, &QPushButton::clicked, this, &FilterBar::printRequested);
    ShowModel();
}

QWidget* FilterBar::AddField(const QString& caption, QWidget* field) {
    auto* pair = new QWidget(this);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new QLabel(caption, pair);
    field->setParent(pair);
    field->setAccessibleName(caption);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field);
    layout()->addWidget(pair);
    return pair;
}

QDateEdit* FilterBar::AddDate(const QString& caption) {
    auto* edit = new DateField(this);
    edit->setMinimumWidth(130);
    AddField(caption, edit);
    return edit;
}

QComboBox* FilterBar::AddBox(const QString& caption, bool shown) {
    auto* box = new TypedChoiceBox(this);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(150);
    box->lineEdit()->setAccessibleName(caption);
    // An empty box filters nothing, as "All" does: say so rather than show a blank.
    box->lineEdit()->setPlaceholderText(MessageText(kAllMessage));
    // A hidden box stays in the page with its empty text, so it filters nothing.
    AddField(caption, box)->setVisible(shown);
    return box;
}

QComboBox* FilterBar::AddChoice(const QString& caption, const QStringList& entries) {
    auto* box = new QComboBox(this);
    box->addItems(entries);
    QWidget* actions = search_->parentWidget();
    layout()->removeWidget(actions);
    AddField(caption, box);
    layout()->addWidget(actions);
    setTabOrder(device_, box);
    setTabOrder(box, search_);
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
