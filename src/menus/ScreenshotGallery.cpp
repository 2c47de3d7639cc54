/*
 * Collects the paths of the .png files once at start and keeps an index into that list. The next
 * and previous handlers move the index, then GetPictureAndShowIt decodes that one file and hands
 * the pixels to the screen image. Opening and closing only switch the gallery object, so the list
 * and the chosen picture survive both.
 */
#include "menus/ScreenshotGallery.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Object.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/ScreenCapture.h"

namespace menus {

void ScreenshotGallery::start() {
    files.clear();
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, so the note appears. The order of the entries is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(engine::platform::dataFolder(), ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png") files.push_back(entry.path().string());
    }
    if (engine::Object* n = emptyNote.get()) n->setActive(files.empty());
    if (!files.empty()) GetPictureAndShowIt();
}

std::shared_ptr<engine::ui::UiImage> ScreenshotGallery::GetScreenshotImage(const std::string& filePath) {
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) return nullptr;
    auto img = std::make_shared<engine::ui::UiImage>();
    if (!engine::ScreenCapture::loadImage(filePath, img->width, img->height, img->rgba)) return nullptr;
    return img;
}

void ScreenshotGallery::GetPictureAndShowIt() {
    // The index is a public field, so it is checked here before it reaches the list.
    if (whichScreenShotIsShown < 0 || whichScreenShotIsShown >= int(files.size())) return;
    // A file that has gone since the list was made keeps the picture shown before.
    auto picture = GetScreenshotImage(files[size_t(whichScreenShotIsShown)]);
    if (!picture) return;
    if (engine::ui::Image* show = screenShow.get()) {
        show->image = std::move(picture);
        // The frame's dark placeholder colour would tint the photo: it shows as it was saved.
        show->color = engine::ui::Color(1.0f);
    }
}

void ScreenshotGallery::NextPicture() {
    if (files.empty()) return;
    whichScreenShotIsShown = (whichScreenShotIsShown + 1) % int(files.size());
    GetPictureAndShowIt();
}

void ScreenshotGallery::PreviousPicture() {
    if (files.empty()) return;
    // The size is added first because the remainder of a negative number is negative in C++: with
    // 5 files, going back from 0 gives (0 - 1 + 5) % 5 = 4.
    whichScreenShotIsShown = (whichScreenShotIsShown - 1 + int(files.size())) % int(files.size());
    GetPictureAndShowIt();
}

void ScreenshotGallery::openGallery() {
    if (engine::Object* g = scrnGallery.get()) g->setActive(true);
}

void ScreenshotGallery::closeGallery() {
    if (engine::Object* g = scrnGallery.get()) g->setActive(false);
}

void ScreenshotGallery::remapRefs(const engine::CloneMap& map) {
    map.remap(scrnGallery);
    map.remap(screenShow);
    map.remap(emptyNote);
}

}  // namespace menus
