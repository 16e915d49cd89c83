#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace odrik::gui {

// The parts the settings dialogs share: a number field named by its caption, a button of a button
// row, and OK, Default and Cancel.
QLineEdit* NumberField(const QString& name, QWidget* parent);
QPushButton* SettingButton(int message, QBoxLayout* row, QWidget* parent);
// OK, Default and Cancel of a setting dialog; Default puts the defaults in, then acts as OK. Gives
// the Default button.
QPushButton* SettingButtons(QDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok,
                            const std::function<void()>& putDefaults);

}  // namespace odrik::gui
