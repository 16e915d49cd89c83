// Builds the user manual: Markdown in, a paginated PDF out, with the pictures it names.
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

#include "ManualDocument.h"

int main(int argc, char** argv) {
    // Fonts and pictures need a platform, not a screen: the build machine may have none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: odrik-manual-build MANUAL.md OUTPUT.pdf\n";
        return 2;
    }
    QString error;
    auto document = odrik::manual::LoadManual(QString::fromLocal8Bit(argv[1]), error);
    if (!document) {
        err << error << "\n";
        return 1;
    }
    for (const QString& missing : odrik::manual::MissingPictures(*document)) {
        err << "odrik-manual-build: warning: picture " << missing << " not found; the manual leaves it out\n";
    }
    if (!odrik::manual::WritePdf(*document, QString::fromLocal8Bit(argv[2]), error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
