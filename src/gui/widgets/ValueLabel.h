#pragma once
#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace odrik::gui {

// A label that shows a value (a serial number, a version, "12/3863") is named for assistive
// technology by what it shows, so a screen reader reads the value; its caption, where it has one,
// is its buddy, which assistive technology sees as the labelled-by relation. Never give such a label
// its caption as its accessible name: the reader would say "Serial No" and never the number.

// A row of `rows`: the caption's label, and the value's selectable label showing `initial`.
QLabel* AddValueRow(QFormLayout* rows, const QString& caption, const QString& initial, QWidget* parent);

}  // namespace odrik::gui
