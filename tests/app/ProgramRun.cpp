/*
 * Forks and executes the program at TARMAC_BINARY with its output redirected to files, which a
 * test can read after the exit or poll during the run. runTarmac waits and collects both files;
 * startTarmac returns at once, and its pid has to be given to waitTarmac to reap the child.
 */
#include "app/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace app_test {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

namespace {

pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& outPath,
            const std::filesystem::path& errPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* o = std::freopen(outPath.c_str(), "w", stdout);
        // When both streams share one file, append mode keeps this second open from emptying it.
        FILE* e = std::freopen(errPath.c_str(), outPath == errPath ? "a" : "w", stderr);
        (void)o;
        (void)e;
        std::vector<char*> argv;
        std::string bin = TARMAC_BINARY;
        argv.push_back(bin.data());
        // execv wants writable characters; the copy is complete before pointers into it are taken.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

int waitTarmac(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun runTarmac(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    const auto outPath = scratch / "stdout.txt", errPath = scratch / "stderr.txt";
    ProgramRun r;
    r.exitCode = waitTarmac(spawn(args, outPath, errPath));
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

pid_t startTarmac(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    return spawn(args, logFile, logFile);
}

}  // namespace app_test
