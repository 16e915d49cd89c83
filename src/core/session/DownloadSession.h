#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/app/AppSettings.h"
#include "core/device/SectorReader.h"
#include "core/pid/PidCatalogue.h"
#include "core/session/TripListEntry.h"
#include "core/trip/BlockTable.h"
#include "core/trip/PidNumberTable.h"
#include "core/trip/TripRecord.h"

namespace odrik {

class CTripDatabase;
class DeviceLink;
class Reporter;

// idle -> running (reading and decoding) -> identifying (vehicle and driver per trip) -> idle;
// idle -> saving -> idle.
enum class SessionState { Idle, Running, Identifying, Saving };

// What the session tells whoever shows it. Called on the session's workers as well as on the
// calling thread: a window marshals the calls to its own thread. Entries carry their record's index.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    virtual void OnStateChanged(SessionState /*state*/) {}
    virtual void OnProgress(int /*position*/, int /*range*/) {}
    virtual void OnRowsAdded(const std::vector<TripListEntry>& /*entries*/) {}
    virtual void OnRowsReset(const std::vector<TripListEntry>& /*entries*/) {}  // the whole list anew
    virtual void OnStatusChanged(const std::string& /*statusLine*/) {}
};

// What the session works with; all of it outlives the session. A run decodes with a copy of the
// settings taken as it starts, so that a setup dialog may change them meanwhile.
struct DownloadServices {
    CTripDatabase& database;
    const PidCatalogue& pids;
    const AppSettings& settings;
    Reporter& reporter;
};

// Hands each block it reads to `append`, in order, and returns when it has no more (or when
// `append` gives false, or `stop` is requested). Runs on a worker of its own.
using BlockProducer =
    std::function<void(std::stop_token stop, const std::function<bool(std::vector<uint8_t> block)>& append)>;

// Gives a trip its vehicle and driver before it is stored; false stops the run, nothing more stored.
using TripNamer = std::function<bool(TripRecord& trip)>;

// The state behind the download dialog: one run at a time brings trip blocks from a producer (the
// device's sectors, a trip file, or any other) through the decoder into the record list;
// the user then names vehicles and drivers (TripIdentification over Records()), removes trips and
// saves the rest.
//
// Actions are called from one thread (the interface's), never from inside an observer call. They
// act only while idle and give false otherwise. The workers never outlive the session: destroying
// it during a run or a save stops them and waits for them.
class DownloadSession {
public:
    explicit DownloadSession(DownloadServices services, DownloadObserver* observer = nullptr);
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    // Downloads the device's trips. The checks before the run (connected, user mode, the device
    // summary, at least one used sector) exchange with the device on the calling thread and report
    // their failures; the run then reads the sectors on the reader worker while the decoder worker
    // decodes them. Progress goes from 0 to twice the sector count: a step for each sector read and
    // one for each decoded. A `rawFilePath` that is not empty gets the raw sectors as a trip file
    // (service mode, where the dialog asks for it). The run always ends: when the device says no
    // sector is left, on StopReading (the user's Cancel), when the port is lost (the device
    // unplugged) or after 10 s without a byte; the last two, and sectors skipped after a page that
    // failed its check, are reported as an incomplete download. False when no run started.
    // `link` must outlive the run.
    [[nodiscard]] bool Download(DeviceLink& link, const std::string& rawFilePath = {});
    // How the reading of the last download ended; Complete() when every sector arrived.
    [[nodiscard]] SectorReadResult LastRead() const;

    // Starts a run over a trip file. A file that cannot be opened is reported ("open trip file
    // failed! file=...") and leaves the session idle with empty lists; so is, at once, anything
    // but a regular file (a FIFO, a device, a folder). A file that ends inside a trip is reported
    // with the number of trips cut off (IncompleteTrips) when the run ends.
    [[nodiscard]] bool ImportFile(const std::string& path);
    // An import without the identification step, for a file of any size: each trip is named by
    // `name` (on the decoder worker) and stored as soon as it is decoded, then its samples are let
    // go; the record list keeps the rest of it for the list. So the run holds one trip, not the
    // file. `store` false (a dry run) stores nothing. The run ends idle and saved, with the counts
    // of a save; a run halted by `name` or by a lost connection says nothing of a cut-off file.
    [[nodiscard]] bool ImportAndStoreFile(const std::string& path, TripNamer name, bool store);
    // Starts a run fed by `producer`; `sectorCount` (what the device announced, 0 when unknown)
    // sets the progress range and the status line.
    // `deviceNo`: the serial number of the logger the blocks come from; a save that stores new trips
    // then records the download in the activity log.
    [[nodiscard]] bool StartRun(BlockProducer producer, int sectorCount,
                                std::optional<std::string> deviceNo = std::nullopt);
    // Asks the producer to stop; the blocks read so far are still decoded and the run ends as usual.
    void StopReading();
    // Ends a save after the trip being stored (each trip is stored whole or not at all); the session
    // returns to idle with the records as they are, so saving again stores the rest.
    void StopSaving();
    // Blocks until no run and no save is going on.
    void WaitUntilSettled();

    // Ends the identification step that a run with trips leads to: rebuilds the list from the
    // whole record list (OnRowsReset) and returns to idle.
    void FinishIdentification();

    // Marks the records removed from the list; Save then deletes those that are stored.
    [[nodiscard]] bool Delete(const std::vector<size_t>& recordIndices);
    // Stores every record on the save worker: new ones inserted, stored ones renamed, removed ones deleted.
    // False, said, when the trip database is read-only.
    [[nodiscard]] bool Save();
    // Empties the trip tables of the database, without a question (a service action).
    [[nodiscard]] bool Clear();
    // True when the dialog may close: nothing to lose, the records saved, or the user confirmed
    // leaving them unsaved (message 197). The record list is then cleared.
    [[nodiscard]] bool Exit();

    SessionState State() const;
    [[nodiscard]] bool Saved() const;
    // The list entries of the records not removed, in record order.
    std::vector<TripListEntry> Rows() const;
    // The record list itself, for the identification step. Only while identifying or idle: the
    // workers own it during a run and a save.
    std::vector<TripRecord>& Records() { return records_; }
    // "Trip Num=%d,Read Trip=%d,Deal Trip=%d": sectors announced, blocks read, blocks decoded.
    std::string StatusLine() const;
    // The parts of the status line, readable at any time.
    int SectorCount() const { return sectorCount_; }
    size_t BlocksRead() const { return blocks_.ReadCount(); }
    // What the last save did: trips that failed to store (each reported as it happened), trips
    // inserted, and trips found stored (before the run, or by another run meanwhile) and renamed.
    size_t FailedStores() const { return failedStores_; }
    size_t InsertedStores() const { return insertedStores_; }
    size_t RenamedStores() const { return renamedStores_; }
    // Trips stored incomplete before that the last save replaced with longer ones (not counted as
    // inserted), and trips the last save stored incomplete (each told as it was stored).
    size_t CompletedStores() const { return completedStores_; }
    size_t IncompleteStores() const { return incompleteStores_; }
    // The trip numbers the last save inserted or completed, in record order: what it brought new.
    std::vector<int32_t> StoredTripIds() const;
    // Trips the last run began but whose end never came (not handed out): 0 or 1, the last one.
    int IncompleteTrips() const { return incompleteTrips_; }
    // Trips of the last run that could not be read at all (a header announcing too many PIDs);
    // they were reported when the decoding ended.
    int RefusedTrips() const { return refusedTrips_; }

private:
    // A run that stores each trip as it is decoded (ImportAndStoreFile).
    struct StoreAsDecoded {
        TripNamer name;
        bool store = true;
    };

    [[nodiscard]] bool BeginRun(int sectorCount);
    [[nodiscard]] bool StartImport(const std::string& path, std::optional<StoreAsDecoded> storeAsDecoded);
    // Names, lists and (unless a dry run) stores the record just decoded, then lets its samples go.
    // False when the run must stop.
    bool StoreDecoded(size_t index, std::vector<TripListEntry>& rows, int& newTrips);
    // Stores one record and counts what happened. False when the connection to the trip database
    // is lost: every further trip would only fail the same way.
    bool StoreRecord(size_t index, int& newTrips);
    // What a run of stores says at its end.
    void EndStores(int newTrips);
    void StartWorkers(BlockProducer producer);
    void DecodeBlocks(std::stop_token stop);
    void SaveRecords(std::stop_token stop, std::stop_token userStop);
    void SetState(SessionState state);
    void SetProgress(int position, int range);
    void StepProgress();
    void PublishStatus();
    // Rebuilds the rows from the record list; by whoever owns the list at the time.
    void ResetRows();
    void StopWorkers();
    void ResetStoreCounts();

    DownloadServices services_;
    // Kept from one run to the next: the catalogue does not change while the session lives.
    std::shared_ptr<const PidNumberTable> airFlow_;
    DownloadObserver* observer_;
    DownloadObserver silentObserver_;

    mutable std::mutex stateLock_;
    std::condition_variable stateChanged_;
    SessionState state_ = SessionState::Idle;
    bool saved_ = false;
    SectorReadResult lastRead_;

    // The record list belongs to whoever the state gives it to: the decoder worker while running,
    // the save worker while saving, the calling thread otherwise. The state's lock hands it over.
    std::vector<TripRecord> records_;
    mutable std::mutex rowsLock_;  // the rows can be read at any time
    std::vector<TripListEntry> rows_;

    AppSettings runSettings_;  // the decoder worker's copy, taken before it starts
    BlockTable blocks_;
    std::atomic<int> sectorCount_ = 0;
    std::atomic<int> incompleteTrips_ = 0;
    std::atomic<int> refusedTrips_ = 0;
    bool reportCutOff_ = false;                     // a trip file's run: the decoder says when it ends inside a trip
    std::optional<StoreAsDecoded> storeAsDecoded_;  // set before the run's workers start
    // The serial number of the device the last run downloaded from; nothing for an import.
    std::optional<std::string> downloadedFrom_;
    std::atomic<int> progressPosition_ = 0;
    std::atomic<int> progressRange_ = 0;
    std::atomic<size_t> failedStores_ = 0;
    std::atomic<size_t> insertedStores_ = 0;
    std::atomic<size_t> renamedStores_ = 0;
    std::atomic<size_t> completedStores_ = 0;
    std::atomic<size_t> incompleteStores_ = 0;
    std::vector<int32_t> storedTripIds_;  // the save worker's until the session is idle again

    std::stop_source readStop_;  // the user's Cancel of the reading
    std::stop_source saveStop_;  // the user's Cancel of the saving
    // Declared last: stopped and joined before anything they use goes.
    std::jthread reader_;
    std::jthread decoder_;
    std::jthread saver_;
};

}  // namespace odrik
