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

private:
    static inline int level_ = 3;
};

}  // namespace engine::platform
