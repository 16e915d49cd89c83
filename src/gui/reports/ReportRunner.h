#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/reports/ReportOutput.h"
#include "core/reports/SheetPages.h"
#include "viewmodels/reports/ReportSheets.h"

class QDialog;
class QProgressDialog;
class QFileDialog;
class QWidget;

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

// Runs a page's or view's report: Print lays the sheet's pages out on a worker (a long list takes
// a while: the window keeps answering, a progress dialog offers Cancel), then shows a print
// preview of them (from which it can also be saved); Save asks for a file (.xlsx, .pdf or .csv), with a question before
// an existing file is replaced, and writes it. A report that cannot be made is reported; the program carries on.
class ReportRunner final : public QObject {
    Q_OBJECT
public:
    ReportRunner(ProgramContext& program, QWidget* window);

    // False when no preview was shown (the template could not be read, reported).
    bool Print(const vm::Report& report);
    // False when nothing was written: cancelled, or a failure (reported).
    bool Save(const vm::Report& report, const QString& defaultName);

    // The file the user chose and the question before replacing one, as a test answers them; the
    // dialogs otherwise.
    std::function<std::optional<QString>(QFileDialog&)> chooseFile;
    std::function<bool(const QString& question)> confirmReplace;

    // True while a report's pages are laid out on the worker.
    bool LayingOut() const { return layingOut_; }
    // Runs on the layout worker before it starts (a test holds the worker there).
    std::function<void()> beforeLayout;

signals:
    // The preview is open (tests and screenshots reach it through this).
    void previewOpened(QDialog* preview);
    // The pages are being laid out on the worker, with this progress dialog shown.
    void layoutStarted(QProgressDialog* progress);

private:
    std::optional<ReportSheet> Compose(const vm::Report& report);
    // The sheet's pages laid out on a worker while the window goes on (a progress dialog with
    // Cancel beside it); nothing when cancelled.
    std::optional<LaidOutPages> LayOut(const ReportSheet& sheet);
    bool SaveSheet(const ReportSheet& sheet, const QString& defaultName, QWidget* parent);

    ProgramContext& program_;
    QWidget* window_;
    bool layingOut_ = false;
};

}  // namespace odrik::gui
