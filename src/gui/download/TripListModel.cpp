/*
 * Adapts DownloadDialogModel's rows to Qt's item model. Headings are copied once, at construction.
 * Row counts, cell texts and check states are read live from the view model on every call. Only
 * the trip number column has a check box, and toggling it writes straight into the view model.
 * Nothing is cached per row, so Refresh only brackets a reset, which makes views re-read
 * everything.
 */
#include "gui/download/TripListModel.h"

#include "viewmodels/download/DownloadDialogModel.h"

namespace odrik::gui {

TripListModel::TripListModel(vm::DownloadDialogModel& model, QObject* parent) : QAbstractTableModel(parent), model_(model) {
    for (const std::string& heading : model_.Headings()) headings_ << QString::fromStdString(heading);
}

void TripListModel::Refresh() {
    beginResetModel();
    endResetModel();
}

int TripListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(model_.RowCount());
}

int TripListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kTripListColumnCount);
}

QVariant TripListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::DisplayRole) return QString::fromStdString(model_.Cell(row, static_cast<size_t>(index.column())));
    // The check state is given only in the trip number column. Every other role gives an empty
    // variant.
    if (role == Qt::CheckStateRole && index.column() == kTripNumberColumn) {
        return model_.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool TripListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Returns false for any other role or column, so the view does not treat the edit as done.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kTripNumberColumn) return false;
    model_.SetChecked(static_cast<size_t>(index.row()), value.value<Qt::CheckState>() == Qt::Checked);
    // Only this one cell is reported, and only for its check state.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TripListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kTripNumberColumn) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TripListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // A column past the list of headings gets no text. Row headers count from 1, so row 0 shows 1.
    if (orientation == Qt::Horizontal) return section < headings_.size() ? headings_[section] : QVariant();
    return section + 1;
}

}  // namespace odrik::gui
