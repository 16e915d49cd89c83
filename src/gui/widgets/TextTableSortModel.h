#pragma once
#include <QSortFilterProxyModel>

namespace odrik::gui {

class TextTableModel;

// A list in the order the user chose with a header click: numbers, durations and dates by their
// values (as the view model reads them), texts alphabetically. Before any click, and after the
// third click on a heading, the rows stand in the view model's own order.
class TextTableSortModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    TextTableSortModel(TextTableModel* source, QObject* parent);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TextTableModel* source_;
};

}  // namespace odrik::gui
