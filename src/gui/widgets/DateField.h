#pragma once
#include <QDateEdit>

namespace odrik::gui {

// A date picker ("yyyy-MM-dd", with its calendar) that takes a date typed over its whole text as
// typed: with everything selected, QDateEdit would put the first digits into no section and keep
// the year it had. Here typing starts again in the year, and a "-" typed after a section that moved
// on by itself when it was full is not taken as a second move.
class DateField final : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool sectionFilled_ = false;  // the last digit completed a section, and the field moved on
};

}  // namespace odrik::gui
