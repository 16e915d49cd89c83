#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/reports/ReportOutput.h"
#include "viewmodels/reports/ReportSheets.h"

class QDialog;
class QFileDialog;
class QWidget;

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

// Runs a page's or view's report: Print shows a print preview of the sheet (from which it can also
// be saved); Save asks for a file (.xlsx, .pdf or .csv), with a question before an existing file is
// replaced, and writes it. A report that cannot be made is reported; the program carries on.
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

signals:
    // The preview is open (tests and screenshots reach it through this).
    void previewOpened(QDialog* preview);

private:
    std::optional<ReportSheet> Compose(const vm::Report& report);
    bool SaveSheet(const ReportSheet& sheet, const QString& defaultName, QWidget* parent);

    ProgramContext& program_;
    QWidget* window_;
};

}  // namespace odrik::gui
