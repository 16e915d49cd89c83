#pragma once
#include <QStringList>

class QWidget;

namespace odrik::test {

// The accessible names of the controls Tab reaches, in its order, from the dialog's first one. A
// hidden dialog is shown for the walk and hidden again.
QStringList TabOrder(QWidget& dialog);

// What assistive technology reads for the widget: its accessible name, and the names of the widgets
// that label it (the labelled-by relation).
QString AccessibleName(QWidget* widget);
QStringList LabelledBy(QWidget* widget);

}  // namespace odrik::test
