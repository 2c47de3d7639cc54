#pragma once
// The game window with its OpenGL 3.3 core (or ES 3.0) context (SDL2 underneath, kept out of this
// header so game code never sees it). Falls back from MSAA and v-sync when the driver
// refuses them (software GL under Xvfb does).
#include <memory>
#include <string>

namespace engine {

class Window {
public:
    struct Settings {
        std::string title = "Tarmac";
        int width = 1280;
        int height = 720;
        int msaaSamples = 4;  // 0: none
        bool vsync = true;
        bool fullscreen = false;
        bool resizable = true;
        // An OpenGL ES 3.0 context, as phones have, instead of desktop GL 3.3 core (the
        // environment variable TARMAC_GLES=1 asks for it too, to try the phone path here).
        bool gles = false;
        // Ask the GL driver to run its work on a thread of its own (Mesa's threaded
        // dispatch; mesa_glthread=false in the environment turns it off).
        bool threadedDriver = true;
    };

    // Opens the window and makes its context current; nullptr (logged) when that fails.
    static std::unique_ptr<Window> open(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void swap();
    // Drawable size in pixels (may differ from the window size on high-DPI screens).
    int width() const;
    int height() const;
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool vsync() const { return vsync_; }
    int msaaSamples() const { return samples_; }
    // The GL driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
    bool softwareRasteriser() const { return software_; }
    bool gles() const { return gles_; }
    // The CPU time the driver's own dispatch thread has used so far, in seconds; negative
    // when the driver runs none (single-threaded dispatch, or not Mesa).
    double driverThreadCpuSeconds() const;
    // Size in window coordinates (those of mouse events).
    void windowSize(int& w, int& h) const;
    // The SDL_Window*, for the input module's event handling.
    void* nativeHandle() const { return window_; }

    // Window events for builds whose input module does not pump SDL's queue.
    struct Events {
        bool quit = false;
        bool toggleFullscreen = false;  // F11
    };
    Events pumpEvents();
    // True when the input module is pumping SDL's queue (it opens the game-controller
    // subsystem with its pump); then window events come through engine::Input instead.
    static bool inputOwnsEvents();

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    int samples_ = 0;
    bool software_ = false;
    mutable int driverThreadStat_ = -2;  // its schedstat, open once found; -1: none; -2: not looked yet
    bool gles_ = false;
};

}  // namespace engine
