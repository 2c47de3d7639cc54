#pragma once
// Builds the menu scene's photo gallery in code: a full-screen panel with the picture,
// previous and next, a note while there are no photos, and the way back; its
// `ScreenshotGallery` sits on `owner`, which stays active.
namespace engine {
class Object;
}

namespace menus {
class ScreenshotGallery;
}

namespace scenes {

menus::ScreenshotGallery& buildGalleryPanel(engine::Object& root, engine::Object& owner);

}  // namespace scenes
