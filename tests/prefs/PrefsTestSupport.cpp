/*
 * Gives the store tests a throwaway folder, a view of the saved rows that bypasses the store, raw
 * file copies and child processes. Rows are read over a separate read-only connection and
 * formatted like the store's dump lines, so the two can be compared as text. Running a body
 * without root rights goes through the forked runner, which in turn relies on the timed wait.
 * Problems are mostly recorded as gtest failures and followed by a fallback result, so the calling
 * test keeps running. A child works on a copy of the process: only its exit code, its output and
 * its file changes reach the parent.
 */
#include "prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/prefs/Prefs.h"

namespace prefs_test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "tarmac-prefs-XXXXXX").string();
    // mkdtemp creates the folder and writes the chosen name over the X's in place, hence the
    // writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

// Uses the error_code overloads throughout, because an exception leaving a destructor would end
// the program.
TempDir::~TempDir() {
    std::error_code ec;
    // Tests leave folders read-only; give write access back so they can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The walk visits only what lies inside the folder, so the folder itself needs its own call;
    // deleting entries takes write access to the folder holding them.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::map<std::string, std::string> readDisk(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        // SQLite usually hands back a connection even when opening fails; it carries the error
        // text and still has to be closed.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << file << ": " << sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Taking the byte count from SQLite keeps keys with an embedded zero byte whole.
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  size_t(sqlite3_column_bytes(stmt, 0)));
            const auto type = engine::Prefs::Type(sqlite3_column_int(stmt, 1));
            // Null when the column is NULL, as in number rows; it then counts as an empty string.
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
            std::string line = engine::formatPrefLine(
                key, type, sqlite3_column_int(stmt, 2), float(sqlite3_column_double(stmt, 3)),
                s ? std::string(s, size_t(sqlite3_column_bytes(stmt, 4))) : std::string());
            // Cuts off the key and the space after it: "Gone float 3" becomes "float 3".
            rows[key] = line.substr(key.size() + 1);
        }
        // Any other code means that the loop stopped early and the map holds only part of the
        // rows.
        if (rc != SQLITE_DONE) ADD_FAILURE() << "reading " << file << ": " << sqlite3_errmsg(db);
    }
    // Must come before the close, which SQLite refuses while a statement is still open. Finalizing
    // a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A file that cannot be opened reads as an empty string, with no failure recorded.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

int waitForChild(int pid, int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        // With WNOHANG this returns 0 while the child is still running, so the loop can watch the
        // deadline between its 2 ms sleeps.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is collected, so no zombie is left behind.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "child " << pid << " overran " << timeoutSeconds << " s and was killed";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int runInChild(const std::function<void()>& body, int timeoutSeconds) {
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // flushes no stdio buffers, hence the explicit flush before it.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    const int status = waitForChild(pid, timeoutSeconds);
    // A negative result is not a wait status, so it is ruled out before the macros decode it.
    // Death by a signal also gives -1.
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runUnprivileged(const fs::path& dir, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t Nobody = 65534;
    std::error_code ec;
    if (chown(dir.c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "cannot hand " << dir << " over";
    // Files already in the folder change owner too; lchown changes a symbolic link itself, not its
    // target.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (lchown(it->path().c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "cannot hand " << it->path() << " over";
    const int code = runInChild([&] {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) {
            ADD_FAILURE() << "cannot drop root";
            return;
        }
        body();
    });
    EXPECT_EQ(code, 0) << "the unprivileged part failed (see above)";
}

}  // namespace prefs_test
