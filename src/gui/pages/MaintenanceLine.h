#pragma once
#include <QPushButton>

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

// The Home page's line of maintenance due ("Family car: Oil change due in 320 km; ..."), a button
// that opens the maintenance dialog. Its text is its accessible name.
class MaintenanceLine final : public QPushButton {
    Q_OBJECT
public:
    explicit MaintenanceLine(ProgramContext& program, QWidget* parent = nullptr);

    // Reads what is due today again.
    void Refresh();
    // Opens the maintenance dialog; the line is read again when it closes.
    void OpenDialog();

signals:
    // The dialog was open: the pages may show other figures.
    void dialogClosed();

private:
    ProgramContext& program_;
};

}  // namespace odrik::gui
