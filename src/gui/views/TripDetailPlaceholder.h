#pragma once
#include <QWidget>

class QLabel;

namespace odrik::gui {

// Where the trip detail views open over the Trip Log page: for now the trip's identity and a way
// back to the list.
class TripDetailPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit TripDetailPlaceholder(QWidget* parent = nullptr);
    void ShowTrip(const QString& description);

signals:
    void back();

private:
    QLabel* description_;
};

}  // namespace odrik::gui
