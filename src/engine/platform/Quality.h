#pragma once
// Graphics quality levels 0 (fastest) to 5 (finest). The renderer reads the level to pick
// shadow, fog and draw-distance settings; the options store the player's choice.
namespace engine::platform {

class Quality {
public:
    static constexpr int levelCount = 6;
    static int level() { return level_; }
    // Levels outside 0..5 are logged and ignored.
    static void setLevel(int level);
    // The level given on the command line: it wins over the stored choice the start-up
    // applies (a choice the player then makes in the options still applies). Negative:
    // none given.
    static void setRunLevel(int level);
    static bool runLevelGiven() { return runLevelGiven_; }

private:
    static inline int level_ = 3;
    static inline bool runLevelGiven_ = false;
};

}  // namespace engine::platform
