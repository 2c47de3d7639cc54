#pragma once
// The loading screen shown while a scene loads: one of the map pictures, a tip and
// "LOADING…". It catches every pointer. The menu shows it before a map; a map shows it on
// a canvas over its whole HUD before a challenge or a retry reloads it.
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace menus {
class LoadingMenu;
}

namespace scenes {

// Sort order of a map's loading canvas: over every HUD canvas of the map.
inline constexpr int LoadingCanvasOrder = 100;

// The overlay under `parent`, hidden until shown: with one of every map's pictures, or only
// `map`'s (0 for the first map) where the load can only be of that map.
menus::LoadingMenu& buildLoadingOverlay(engine::Object& parent, const char* name, int map = -1);

// A canvas of its own at `sortOrder` holding the overlay with the picture of the map the
// scene is (a reload is of the same map); returns the overlay's object.
engine::Object& buildLoadingCanvas(engine::Scene& scene, const char* name, int sortOrder = LoadingCanvasOrder);

}  // namespace scenes
