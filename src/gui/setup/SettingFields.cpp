/*
 * Small widget builders shared by the setting dialogs. Each widget is named by its caption, so
 * tests and screen readers can find it, and SettingButtons wires the OK, Default and Cancel row to
 * the dialog's own callbacks.
 */
#include "gui/setup/SettingFields.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "gui/setup/DeviceDialog.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kDefaultMessage = 250;

}  // namespace

QLineEdit* NumberField(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setObjectName(name);
    field->setMinimumWidth(110);
    // Numbers are right-aligned in their fields.
    field->setAlignment(Qt::AlignRight);
    return field;
}

QPushButton* SettingButton(int message, QBoxLayout* row, QWidget* parent) {
    auto* button = new QPushButton(MessageText(message), parent);
    button->setObjectName(button->text());
    // With autoDefault off, only a button made default explicitly answers Enter.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// OK, Default and Cancel of a setting dialog; Default puts the defaults in, then acts as OK.
QPushButton* SettingButtons(QDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok,
                            const std::function<void()>& putDefaults) {
    QBoxLayout* row = ButtonRow();
    QPushButton* okButton = SettingButton(kOkMessage, row, dialog);
    okButton->setDefault(true);
    QPushButton* defaults = SettingButton(kDefaultMessage, row, dialog);
    QPushButton* cancel = SettingButton(kCancelMessage, row, dialog);
    layout->addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    // Default first writes the defaults into the fields, then runs the same ok as OK, so defaults
    // are checked and stored the way typed values are; when ok keeps the dialog open, the defaults
    // stay in the fields.
    QObject::connect(defaults, &QPushButton::clicked, dialog, [ok, putDefaults] {
        putDefaults();
        ok();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The Default button is returned so the caller can keep it.
    return defaults;
}

}  // namespace odrik::gui
