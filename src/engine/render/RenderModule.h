#pragma once
// The renderer as an engine module: each frame it draws the active scene's cameras in
// depth order (opaque front to back, then transparent back to front), then the UI draw
// lists on top. Exists only when a window does, so headless runs never touch GL.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/DrawList.h"

namespace engine {

class Window;
class Renderer;

class RenderModule : public EngineModule {
public:
    // Where the UI lists for a frame come from (the UI system); appended in draw order.
    using UiSource = std::function<void(Scene&, std::vector<const ui::DrawList*>&)>;

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;        // all of them, the shadow pass's included
        int shadowDrawCalls = 0;  // the sun's shadow map (0: no shadow pass this frame)
        int triangles = 0;
        int uiCommands = 0;
    };

    explicit RenderModule(Window& window);
    ~RenderModule() override;

    void render(Scene& scene) override;
    void shutdown() override;
    // Hands the frame just drawn (and captured, if asked) to the window, in place of the
    // window's swap. A GPU's frame is swapped in at once. A software rasteriser's is only
    // started here and swapped in when the next frame begins to draw, so the game's next
    // update runs on this thread while the rasteriser's threads finish the picture.
    void finishFrame();

    void setUiSource(UiSource source) { ui_ = std::move(source); }
    // Reads the frame just drawn (before the swap) and writes it as a PNG.
    bool capture(const std::string& path);
    // The frame just drawn as RGBA8, first row at the top; false when nothing can be read.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    const Stats& stats() const;

private:
    Window& window_;
    std::unique_ptr<Renderer> renderer_;
    UiSource ui_;
    std::vector<const ui::DrawList*> uiLists_;
    static constexpr int ErrorCheckFrames = 30;
    int framesSinceErrorCheck_ = 0;
    bool framePending_ = false;  // a finished frame waits for its swap
};

}  // namespace engine
