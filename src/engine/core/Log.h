#pragma once
// Tagged engine log. Every subsystem reports bad input and odd states here rather than
// throwing; tests capture the lines to assert on them. Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warn, Error };

struct Line {
    Level level;
    std::string tag;
    std::string text;
};

void info(std::string_view tag, std::string_view text);
void warn(std::string_view tag, std::string_view text);
void error(std::string_view tag, std::string_view text);
void write(Level level, std::string_view tag, std::string_view text);

// Lines below this level are not printed to stderr (they are still captured).
void setPrintLevel(Level level);

// Collects every line written while it lives (nested captures all see the lines).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    // True when some captured line's text contains the fragment (and the tag matches, if given).
    bool contains(std::string_view fragment, std::string_view tag = {}) const;
    size_t count(std::string_view fragment) const;
    void clear();

private:
    friend void write(Level, std::string_view, std::string_view);
    std::vector<Line> lines_;
};

}  // namespace engine::log
