/*
 * Handles typed keys before QDateEdit sees them. A "-" right after a digit made the field move on
 * is swallowed, and a digit typed over a fully selected text is sent into the year section.
 */
#include "gui/widgets/DateField.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace odrik::gui {

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.front().isDigit();
    if (typed == QStringLiteral("-") && sectionFilled_) {
        // The section just filled moved on by itself: the separator is already passed.
        sectionFilled_ = false;
        event->accept();
        return;
    }
    if (digit && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    // Only a digit that moved the field to another section sets the flag; any other key clears it.
    sectionFilled_ = digit && currentSection() != before;
}

}  // namespace odrik::gui
