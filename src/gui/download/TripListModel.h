#pragma once
#include <QAbstractTableModel>

namespace odrik::vm {
class DownloadDialogModel;
}

namespace odrik::gui {

// The download dialog's trip list as an item model: the view model's texts, and a check box in
// the first column of every row.
class TripListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TripListModel(vm::DownloadDialogModel& model, QObject* parent);

    // The rows were added to or rebuilt.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    vm::DownloadDialogModel& model_;
    QStringList headings_;
};

}  // namespace odrik::gui
