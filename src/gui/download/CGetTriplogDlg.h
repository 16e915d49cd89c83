#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "viewmodels/app/FilterBar.h"
#include "viewmodels/download/DownloadDialogModel.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace odrik {
class DeviceLink;
class ProgramContext;
}  // namespace odrik

namespace odrik::gui {

class TextTableView;

// The download dialog ("Download..."): brings the logger's trips, or a trip file's in service mode,
// into the trip database. The widgets only show DownloadDialogModel and forward the user's actions;
// the session's workers reach the dialog as queued calls, so the window never waits for them.
class CGetTriplogDlg : public QDialog, private vm::DownloadDialogListener {
    Q_OBJECT
public:
    // Asks the user for a file; nothing when cancelled.
    using FileAsker = std::function<std::optional<QString>()>;

    // `refreshPageFilters` runs when vehicles or drivers were added and after every save.
    CGetTriplogDlg(ProgramContext& context, DeviceLink& link, std::function<void()> refreshPageFilters,
                   QWidget* parent = nullptr);
    ~CGetTriplogDlg() override;

    // The file dialogs of service mode, replaceable (tests).
    void SetRawFileAsker(FileAsker asker) { askRawFile_ = std::move(asker); }
    void SetImportFileAsker(FileAsker asker) { askImportFile_ = std::move(asker); }

    vm::DownloadDialogModel& model() { return *model_; }

    // Exit's route; also Escape and the window's close button. Refused while a run or a save goes on.
    void reject() override;

signals:
    // A save stored trips: from the first one's start date to the last one's.
    void tripsSaved(vm::DateRange period);

private:
    void OnDialogChanged() override;
    void OnRowsChanged() override;
    void OnIdentify() override;

    void BuildControls();
    void DownloadClicked();
    void ImportClicked();
    void DeleteClicked();
    void CancelClicked();

    ProgramContext& context_;
    DeviceLink& link_;
    std::function<void()> refreshPageFilters_;
    FileAsker askRawFile_;
    FileAsker askImportFile_;

    QPushButton* downloadButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QToolButton* importButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    TextTableView* tripList_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QLabel* notice_ = nullptr;

    // Last: its workers stop before the widgets they post to go.
    std::unique_ptr<vm::DownloadDialogModel> model_;
};

}  // namespace odrik::gui
