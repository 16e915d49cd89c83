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
// A caption without its closing colon, as the name of the field it labels ("Used:" names "Used");
// the colon may have a blank before it (French) or a mark after it (the pseudo-language's bracket).
QString WithoutColon(const QString& caption);

}  // namespace odrik::gui
