#pragma once
// One start of the real program on a data directory, stopped by force when it runs past a
// wall-clock limit: what it exited with, how long it took, and what it said.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Program.h"

namespace hostiletest {

struct Run {
    int code = -1;        // the exit code; -1 when it did not exit on its own
    bool killed = false;  // it was still running at the limit
    double seconds = 0.0;
    std::string stderrText;
};

inline Run RunWithin(const std::vector<std::string>& arguments, const std::filesystem::path& err,
                     double limitSeconds) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = testing_support::StartProgram(SA_PROGRAM, arguments, err);
    if (pid < 0) {
        return run;
    }
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            limitSeconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.stderrText = testing_support::ReadAll(err);
    return run;
}

}  // namespace hostiletest
