/*
 * Runs odrik-logger-sim as a child process with its standard output on a pipe. The constructor
 * spawns it, Ready() reads that pipe for the ready line, and Signal() sends it signals. The
 * destructor stops and reaps it. If the pipe or the spawn fails, pid_ stays -1, so Ready() returns
 * false and the destructor skips the kill.
 */
#include "LoggerSimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TestSupport.h"

extern char** environ;

namespace odrik::test {

LoggerSimProcess::LoggerSimProcess(const std::string& folder, const std::vector<std::string>& options)
    : link_(folder + "/port"), state_(folder + "/state") {
    std::vector<std::string> arguments = {TestEnv("ODRIK_BIN_DIR") + "/odrik-logger-sim", "--link", link_, "--state",
                                          state_};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // argv holds pointers into the strings of arguments, so arguments must outlive the posix_spawn
    // call.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_CLOEXEC closes both original pipe ends in the child at exec, but the descriptor duplicated
    // onto stdout stays open.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

LoggerSimProcess::~LoggerSimProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // It ends at once on SIGTERM; a simulator that does not is killed.
        for (int waited = 0; ::waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
            // After 500 polls of 10 ms, about 5 s, it sends SIGKILL and keeps polling until
            // waitpid reaps the child.
            if (waited == 500) ::kill(pid_, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (output_ >= 0) ::close(output_);
}

bool LoggerSimProcess::Ready(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (output_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{output_, POLLIN, 0};
        // The time left is recomputed for each byte, so the whole wait stays within timeoutMs. A
        // poll timeout or error returns false.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char c = 0;
        if (::read(output_, &c, 1) != 1) return false;  // the simulator ended
        if (c != '\n') {
            line += c;
            continue;
        }
        // Only the exact line "ready " plus the link path counts; any other line is dropped.
        if (line == "ready " + link_) return true;
        line.clear();
    }
    return false;
}

void LoggerSimProcess::Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

void WritePortsSetting(const std::string& home, const std::string& link) {
    // This replaces the whole file.
    WriteFile(home + "/Odrik.ini", "[Device]\nPorts=" + link + "\n");
}

std::vector<std::string> QueryRows(const std::string& databasePath, const std::string& sql) {
    return QueryRows(DatabaseChoice{SqlEngineKind::SQLite, databasePath}, sql);
}

}  // namespace odrik::test
