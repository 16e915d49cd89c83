#include "gui/app/COdrikApp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstring>
#include <string>

#include "core/app/HomeFolder.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/session/ProgramContext.h"
#include "core/app/SingleInstance.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/GuiReporter.h"
#include "gui/app/ProgramStyle.h"

namespace odrik::gui {

namespace {

std::string HomeOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) return argv[i + 1];
    }
    return {};
}

}  // namespace

int COdrikApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    // Desktops match the window to its desktop entry (icon, name) by this ID, on Wayland only by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.odrik.Odrik"));
    ApplyProgramStyle();
    GuiReporter reporter;

    std::string error;
    const auto home = ResolveHomeFolder(HomeOption(argc, argv), error);
    if (!home) {
        reporter.ShowMessage(error);
        return 1;
    }
    if (!LoadLanguageResources(*home, GetLanguageId(home->ConfigPath()), reporter)) return 1;
    SingleInstanceLock instanceLock;
    if (instanceLock.EnsureSingleInstance()) {
        reporter.ShowMessage(Msg(205));
        return 1;
    }

    ProgramContext context(*home, reporter);
    context.Start();
    COdrikDlg window(context);
    reporter.SetOwner(&window);
    window.StartPresenceMonitor();
    window.exec();
    return 0;
}

}  // namespace odrik::gui
