/*
 * Opens an SDL window with a GL or GL ES context and wraps its size, events, fullscreen state and
 * buffer swap. open() tries with multisampling and then without, and hands back a window only once
 * a context exists, with the video subsystem held until the destructor. The Mesa thread setting
 * goes into the environment before any context is made, as the driver reads it then. A separate
 * reader reports how much CPU time the driver's own thread has used.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL reads these when it creates the window and context, so they must be set before both. The
// reset clears what an earlier attempt asked for.
void setContextAttributes(int samples, bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

bool isSoftwareRasteriser(SDL_Window* win, SDL_GLContext ctx) {
    // glGetString needs a current context. If that fails or there is no name, the driver counts as
    // hardware.
    if (SDL_GL_MakeCurrent(win, ctx) != 0) return false;
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    const std::string name(r);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("swrast") != std::string::npos;
}

bool msaaForced() {
    const char* v = std::getenv("TARMAC_MSAA");
    return v && std::string(v) == "1";
}

}  // namespace

std::unique_ptr<Window> Window::open(const Settings& s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("render", std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Mesa's threaded dispatch: the driver's work (all of a software rasteriser's vertex
    // work) runs on its own thread while this one goes on with the game. A value the
    // player set wins; other drivers ignore it.
    if (s.threadedDriver) setenv("mesa_glthread", "true", 0);
    const char* esEnv = std::getenv("TARMAC_GLES");
    const bool gles = s.gles || (esEnv && std::string(esEnv) == "1");
    const char* api = gles ? "GL ES 3.0" : "GL 3.3 core";
    std::unique_ptr<Window> w(new Window());
    w->gles_ = gles;
    // Multisampling first; software drivers and some X servers refuse it, so retry without.
    for (int samples : {s.msaaSamples, 0}) {
        // Set afresh for each attempt: with msaaSamples at 4, the first pass asks for 4 samples
        // and the second for none.
        setContextAttributes(samples, gles);
        SDL_Window* win = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           s.width, s.height, flags);
        if (!win) {
            log::warn("render", std::string("window with ") + std::to_string(samples) + "x MSAA failed: " + SDL_GetError());
            continue;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(win);
        if (!ctx) {
            log::warn("render", std::string(api) + " context with " + std::to_string(samples) +
                                    "x MSAA failed: " + SDL_GetError());
            SDL_DestroyWindow(win);
            continue;
        }
        // The second pass has samples at 0 and so is never turned down here, which leaves a
        // software driver with a window.
        if (samples > 0 && isSoftwareRasteriser(win, ctx) && !msaaForced()) {
            // A CPU rasteriser pays for every sample: 4x MSAA costs it about four times the
            // frame, which drops the game well below 60 frames a second.
            log::info("render", "software GL: drawing without MSAA (TARMAC_MSAA=1 keeps it)");
            SDL_GL_DeleteContext(ctx);
            SDL_DestroyWindow(win);
            continue;
        }
        w->window_ = win;
        w->context_ = ctx;
        int got = 0;
        // The driver may grant another sample count than was asked for, so the real one is kept.
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
        w->samples_ = samples > 0 ? got : 0;
        // Without this the second pass would replace the window just made and leak it.
        break;
    }
    if (!w->window_) {
        log::error("render", std::string("no window with an ") + api + " context could be made");
        // With window_ still null the destructor does not release the video subsystem, so it is
        // done here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w->window_), static_cast<SDL_GLContext>(w->context_));
    w->software_ = isSoftwareRasteriser(static_cast<SDL_Window*>(w->window_), static_cast<SDL_GLContext>(w->context_));
    // Records v-sync as on only if the driver accepted it; otherwise the interval is set to 0
    // explicitly.
    w->vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    w->fullscreen_ = s.fullscreen;
    if (w->samples_ > 0 && !gles) glEnable(GL_MULTISAMPLE);  // always on in ES
    log::info("render", std::string("GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", MSAA " +
                            std::to_string(w->samples_) + "x, v-sync " + (w->vsync_ ? "on" : "off"));
    return w;
}

Window::~Window() {
    if (driverThreadStat_ >= 0) ::close(driverThreadStat_);
    // The context goes before the window it draws to. A non-null window_ also means that the video
    // subsystem is held, so both are released together.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Returns the thread's running total, so the time spent over a frame is the difference of two
// readings. The result is -1 when there is no such thread or it cannot be read.
double Window::driverThreadCpuSeconds() const {
    // Mesa names its dispatch thread "<program>:gl0". Its schedstat stays open: read twice
    // a frame, opening it each time would cost more than the reading.
    if (driverThreadStat_ == -2) {
        // -2 means not looked for yet and -1 means not found. Setting -1 before the search keeps a
        // failed one from being repeated on each call.
        driverThreadStat_ = -1;
        if (DIR* d = opendir("/proc/self/task")) {
            while (const dirent* e = readdir(d)) {
                std::string comm;
                std::getline(std::ifstream(std::string("/proc/self/task/") + e->d_name + "/comm"), comm);
                if (comm.size() >= 4 && comm.compare(comm.size() - 4, 4, ":gl0") == 0) {
                    const std::string stat = std::string("/proc/self/task/") + e->d_name + "/schedstat";
                    driverThreadStat_ = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
                    break;
                }
            }
            closedir(d);
        }
    }
    if (driverThreadStat_ < 0) return -1.0;
    // The first field: nanoseconds on a CPU.
    char text[64];
    // Reading at offset 0 fetches fresh figures without a seek, and one byte is left for the
    // terminator. strtoull stops at the first space, so "2500000000 ..." gives 2.5 seconds.
    const ssize_t n = pread(driverThreadStat_, text, sizeof text - 1, 0);
    if (n <= 0) return -1.0;
    text[n] = 0;
    return double(std::strtoull(text, nullptr, 10)) / 1e9;
}

void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

int Window::width() const {
    int w = 0, h = 0;
    // The size in pixels, which on a high-DPI display can be larger than what windowSize()
    // reports.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

void Window::windowSize(int& w, int& h) const { SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h); }

// Empties SDL's whole event queue and keeps only two kinds, so any other reader of the queue would
// miss what is taken here. Key repeats are skipped, so holding F11 toggles once.
Window::Events Window::pumpEvents() {
    Events e;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) e.quit = true;
        else if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F11) e.toggleFullscreen = true;
    }
    return e;
}

// True once SDL's game controller subsystem is running.
bool Window::inputOwnsEvents() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("render", std::string("cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    // Reached only when SDL made the switch, so after a failure the flag still matches the window
    // and a later call tries again.
    fullscreen_ = on;
}

}  // namespace engine
