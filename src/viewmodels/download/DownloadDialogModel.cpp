/*
 * Bridges a DownloadSession to a dialog without widgets. Download, ImportFile, DeleteChecked, Save
 * and Clear are accepted only while state_ is Idle. The session's observer callbacks may come from
 * any thread and only post closures through post_; those closures update the mirrored state,
 * progress, status line and rows, then tell the listener. BeginTracking sets state_ ahead of the
 * session's own news so buttons change at once, and StateArrived drops stale news, stops tracking
 * and builds the end notice. A download first runs the device checks on checks_, then continues in
 * StartDownload on the interface thread.
 */
#include "viewmodels/download/DownloadDialogModel.h"

#include <algorithm>
#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/device/DeviceMessages.h"
#include "core/session/DeviceDownload.h"

namespace odrik::vm {
namespace {

// Passes both numbers as texts to MsgWith; the second defaults to 0 for messages that take one
// number.
std::string Formatted(int id, int first, int second = 0) {
    return MsgWith(id, {std::to_string(first), std::to_string(second)});
}

constexpr int kMsgUnnamedTrips = 2407;

// A name of only spaces, or no name at all, counts as missing.
bool Unnamed(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

// New trips (not stored before) that a save would store without a vehicle or a driver.
int UnnamedNewTrips(const std::vector<TripRecord>& trips) {
    return static_cast<int>(std::count_if(trips.begin(), trips.end(), [](const TripRecord& trip) {
        // ID <= 0 marks a record not stored yet, and removed records will not be saved, so neither
        // kind counts.
        return trip.ID <= 0 && !trip.removed && (Unnamed(trip.Vehicle) || Unnamed(trip.Driver));
    }));
}

}  // namespace

DownloadDialogModel::DownloadDialogModel(DownloadServices services, bool serviceMode, PostToInterface post,
                                         DownloadDialogListener& listener, std::function<void()> onSaved, Clock clock)
    : services_(services),
      serviceMode_(serviceMode),
      post_(std::move(post)),
      listener_(listener),
      onSaved_(std::move(onSaved)),
      clock_(std::move(clock)),
      session_(services, this) {
    // Starts from the session's current status line instead of waiting for its first change.
    statusLine_ = session_.StatusLine();
    const std::vector<std::string> headings = TripListHeadings();
    // The loop is bounded by kTripListColumnCount, so the headings must supply at least that many
    // entries.
    for (size_t column = 0; column < kTripListColumnCount; ++column) {
        table_.columns.push_back({headings[column], kTripListColumnWidths[column]});
    }
    // With checkable set, AddRow pushes an unticked box for each row, keeping checked as long as
    // rows.
    table_.checkable = true;
}

DownloadDialogModel::~DownloadDialogModel() = default;

bool DownloadDialogModel::CanCancel() const {
    // The checks before a download end by themselves within their reply windows.
    return !checking_ && (state_ == SessionState::Running || state_ == SessionState::Saving);
}

std::string DownloadDialogModel::ProgressText() const {
    // While the checks run there is no sector count yet, so a fixed asking text is shown.
    if (checking_) return Msg(text::kAskingTheLogger);
    return progress_.Text(session_.SectorCount(), session_.BlocksRead(), progressPosition_, progressRange_, clock_());
}

void DownloadDialogModel::SetChecked(size_t row, bool checked) {
    // Rows outside the table are ignored.
    if (row < table_.checked.size()) table_.checked[row] = checked;
}

bool DownloadDialogModel::Download(DeviceLink& link, RawFileAsker askRawFile) {
    // Refused unless idle; BeginTracking then sets state_ to Running, so a second click is refused
    // as well.
    if (!ActionsEnabled()) return false;
    BeginTracking(RunKind::Download);
    // checking_ keeps CanCancel false and ProgressText on the asking text until StartDownload
    // clears it.
    checking_ = true;
    if (checks_.joinable()) checks_.join();  // the last download's, long done
    // The device's reply windows are seconds long: the window must not wait for them.
    checks_ = std::jthread([this, &link, askRawFile = std::move(askRawFile)] {
        std::string deviceNo;
        // Only this call runs on the worker; its results travel back in the posted task, so model
        // state is touched only on the interface thread.
        std::optional<int> sectorCount = PrepareDeviceDownload(link, services_.reporter, &deviceNo);
        post_([this, &link, sectorCount, deviceNo, askRawFile] {
            StartDownload(link, sectorCount, deviceNo, askRawFile);
        });
    });
    return true;
}

void DownloadDialogModel::StartDownload(DeviceLink& link, std::optional<int> sectorCount, const std::string& deviceNo,
                                        const RawFileAsker& askRawFile) {
    // Cleared first so that every path below, whether it fails or not, returns to normal progress
    // text.
    checking_ = false;
    // No sector count means the checks failed and reported it themselves; Started(false) restores
    // the session's state and stops tracking.
    if (!sectorCount) {
        Started(false);
        return;
    }
    std::string rawFilePath;
    // Only service mode writes a raw file, and cancelling the file choice drops the whole
    // download.
    if (serviceMode_ && askRawFile) {
        const std::optional<std::string> chosen = askRawFile();
        if (!chosen) {
            Started(false);
            return;
        }
        rawFilePath = RawFilePathFor(*chosen);
    }
    // The reader tells how it ended before it publishes its last block, so this news arrives
    // before the run's end.
    auto onEnd = [this](const SectorReadResult& result) { post_([this, result] { lastRead_ = result; }); };
    // On success, tracking stays active until StateArrived sees the run end.
    Started(session_.StartRun(SectorProducer(link, services_.reporter, rawFilePath, onEnd), *sectorCount, deviceNo));
}

bool DownloadDialogModel::ImportFile(const std::string& path) {
    if (!ActionsEnabled()) return false;
    BeginTracking(RunKind::Import);
    return Started(session_.ImportFile(path));
}

void DownloadDialogModel::BeginTracking(RunKind kind) {
    progress_.Begin(kind, clock_());
    // Leftovers of the previous run are reset so that EndNotice describes only this one.
    lastRead_.reset();
    cancelled_ = false;
    notice_.clear();
    // The session's own news of the new state is posted; the buttons follow at once.
    state_ = kind == RunKind::Save ? SessionState::Saving : SessionState::Running;
    listener_.OnDialogChanged();
}

bool DownloadDialogModel::Started(bool started) {
    // On failure, the state_ that BeginTracking assumed is replaced by the session's real state.
    if (!started) {
        progress_.End();
        state_ = session_.State();
        listener_.OnDialogChanged();
    }
    return started;
}

bool DownloadDialogModel::DeleteChecked() {
    if (!ActionsEnabled()) return false;
    std::vector<size_t> records;
    // rowRecords_ maps each row to its session record, because removed records get no row and
    // indices differ.
    for (size_t row = 0; row < RowCount(); ++row) {
        if (table_.checked[row]) records.push_back(rowRecords_[row]);
    }
    return session_.Delete(records);
}

bool DownloadDialogModel::Save() {
    if (!ActionsEnabled()) return false;
    const int unnamed = UnnamedNewTrips(session_.Records());
    // The question is asked only when some new trip lacks a name; declining returns before
    // tracking begins, so the dialog stays idle.
    if (unnamed > 0 && !services_.reporter.Confirm(MsgWith(kMsgUnnamedTrips, {std::to_string(unnamed)}))) return false;
    BeginTracking(RunKind::Save);
    return Started(session_.Save());
}

bool DownloadDialogModel::Clear() { return ActionsEnabled() && session_.Clear(); }

bool DownloadDialogModel::Exit() { return session_.Exit(); }

void DownloadDialogModel::Cancel() {
    if (!CanCancel()) return;
    // cancelled_ is set only when a stop is really requested, which lets EndNotice report a
    // cancellation.
    if (state_ == SessionState::Running) {
        cancelled_ = true;
        session_.StopReading();
    } else if (state_ == SessionState::Saving) {
        cancelled_ = true;
        session_.StopSaving();
    }
}

void DownloadDialogModel::FinishIdentification() { session_.FinishIdentification(); }

std::string DownloadDialogModel::RawFilePathFor(const std::string& chosen) {
    // The suffix check is exact and case-sensitive: "trip.dat" stays as it is, while "trip.DAT"
    // becomes "trip.DAT.dat".
    const std::string extension = ".dat";
    const bool hasIt = chosen.size() >= extension.size() &&
                       chosen.compare(chosen.size() - extension.size(), extension.size(), extension) == 0;
    return hasIt ? chosen : chosen + extension;
}

void DownloadDialogModel::OnStateChanged(SessionState state) {
    // This may be called on a worker thread, so nothing is touched here; the state is only posted.
    post_([this, state] { StateArrived(state); });
}

void DownloadDialogModel::OnProgress(int position, int range) {
    post_([this, position, range] {
        progressPosition_ = position;
        progressRange_ = range;
        listener_.OnDialogChanged();
    });
}

void DownloadDialogModel::OnRowsAdded(const std::vector<TripListEntry>& entries) {
    // Rows are built on the calling thread and moved into the task, so the entries need not
    // outlive the call.
    post_([this, rows = MakeTripListRows(entries)] { AddRows(rows); });
}

void DownloadDialogModel::OnRowsReset(const std::vector<TripListEntry>& entries) {
    // A reset clears the rows and their record map together, so the two stay aligned.
    post_([this, rows = MakeTripListRows(entries)] {
        table_.ClearRows();
        rowRecords_.clear();
        AddRows(rows);
    });
}

// Each row's cells and its record index are appended in step, keeping rowRecords_ parallel to
// table_.rows.
void DownloadDialogModel::AddRows(const std::vector<TripListRow>& rows) {
    for (const TripListRow& row : rows) {
        table_.AddRow({row.cells.begin(), row.cells.end()});
        rowRecords_.push_back(row.recordIndex);
    }
    listener_.OnRowsChanged();
}

void DownloadDialogModel::OnStatusChanged(const std::string& statusLine) {
    post_([this, statusLine] {
        statusLine_ = statusLine;
        listener_.OnDialogChanged();
    });
}

void DownloadDialogModel::StateArrived(SessionState state) {
    // The kind is read first because it is still needed after progress_.End() below.
    const RunKind ended = progress_.Kind();
    // A state the session has left since: the news of the newer one follows.
    if (state != session_.State() && state != SessionState::Identifying) return;
    state_ = state;
    if (state == SessionState::Identifying || state == SessionState::Idle) {
        // The ended != None check gives no notice when no run was being tracked.
        if (ended != RunKind::None) notice_ = EndNotice();
        progress_.End();
    }
    listener_.OnDialogChanged();
    if (state == SessionState::Identifying) listener_.OnIdentify();
    // onSaved_ runs only when a save ends in Idle, after the listener has already refreshed the
    // dialog.
    if (state == SessionState::Idle && ended == RunKind::Save && onSaved_) onSaved_();
}

std::string DownloadDialogModel::EndNotice() const {
    if (progress_.Kind() == RunKind::Save) {
        // A cancelled save reports how far it got: position 3 of range 8 fills the message with 3
        // and 8.
        std::string notice = cancelled_ ? Formatted(text::kSavingCancelled, progressPosition_, progressRange_) : "";
        if (tellSaved_) {
            // Each line from the teller is appended on a line of its own.
            for (const std::string& line : tellSaved_(session_.StoredTripIds())) {
                notice += (notice.empty() ? "" : "\n") + line;
            }
        }
        return notice;
    }
    // An import, or any other kind besides Save and Download, only reports a cancellation.
    if (progress_.Kind() != RunKind::Download) {
        return cancelled_ ? Msg(text::kImportCancelled) : "";
    }
    // Without a reader result there is nothing to tell about the download.
    if (!lastRead_) return {};
    const int sectors = session_.SectorCount();
    // Each early end reports the blocks read against the sector count, and adds that the trips are
    // kept.
    switch (lastRead_->end) {
        case SectorReadEnd::kCancelled:
            return Formatted(text::kDownloadCancelled, lastRead_->blocksRead, sectors) + Msg(text::kTripsKept);
        case SectorReadEnd::kStoppedSending:
            return Formatted(text::kLoggerStoppedSending, lastRead_->blocksRead, sectors) + Msg(text::kTripsKept);
        case SectorReadEnd::kStayedBusy:
            return Formatted(kMsgDownloadBusyAfter, lastRead_->blocksRead, sectors) + Msg(text::kTripsKept);
        case SectorReadEnd::kRawFileFailed: return Msg(text::kTripFileNotCreated);
        // kNoSectorLeft is a full read, so only skipped sectors are then worth a notice.
        case SectorReadEnd::kNoSectorLeft: break;
    }
    if (lastRead_->sectorsSkipped == 0) return {};
    return Formatted(text::kSectorsSkipped, lastRead_->sectorsSkipped) + Msg(text::kTripsKept);
}

}  // namespace odrik::vm
