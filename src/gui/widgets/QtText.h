#pragma once
#include <QString>
#include <string>

namespace odrik::gui {

// The view models' texts are UTF-8; the widgets' are QStrings.
inline QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toStdString(); }
// A message of the program's table.
QString MessageText(int id);

}  // namespace odrik::gui
