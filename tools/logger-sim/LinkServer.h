#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "LoggerEngine.h"

namespace odrik::sim {

// Serves a LoggerEngine on a pseudo-terminal whose slave is reachable through a symbolic link, as a
// USB serial port would be: raw mode. Unpaced, every answer due is written at once, a sector's page
// frames and status in as few writes as the terminal allows. Paced, the line rate of 115200 baud
// (11,520 bytes/s, sent in packets of up to 64 bytes as a USB serial device does) holds across
// answers: an answer starts once the request's own bytes would have crossed the line and the
// logger's answer delay (kAnswerDelayMs) has passed. The simulator keeps a descriptor of the slave
// open itself, so a program may open and close the port as often as it likes.
class LinkServer {
public:
    LinkServer(LoggerEngine& engine, std::string linkPath, bool pace);
    ~LinkServer();
    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    // Opens a pseudo-terminal and points the link at it. A link path that exists and is not a
    // symbolic link is never replaced.
    bool Plug(std::string& error);
    // Closes the pseudo-terminal and removes the link (if it still points at this terminal).
    void Unplug();
    bool Plugged() const { return master_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }

    // Waits at most `timeoutMs` (-1: no limit) for input, room to write, a due answer, or input on
    // `wakeFd`, and serves the link meanwhile. True when `wakeFd` is readable. Unplugs when the
    // engine asks for a disconnect, once the program has read what was sent before it (closing a
    // pseudo-terminal discards what its reader has not taken yet) or a second has passed.
    bool Serve(int timeoutMs, int wakeFd = -1);

private:
    bool DisconnectNow(int64_t nowMs);
    void WritePending(int64_t nowMs);
    int PollTimeout(int timeoutMs, int64_t nowMs) const;

    LoggerEngine& engine_;
    std::string linkPath_;
    bool pace_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::vector<uint8_t> pending_;  // answer bytes still to be written
    size_t pendingOffset_ = 0;      // of them already written
    double nextSendMs_ = 0;         // pacing: the line is busy until then
    double requestEndMs_ = 0;       // pacing: when the last request's bytes would have arrived
    int64_t disconnectDueMs_ = -1;  // when the engine asked to be unplugged
};

// Pacing: the time a logger takes from the end of a request to the first byte of its answer.
constexpr double kAnswerDelayMs = 2.0;

// Milliseconds of the steady clock, the engine's time base.
int64_t SteadyMs();

}  // namespace odrik::sim
