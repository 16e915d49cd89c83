/*
 * Converts message-table texts to QStrings, and strips a caption's last colon when nothing but
 * blanks or marks follow it.
 */
#include "gui/widgets/QtText.h"

#include "core/app/Messages.h"

namespace odrik::gui {

QString MessageText(int id) { return ToQt(Msg(id)); }

QString WithoutColon(const QString& caption) {
    const qsizetype colon = caption.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return caption;
    for (qsizetype i = colon + 1; i < caption.size(); ++i) {
        if (caption[i].isLetterOrNumber()) return caption;  // a colon inside the text
    }
    // For "Used :]" the colon is at 5, so "Used" and "]" give "Used]".
    return (caption.left(colon).trimmed() + caption.mid(colon + 1)).trimmed();
}

}  // namespace odrik::gui
