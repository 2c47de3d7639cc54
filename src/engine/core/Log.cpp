/*
 * Sends each log line to the live Capture objects and, if its level is high enough, to stderr. One
 * mutex guards the capture list, the captured lines and the print level, so captures can be read
 * while other threads write. It is not recursive: code that holds it must not log.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {
std::mutex gMutex;
std::vector<Capture*> gCaptures;
Level gPrintLevel = Level::Info;

const char* levelName(Level l) {
    switch (l) {
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error: return "error";
    }
    return "?";
}
}  // namespace

void write(Level level, std::string_view tag, std::string_view text) {
    std::lock_guard lock(gMutex);
    // Captures are served before the level test, so they also receive lines that are not printed.
    for (Capture* c : gCaptures) c->lines_.push_back(Line{level, std::string(tag), std::string(text)});
    // The explicit lengths matter because a string_view need not end in a null character.
    if (level >= gPrintLevel)
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()), tag.data(),
                     int(text.size()), text.data());
}

void info(std::string_view tag, std::string_view text) { write(Level::Info, tag, text); }
void warn(std::string_view tag, std::string_view text) { write(Level::Warn, tag, text); }
void error(std::string_view tag, std::string_view text) { write(Level::Error, tag, text); }

void setPrintLevel(Level level) {
    std::lock_guard lock(gMutex);
    gPrintLevel = level;
}

Capture::Capture() {
    std::lock_guard lock(gMutex);
    gCaptures.push_back(this);
}

Capture::~Capture() {
    std::lock_guard lock(gMutex);
    // Removes only this capture, so nested ones may end in any order.
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

std::vector<Line> Capture::lines() const {
    std::lock_guard lock(gMutex);
    // Copied under the lock, so the caller can walk the result while logging goes on.
    return lines_;
}

bool Capture::contains(std::string_view fragment, std::string_view tag) const {
    std::lock_guard lock(gMutex);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos && (tag.empty() || l.tag == tag);
    });
}

size_t Capture::count(std::string_view fragment) const {
    std::lock_guard lock(gMutex);
    return size_t(std::count_if(lines_.begin(), lines_.end(),
                                [&](const Line& l) { return l.text.find(fragment) != std::string::npos; }));
}

void Capture::clear() {
    std::lock_guard lock(gMutex);
    lines_.clear();
}

}  // namespace engine::log
