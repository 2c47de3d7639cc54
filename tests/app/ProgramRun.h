#pragma once
// Runs the tarmac program itself in a child process (no shell involved): to the end with
// its output collected, or in the background to be stopped or killed by the test.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app_test {

struct ProgramRun {
    int exitCode = -1;  // -1 when it died by a signal
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& p);

// Runs to the end; stdout and stderr go through files in `scratch`.
ProgramRun runTarmac(const std::vector<std::string>& args, const std::filesystem::path& scratch);

// Starts it with stdout and stderr into `logFile`; returns its pid.
pid_t startTarmac(const std::vector<std::string>& args, const std::filesystem::path& logFile);
// Waits for it; its exit code, or -1 when a signal ended it.
int waitTarmac(pid_t pid);

}  // namespace app_test
