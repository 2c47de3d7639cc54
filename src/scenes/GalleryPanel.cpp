/*
 * Assembles the photo viewer and hands its pieces to the gallery component. The component is
 * created first so that the buttons can be bound to it, and it receives the picture, the empty
 * note and the panel itself. It lives on another object than the panel, so hiding the panel does
 * not switch it off.
 */
#include "scenes/GalleryPanel.h"

#include "engine/ui/RectTransform.h"
#include "menus/ScreenshotGallery.h"
#include "scenes/MenuWidgets.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

menus::ScreenshotGallery& buildGalleryPanel(Object& root, Object& owner) {
    auto& gallery = owner.addComponent<menus::ScreenshotGallery>();
    Image& panel = createImage(root, "Gallery", {}, rgba8(6, 8, 14));
    rectOf(panel.object()).stretch();
    Object& p = panel.object();
    label(p, "Title", topLeft(60, 20, 600, 64), "PHOTOS", 48.0f, TextAlign::MiddleLeft, White, true);
    // The frame is 8 units larger each way than the picture made after it, which leaves a border
    // of 4 units on every side.
    createImage(p, "Frame", at(Vec2(0.5f), 0, 10, 968, 548), rgba8(40, 44, 56)).raycastTarget = false;
    Image& picture = createImage(p, "Picture", at(Vec2(0.5f), 0, 10, 960, 540), rgba8(16, 18, 26));
    picture.raycastTarget = false;
    gallery.screenShow = picture;
    gallery.emptyNote = label(p, "Empty", at(Vec2(0.5f), 0, 10, 900, 60),
                              "No photos yet: open the pause menu on a map and choose PHOTO MODE.", 26.0f,
                              TextAlign::MiddleCenter, Muted, true)
                            .object();
    onClick(menuButton(p, "GalleryPrev", at(Vec2(0.0f, 0.5f), 20, 10, 72, 96), "◀", ButtonDark, 34.0f), gallery,
            &menus::ScreenshotGallery::PreviousPicture);
    onClick(menuButton(p, "GalleryNext", at(Vec2(1.0f, 0.5f), -20, 10, 72, 96), "▶", ButtonDark, 34.0f), gallery,
            &menus::ScreenshotGallery::NextPicture);
    onClick(menuButton(p, "GalleryBack", at(Vec2(1.0f, 0.0f), -40, 24, 200, 64), "BACK", ButtonDark, 28.0f), gallery,
            &menus::ScreenshotGallery::closeGallery);
    gallery.scrnGallery = p;
    // The panel is hidden last, once everything is built and wired.
    p.setActive(false);
    return gallery;
}

}  // namespace scenes
