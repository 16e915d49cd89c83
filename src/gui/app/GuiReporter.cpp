#include "gui/app/GuiReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace odrik::gui {

namespace {

template <typename Work>
void OnInterfaceThread(Work work) {
    if (QThread::currentThread() == qApp->thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
    }
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void GuiReporter::ShowMessage(std::string_view text, std::string_view caption) {
    const QString message = FromUtf8(text);
    const QString title = caption.empty() ? QStringLiteral("ODRIK") : FromUtf8(caption);
    OnInterfaceThread([&] { QMessageBox::warning(owner_, title, message, QMessageBox::Ok); });
}

bool GuiReporter::Confirm(std::string_view text) {
    const QString message = FromUtf8(text);
    bool accepted = false;
    OnInterfaceThread([&] {
        accepted = QMessageBox::question(owner_, QStringLiteral("ODRIK"), message, QMessageBox::Ok | QMessageBox::Cancel) ==
                   QMessageBox::Ok;
    });
    return accepted;
}

}  // namespace odrik::gui
