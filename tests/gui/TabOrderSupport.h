#pragma once
#include <QStringList>

class QWidget;

namespace odrik::test {

// The accessible names of the controls Tab reaches, in its order, from the dialog's first one. A
// hidden dialog is shown for the walk and hidden again.
QStringList TabOrder(QWidget& dialog);

}  // namespace odrik::test
