/*
 * Runs a report's Print and Save from the window. Print composes the sheet from the report's kind
 * and cells and the template folder. It lays the pages out on a worker thread while a nested event
 * loop keeps the window answering and a non-modal progress dialog offers Cancel. It then opens a
 * print preview that paints those pages and has a Save action added to its toolbar. Save and that
 * action both go through SaveSheet, which asks for a file, adds an extension and asks before
 * replacing. It then writes PDF by painting and the other formats through WriteReport.
 * `chooseFile`, `confirmReplace` and `beforeLayout` let a test stand in for the dialogs and hold
 * the worker.
 */
#include "gui/reports/ReportRunner.h"

#include <QAction>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <stop_token>
#include <thread>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/reports/SheetPainter.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kMsgReplaceFile = 1605;
constexpr int kMsgReportNotWritten = 1603;
constexpr int kMsgLayingOutPages = 2206;

// The file types as the file dialog names them (its filter texts, compared to find the chosen one).
QString XlsxFilter() { return MessageText(text::kXlsxFilter); }
QString PdfFilter() { return MessageText(text::kPdfFilter); }
QString CsvFilter() { return MessageText(text::kCsvFilter); }

// The chosen name with the extension of the chosen type when it has none of the three.
QString WithExtension(QString path, const QString& filter) {
    // A name that already carries a known type is kept as it is, and the format then follows the
    // name, not the filter: "trips.csv" with the PDF filter stays "trips.csv", while "trips" with
    // the PDF filter becomes "trips.pdf". Any filter that is neither PDF nor CSV gives ".xlsx".
    if (FormatOfFileName(FromQt(path))) return path;
    if (filter == PdfFilter()) return path + QStringLiteral(".pdf");
    if (filter == CsvFilter()) return path + QStringLiteral(".csv");
    return path + QStringLiteral(".xlsx");
}

}  // namespace

ReportRunner::ReportRunner(ProgramContext& program, QWidget* window)
    : QObject(window), program_(program), window_(window) {}

std::optional<ReportSheet> ReportRunner::Compose(const vm::Report& report) {
    // The sheet comes back empty when ComposeReport gives none; only a composed sheet is passed to
    // ReportSheetNote.
    auto sheet = ComposeReport(program_.home().ReportTemplateDir(), report.kind, report.cells, program_.reporter());
    if (sheet) ReportSheetNote(*sheet, program_.reporter());
    return sheet;
}

std::optional<LaidOutPages> ReportRunner::LayOut(const ReportSheet& sheet) {
    // Set before the nested loop runs, so that a Print reaching this object from that loop returns
    // false at once instead of starting a second layout.
    layingOut_ = true;
    // A range of 0 to 0 shows a busy indicator until the first progress call sets the real
    // maximum.
    QProgressDialog progress(MessageText(kMsgLayingOutPages), MessageText(kCancelMessage), 0, 0, window_);
    progress.setObjectName(QStringLiteral("layoutProgress"));
    progress.setWindowTitle(ToQt(sheet.title));
    progress.setWindowModality(Qt::NonModal);  // the window goes on meanwhile
    // A layout that ends within 300 ms never shows the dialog.
    progress.setMinimumDuration(300);
    // With auto reset and auto close off, reaching the maximum neither resets nor hides the
    // dialog; it lasts until this function returns.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    std::stop_source cancel;
    // Cancel arrives on the window's thread and only sets a stop flag; the worker reads it in its
    // progress callback.
    connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel.request_stop(); });
    QEventLoop loop;
    std::optional<LaidOutPages> laidOut;
    {
        // The worker ends before the dialog and the loop go (it is joined first); the calls it posted
        // to them and that are still waiting go with them.
        std::jthread worker([&] {
            if (beforeLayout) beforeLayout();
            // The progress callback runs on the worker, so it never touches the dialog itself; it
            // queues the update to the dialog's thread. Its false answer after Cancel is what
            // stops LayOutAllPages.
            laidOut = LayOutAllPages(sheet, [&](size_t done, size_t total) {
                QMetaObject::invokeMethod(
                    &progress,
                    [&progress, done, total] {
                        progress.setMaximum(static_cast<int>(total));
                        progress.setValue(static_cast<int>(done));
                    },
                    Qt::QueuedConnection);
                return !cancel.stop_requested();
            });
            // Queued, so a worker that ends before `loop.exec()` has started still ends the loop:
            // the quit waits in the queue until the loop runs.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // Emitted after the worker has started and before the loop runs, so a receiver can reach
        // the dialog while the layout is under way.
        emit layoutStarted(&progress);
        loop.exec();
    }
    layingOut_ = false;
    // A Cancel that lands after the last page still discards the pages: a stop requested at any
    // point gives nothing.
    return cancel.stop_requested() ? std::nullopt : std::move(laidOut);
}

bool ReportRunner::Print(const vm::Report& report) {
    if (layingOut_) return false;  // one report at a time; the window keeps answering meanwhile
    const auto sheet = Compose(report);
    if (!sheet) return false;
    // Nothing is shown when Cancel was pressed during the layout.
    const std::optional<LaidOutPages> laidOut = LayOut(*sheet);
    if (!laidOut) return false;
    // The preview's printer is the one it paints on; PaintPages sets its paper and orientation
    // from the sheet.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQt(sheet->title));
    QPrintPreviewDialog preview(&printer, window_);
    preview.setObjectName(QStringLiteral("reportPreview"));
    preview.setWindowTitle(ToQt(sheet->title));
    preview.resize(1000, 760);
    // The preview asks for its pages again whenever it repaints; each time the pages already laid
    // out are painted, with no new layout. They live on this function's stack, which lasts while
    // the preview's exec runs.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&sheet, &laidOut](QPrinter* target) { PaintPages(*target, *sheet, *laidOut); });
    // The file behind the preview: saved from its toolbar as a workbook, a PDF or a CSV table.
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        // Parented to the preview, so the action goes when the preview does.
        auto* save = new QAction(MessageText(kSaveFileMessage), &preview);
        save->setObjectName(QStringLiteral("saveReport"));
        save->setShortcut(QKeySequence::Save);
        toolbar->addSeparator();
        toolbar->addAction(save);
        // A text-only button reachable by Tab, named for screen readers by the action's caption.
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(save))) {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setFocusPolicy(Qt::TabFocus);
            button->setAccessibleName(save->text());
        }
        // Saving from the preview writes the sheet already composed, offers the sheet's title as
        // the name, and parents the file dialog to the preview.
        connect(save, &QAction::triggered, &preview,
                [this, &sheet, &preview] { SaveSheet(*sheet, ToQt(sheet->title), &preview); });
    }
    emit previewOpened(&preview);
    // True once the preview has closed, whether or not anything was printed or saved.
    preview.exec();
    return true;
}

bool ReportRunner::Save(const vm::Report& report, const QString& defaultName) {
    const auto sheet = Compose(report);
    // Nothing is asked when the report cannot be composed.
    return sheet && SaveSheet(*sheet, defaultName, window_);
}

bool ReportRunner::SaveSheet(const ReportSheet& sheet, const QString& defaultName, QWidget* parent) {
    // The offered name ends in ".xlsx", matching the first filter, which is the one selected at
    // first.
    QFileDialog dialog(parent, MessageText(text::kSaveToTitle), defaultName + QStringLiteral(".xlsx"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({XlsxFilter(), PdfFilter(), CsvFilter()});
    // The question before replacing a file is the program's own, so that it reads the same everywhere.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    std::optional<QString> chosen;
    // A test's answer stands in for the dialog; an empty optional or an empty name counts as
    // Cancel.
    if (chooseFile) {
        chosen = chooseFile(dialog);
    } else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front();
    }
    if (!chosen || chosen->isEmpty()) return false;  // Cancel writes nothing
    // The filter is read from the dialog even when `chooseFile` answered, so it is whichever
    // filter the dialog has selected.
    const QString path = WithExtension(*chosen, dialog.selectedNameFilter());
    // Checked on the name with its extension: for "trips" with the workbook filter, the question
    // is about "trips.xlsx".
    if (QFileInfo::exists(path)) {
        const QString question = ToQt(MsgWith(kMsgReplaceFile, {FromQt(path)}));
        const bool replace = confirmReplace
                                 ? confirmReplace(question)
                                 : QMessageBox::question(parent, dialog.windowTitle(), question) == QMessageBox::Yes;
        if (!replace) return false;
    }
    // The format is read from the final name; a name it cannot place is written as a workbook.
    const ReportFormat format = FormatOfFileName(FromQt(path)).value_or(ReportFormat::Xlsx);
    // Every format but PDF goes to WriteReport with the reporter; PDF is painted, and its failure
    // is reported here with the error text.
    if (format != ReportFormat::Pdf) return WriteReport(sheet, format, FromQt(path), program_.reporter());
    QString error;
    if (WriteSheetPdf(sheet, path, error)) return true;
    program_.reporter().ShowMessage(MsgWith(kMsgReportNotWritten, {FromQt(path), FromQt(error)}));
    return false;
}

}  // namespace odrik::gui
