#include "gui/app/GuiReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace odrik::gui {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool OnInterfaceThread() { return QThread::currentThread() == qApp->thread(); }

const QString kTitle = QStringLiteral("ODRIK");

}  // namespace

void GuiReporter::Show(const QString& title, const QString& message) {
    if (OnInterfaceThread()) {
        QMessageBox::warning(owner_, title, message, QMessageBox::Ok);
        return;
    }
    // Copies of the texts travel with the call; a call still queued when the reporter goes is dropped.
    QMetaObject::invokeMethod(
        this, [this, title, message] { QMessageBox::warning(owner_, title, message, QMessageBox::Ok); },
        Qt::QueuedConnection);
}

void GuiReporter::ShowMessage(std::string_view text, std::string_view caption) {
    Show(caption.empty() ? kTitle : FromUtf8(caption), FromUtf8(text));
}

bool GuiReporter::Confirm(std::string_view text) {
    if (!OnInterfaceThread()) {
        Show(kTitle, FromUtf8(text));
        return false;
    }
    // Cancel is the default: a question comes before something that cannot be undone.
    return QMessageBox::question(owner_, kTitle, FromUtf8(text), QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace odrik::gui
