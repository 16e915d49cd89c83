#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/device/SectorReader.h"
#include "core/session/DownloadSession.h"
#include "viewmodels/app/TextTable.h"
#include "viewmodels/download/RunProgress.h"
#include "viewmodels/download/TripListRow.h"

namespace odrik::vm {

// Runs a task later on the interface thread, in the order given. The window posts to its event
// loop (a task for a window that is gone is dropped); tests keep a queue of their own.
using PostToInterface = std::function<void(std::function<void()> task)>;

// What the model tells its view, always on the interface thread.
class DownloadDialogListener {
public:
    virtual ~DownloadDialogListener() = default;
    // Buttons, progress, status line or notice changed.
    virtual void OnDialogChanged() {}
    // The rows were added to or rebuilt.
    virtual void OnRowsChanged() {}
    // A run brought trips: the view shows the identification over Records() and then calls
    // FinishIdentification().
    virtual void OnIdentify() {}
};

// The download dialog without widgets: the session behind it, the trip list with its check marks,
// the progress line and what the dialog says about how a run ended. Every call is made on the
// interface thread; the session's workers reach the model through PostToInterface only.
class DownloadDialogModel final : private DownloadObserver, public TableEditor {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `serviceMode` is Debug != 0: the import, Clear and the status line, and the raw trip file of
    // a download. `onSaved` runs after every save (the pages' filters are refreshed).
    DownloadDialogModel(DownloadServices services, bool serviceMode, PostToInterface post,
                        DownloadDialogListener& listener, std::function<void()> onSaved = {},
                        Clock clock = std::chrono::steady_clock::now);
    ~DownloadDialogModel() override;

    bool ServiceMode() const { return serviceMode_; }
    SessionState State() const { return state_; }
    // Download, Delete, Save and Exit act only while idle.
    bool ActionsEnabled() const { return state_ == SessionState::Idle; }
    // A run or a save can be cancelled while it goes on.
    bool CanCancel() const;

    int ProgressPosition() const { return progressPosition_; }
    int ProgressRange() const { return progressRange_; }
    // Sectors read and the time left at the rate measured so far; trips saved; empty when idle.
    std::string ProgressText() const;
    // "Trip Num=%d,Read Trip=%d,Deal Trip=%d" (service mode).
    const std::string& StatusLine() const { return statusLine_; }
    // How the last run or save ended when that is worth telling: cancelled, or incomplete.
    const std::string& Notice() const { return notice_; }

    // The trip list: message 225's headings, one row per record not removed, each with a check
    // box (Delete removes the ticked rows).
    const TextTable& Table() const { return table_; }
    size_t RowCount() const { return table_.rows.size(); }
    const std::string& Cell(size_t row, size_t column) const { return table_.rows[row][column]; }
    bool IsChecked(size_t row) const { return table_.checked[row]; }
    void SetChecked(size_t row, bool checked) override;
    // The trip list's cells are not edited in place.
    void SetCell(size_t, size_t, const std::string&) override {}

    // Asks the user for the raw trip file of a download; nothing when cancelled.
    using RawFileAsker = std::function<std::optional<std::string>()>;
    // Download: the checks before the run (connected, user mode, the summary, a used sector) wait
    // for the device's replies on a worker of their own and report their failures; then, on the
    // interface thread, service mode asks `askRawFile` for the trip file to write (nothing: no
    // run), and the run starts. False when the dialog is busy. `link` must outlive the model.
    bool Download(DeviceLink& link, RawFileAsker askRawFile = {});
    bool ImportFile(const std::string& path);
    // Removes the checked rows from the list; Save deletes the stored ones among them.
    bool DeleteChecked();
    bool Save();
    bool Clear();
    // True when the dialog may close (message 197 asked when trips are unsaved).
    bool Exit();
    // Ends the reading of a run (the blocks read are still decoded) or a save (after the trip
    // being stored).
    void Cancel();

    // The identification step of a run with trips: the records to name, then the end of it.
    std::vector<TripRecord>& Records() { return session_.Records(); }
    void FinishIdentification();

    // What the trips a save stored tell (new trouble codes, maintenance made due): one line each,
    // asked on the interface thread after every save and added to the notice.
    using SavedTripsTeller = std::function<std::vector<std::string>(const std::vector<int32_t>& storedTripIds)>;
    void SetSavedTripsTeller(SavedTripsTeller teller) { tellSaved_ = std::move(teller); }

    // The raw trip file for the name the user chose: ".dat" is added unless it ends so already.
    static std::string RawFilePathFor(const std::string& chosen);

private:
    // DownloadObserver, on any thread: each call posts its news.
    void OnStateChanged(SessionState state) override;
    void OnProgress(int position, int range) override;
    void OnRowsAdded(const std::vector<TripListEntry>& entries) override;
    void OnRowsReset(const std::vector<TripListEntry>& entries) override;
    void OnStatusChanged(const std::string& statusLine) override;

    void StartDownload(DeviceLink& link, std::optional<int> sectorCount, const std::string& deviceNo,
                       const RawFileAsker& askRawFile);
    void StateArrived(SessionState state);
    void AddRows(const std::vector<TripListRow>& rows);
    void BeginTracking(RunKind kind);
    // What a run or save that did not start leaves: the session's state, nothing tracked.
    bool Started(bool started);
    std::string EndNotice() const;

    DownloadServices services_;
    const bool serviceMode_;
    PostToInterface post_;
    DownloadDialogListener& listener_;
    std::function<void()> onSaved_;
    SavedTripsTeller tellSaved_;
    Clock clock_;

    SessionState state_ = SessionState::Idle;
    int progressPosition_ = 0;
    int progressRange_ = 0;
    std::string statusLine_;
    std::string notice_;
    TextTable table_;
    std::vector<size_t> rowRecords_;  // the record of each row

    RunProgress progress_;
    std::optional<SectorReadResult> lastRead_;  // of the last download, once its reading ended
    bool cancelled_ = false;

    bool checking_ = false;  // the checks before a download are going on

    // Declared last: the workers stop before anything above goes.
    DownloadSession session_;
    std::jthread checks_;
};

}  // namespace odrik::vm
