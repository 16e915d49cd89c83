#include "core/session/DownloadSession.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/app/AppSettings.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/ActivityRecording.h"
#include "core/database/CTripDatabase.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/TripStorage.h"
#include "core/device/DeviceMessages.h"
#include "core/session/DeviceDownload.h"
#include "core/trip/TripFileSplitter.h"
#include "core/trip/TripHeaderParser.h"
#include "core/trip/TripStreamDecoder.h"

namespace odrik {
namespace {

constexpr int kUnsavedExitMessage = 197;
constexpr int kMsgTripFileCutOff = 1106;
constexpr int kMsgTripsWithTooManyPids = 2104;  // trips, PIDs announced, PIDs read
constexpr int kMsgNotARegularFile = 1107;
constexpr int kMsgIncompleteTripStored = 2200;
constexpr int kMsgTripsCompleted = 2201;
constexpr int kMsgImportConnectionLost = 2500;

// Blocks a file's reader may read ahead of a run that stores as it decodes: enough to keep the
// decoder busy, few beside a trip.
constexpr size_t kStoringReadAhead = 8;

int ToInt(size_t count) { return static_cast<int>(std::min<size_t>(count, INT32_MAX)); }

}  // namespace

DownloadSession::DownloadSession(DownloadServices services, DownloadObserver* observer)
    : services_(services),
      airFlow_(MakeAirFlowTable(services.pids)),
      observer_(observer ? observer : &silentObserver_) {}

DownloadSession::~DownloadSession() { StopWorkers(); }

bool DownloadSession::ImportFile(const std::string& path) { return StartImport(path, std::nullopt); }

bool DownloadSession::ImportAndStoreFile(const std::string& path, TripNamer name, bool store) {
    return StartImport(path, StoreAsDecoded{std::move(name), store});
}

bool DownloadSession::StartImport(const std::string& path, std::optional<StoreAsDecoded> storeAsDecoded) {
    if (State() != SessionState::Idle) return false;
    // A FIFO would block the open for ever, a device such as /dev/zero never end, a folder read as
    // empty: only a regular file can be a trip file.
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found) {
        services_.reporter.ShowMessage(FillFields(MsgOr(kMsgNotARegularFile, "%s"), {path}));
        return false;
    }
    if (!BeginRun(0)) return false;
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        services_.reporter.ShowMessage(MsgWith(text::kOpenTripFileFailed, {path}));
        SetState(SessionState::Idle);
        return false;
    }
    reportCutOff_ = true;
    if (storeAsDecoded) {
        // The file waits on disk rather than in the table while the trips before it are stored.
        blocks_.Reset(kStoringReadAhead);
        storeAsDecoded_ = std::move(storeAsDecoded);
    }
    StartWorkers([file](std::stop_token stop, const auto& append) { SplitTripStream(*file, append, stop); });
    return true;
}

bool DownloadSession::Download(DeviceLink& link, const std::string& rawFilePath) {
    if (State() != SessionState::Idle) return false;
    std::string deviceNo;
    const std::optional<int> sectorCount = PrepareDeviceDownload(link, services_.reporter, &deviceNo);
    if (!sectorCount || !BeginRun(*sectorCount)) return false;
    downloadedFrom_ = deviceNo;
    StartWorkers(SectorProducer(link, services_.reporter, rawFilePath, [this](const SectorReadResult& result) {
        std::lock_guard guard(stateLock_);
        lastRead_ = result;
    }));
    return true;
}

SectorReadResult DownloadSession::LastRead() const {
    std::lock_guard guard(stateLock_);
    return lastRead_;
}

bool DownloadSession::StartRun(BlockProducer producer, int sectorCount, std::optional<std::string> deviceNo) {
    if (!BeginRun(sectorCount)) return false;
    downloadedFrom_ = std::move(deviceNo);
    StartWorkers(std::move(producer));
    return true;
}

bool DownloadSession::BeginRun(int sectorCount) {
    {
        std::lock_guard guard(stateLock_);
        if (state_ != SessionState::Idle) return false;
        lastRead_ = {};
    }
    StopWorkers();  // the last run's and save's workers are done; collect them
    records_.clear();
    ResetRows();
    blocks_.Reset();
    runSettings_ = services_.settings;
    sectorCount_ = sectorCount;
    incompleteTrips_ = 0;
    refusedTrips_ = 0;
    reportCutOff_ = false;
    storeAsDecoded_.reset();
    ResetStoreCounts();
    downloadedFrom_.reset();
    SetProgress(0, 2 * std::max(sectorCount, 0));
    SetState(SessionState::Running);
    return true;
}

void DownloadSession::StartWorkers(BlockProducer producer) {
    decoder_ = std::jthread([this](std::stop_token stop) { DecodeBlocks(stop); });
    // The reading has a stop source of its own, in place before its worker starts, so that a Cancel
    // is never lost however early it comes (even from the producer's own thread).
    readStop_ = std::stop_source();
    reader_ = std::jthread([this, producer = std::move(producer), readStop = readStop_](std::stop_token stop) mutable {
        const std::stop_callback sessionEnds(stop, [&readStop] { readStop.request_stop(); });
        producer(readStop.get_token(), [this](std::vector<uint8_t> block) {
            if (!blocks_.Append(std::move(block))) return false;
            StepProgress();
            PublishStatus();
            return true;
        });
        blocks_.MarkReadDone();
        PublishStatus();
    });
}

void DownloadSession::StopReading() { readStop_.request_stop(); }

void DownloadSession::DecodeBlocks(std::stop_token stop) {
    TripStreamDecoder decoder({services_.pids, runSettings_,
                               [this](TripRecord& trip) { return FindStoredTrip(services_.database, trip); },
                               airFlow_});
    std::vector<uint8_t> block;
    int newTrips = 0;
    bool halted = false;
    while (!halted && !stop.stop_requested() && blocks_.TakeNext(block)) {
        BlockOutcome outcome = decoder.FeedBlock(block);
        block = {};  // released once decoded
        blocks_.MarkDecoded();
        std::vector<TripListEntry> rows;
        for (DecodedTrip& decoded : outcome.trips) {
            records_.push_back(std::move(decoded.trip));
            if (!storeAsDecoded_) {
                rows.push_back(MakeTripListEntry(records_.back(), records_.size() - 1));
            } else if (!StoreDecoded(records_.size() - 1, rows, newTrips)) {
                halted = true;
                break;
            }
        }
        if (!rows.empty()) {
            std::lock_guard guard(rowsLock_);
            rows_.insert(rows_.end(), rows.begin(), rows.end());
        }
        StepProgress();
        if (!rows.empty()) observer_->OnRowsAdded(rows);
        PublishStatus();
    }
    if (halted) blocks_.Cancel();  // the reader stops too
    // A trip still open when the blocks ran out is not handed out: its end never arrived. A
    // download has said already that it is incomplete; a trip file cut off says it here.
    if (stop.stop_requested()) return;  // the session is closing
    incompleteTrips_ = decoder.ExpectingTripStart() || halted ? 0 : 1;
    if (reportCutOff_ && incompleteTrips_ > 0) {
        services_.reporter.ShowMessage(
            FillFields(MsgOr(kMsgTripFileCutOff, "%d"), {std::to_string(incompleteTrips_.load())}));
    }
    const TripStreamDecoder::RefusedTrips& refused = decoder.TooManyPids();
    refusedTrips_ = refused.trips;
    if (refused.trips > 0) {
        services_.reporter.ShowMessage(
            MsgWith(kMsgTripsWithTooManyPids,
                    {std::to_string(refused.trips), std::to_string(refused.mostPids), std::to_string(kMaxLoggedPids)}));
    }

    SetProgress(ToInt(records_.size()), ToInt(records_.size()));
    if (records_.empty()) {
        services_.reporter.ShowMessage(Msg(text::kNoTripFound));
        SetState(SessionState::Idle);
        return;
    }
    if (storeAsDecoded_) {
        if (storeAsDecoded_->store) EndStores(newTrips);
        {
            std::lock_guard guard(stateLock_);
            saved_ = true;
        }
        SetState(SessionState::Idle);
        return;
    }
    SetState(SessionState::Identifying);
}

bool DownloadSession::StoreDecoded(size_t index, std::vector<TripListEntry>& rows, int& newTrips) {
    TripRecord& trip = records_[index];
    if (!storeAsDecoded_->name(trip)) return false;
    rows.push_back(MakeTripListEntry(trip, index));  // as the trip came: stored before or not
    const bool goOn = !storeAsDecoded_->store || StoreRecord(index, newTrips);
    trip.samples.Release();
    return goOn;
}

void DownloadSession::FinishIdentification() {
    {
        std::lock_guard guard(stateLock_);
        if (state_ != SessionState::Identifying) return;
        saved_ = false;
    }
    ResetRows();
    SetState(SessionState::Idle);
}

void DownloadSession::WaitUntilSettled() {
    std::unique_lock guard(stateLock_);
    stateChanged_.wait(guard, [this] { return state_ != SessionState::Running && state_ != SessionState::Saving; });
}

bool DownloadSession::Delete(const std::vector<size_t>& recordIndices) {
    if (State() != SessionState::Idle) return false;
    for (size_t index : recordIndices) {
        if (index < records_.size()) records_[index].removed = true;
    }
    ResetRows();
    return true;
}

bool DownloadSession::Save() {
    // Said once for the whole save, not once for every trip; the trips stay listed, unsaved.
    if (!services_.database.ConfirmWritable()) return false;
    {
        std::lock_guard guard(stateLock_);
        if (state_ != SessionState::Idle) return false;
        saved_ = true;
    }
    StopWorkers();
    ResetStoreCounts();
    SetProgress(0, ToInt(records_.size()));
    SetState(SessionState::Saving);
    saveStop_ = std::stop_source();
    saver_ =
        std::jthread([this, userStop = saveStop_.get_token()](std::stop_token stop) { SaveRecords(stop, userStop); });
    return true;
}

void DownloadSession::StopSaving() { saveStop_.request_stop(); }

void DownloadSession::SaveRecords(std::stop_token stop, std::stop_token userStop) {
    int newTrips = 0;
    for (size_t index = 0; index < records_.size(); ++index) {
        if (stop.stop_requested()) return;  // the session is closing; each trip is stored whole or not at all
        if (userStop.stop_requested()) break;
        if (!StoreRecord(index, newTrips)) break;
        StepProgress();
    }
    EndStores(newTrips);
    ResetRows();  // stored trips are "Exist" now
    SetState(SessionState::Idle);
}

bool DownloadSession::StoreRecord(size_t index, int& newTrips) {
    TripRecord& trip = records_[index];
    // A failure is reported where it happens; the next trip is stored all the same.
    const StoreOutcome outcome = StoreTrip(services_.database, trip);
    if (!outcome && services_.database.TripConnectionLost()) {
        // The server went away: the trip was rolled back whole. A later save (or import) stores the rest.
        ++failedStores_;
        if (storeAsDecoded_) {
            services_.reporter.ShowMessage(MsgWith(kMsgImportConnectionLost, {std::to_string(index)}));
        } else {
            services_.reporter.ShowMessage(MsgWith(2612, {std::to_string(index), std::to_string(records_.size())}));
        }
        return false;
    }
    if (!outcome) ++failedStores_;
    const bool stored =
        outcome && (outcome.action == StoreAction::Inserted || outcome.action == StoreAction::Completed);
    if (stored) {
        ++newTrips;
        storedTripIds_.push_back(trip.ID);
    }
    if (outcome && outcome.action == StoreAction::Inserted) ++insertedStores_;
    if (outcome && outcome.action == StoreAction::Completed) ++completedStores_;
    if (outcome && outcome.action == StoreAction::Renamed) ++renamedStores_;
    if (stored && trip.incomplete) {
        ++incompleteStores_;
        services_.reporter.ShowMessage(MsgWith(
            kMsgIncompleteTripStored,
            {std::to_string(index + 1), FormatDateTime(trip.TimeF, trip.DateF), std::to_string(trip.samples.size())}));
    }
    return true;
}

void DownloadSession::EndStores(int newTrips) {
    if (completedStores_ > 0) {
        services_.reporter.ShowMessage(MsgWith(kMsgTripsCompleted, {std::to_string(completedStores_.load())}));
    }
    // A download from the device that brought trips into the database is one of its logged events;
    // an import from a file is not, and saving the same download again adds nothing.
    // The trips are stored all the same; a row the log could not take was reported by the database.
    if (downloadedFrom_ && newTrips > 0) {
        static_cast<void>(RecordActivity(services_.database, ActivityEvent::kDataDownloaded, *downloadedFrom_));
    }
}

bool DownloadSession::Clear() {
    if (State() != SessionState::Idle) return false;
    return DeleteAllTrips(services_.database) == 1;
}

bool DownloadSession::Exit() {
    if (State() != SessionState::Idle) return false;
    if (records_.empty()) return true;
    // Only trips that would be lost count: those stored before (or by a save) are safe.
    const bool unsavedNewTrips = std::any_of(records_.begin(), records_.end(),
                                             [](const TripRecord& trip) { return trip.ID <= 0 && !trip.removed; });
    if (unsavedNewTrips && !services_.reporter.Confirm(Msg(kUnsavedExitMessage))) return false;
    records_.clear();
    ResetRows();
    return true;
}

SessionState DownloadSession::State() const {
    std::lock_guard guard(stateLock_);
    return state_;
}

std::vector<int32_t> DownloadSession::StoredTripIds() const {
    std::lock_guard guard(stateLock_);
    return state_ == SessionState::Saving ? std::vector<int32_t>{} : storedTripIds_;
}

bool DownloadSession::Saved() const {
    std::lock_guard guard(stateLock_);
    return saved_;
}

std::vector<TripListEntry> DownloadSession::Rows() const {
    std::lock_guard guard(rowsLock_);
    return rows_;
}

void DownloadSession::ResetRows() {
    std::vector<TripListEntry> rows;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (!records_[i].removed) rows.push_back(MakeTripListEntry(records_[i], i));
    }
    {
        std::lock_guard guard(rowsLock_);
        rows_ = rows;
    }
    observer_->OnRowsReset(rows);
}

std::string DownloadSession::StatusLine() const {
    return MsgWith(text::kDownloadStatusLine,
                   {std::to_string(sectorCount_.load()), std::to_string(ToInt(blocks_.ReadCount())),
                    std::to_string(ToInt(blocks_.DealIndex()))});
}

void DownloadSession::SetState(SessionState state) {
    {
        std::lock_guard guard(stateLock_);
        state_ = state;
    }
    stateChanged_.notify_all();
    observer_->OnStateChanged(state);
}

void DownloadSession::SetProgress(int position, int range) {
    progressRange_ = range;
    progressPosition_ = position;
    observer_->OnProgress(position, range);
}

void DownloadSession::StepProgress() { observer_->OnProgress(++progressPosition_, progressRange_); }

void DownloadSession::PublishStatus() { observer_->OnStatusChanged(StatusLine()); }

void DownloadSession::ResetStoreCounts() {
    failedStores_ = 0;
    insertedStores_ = 0;
    renamedStores_ = 0;
    completedStores_ = 0;
    incompleteStores_ = 0;
    storedTripIds_.clear();
}

void DownloadSession::StopWorkers() {
    for (std::jthread* worker : {&reader_, &decoder_, &saver_}) {
        if (worker->joinable()) worker->request_stop();
    }
    blocks_.Cancel();
    for (std::jthread* worker : {&reader_, &decoder_, &saver_}) {
        if (worker->joinable()) worker->join();
    }
}

}  // namespace odrik
