#pragma once
// The menu's photo gallery: lists the screenshots in the data folder when the menu starts
// and shows them one at a time, with next and previous wrapping round.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace menus {

class ScreenshotGallery : public engine::Component {
public:
    engine::Ref<engine::Object> scrnGallery;
    engine::Ref<engine::ui::Image> screenShow;
    std::vector<std::string> files;
    int whichScreenShotIsShown = 0;
    // Shown instead of a picture while there is none.
    engine::Ref<engine::Object> emptyNote;

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    void openGallery();
    void closeGallery();
    void NextPicture();
    void PreviousPicture();

    void GetPictureAndShowIt();
    // The picture of a file, or none when it is missing or not an image.
    static std::shared_ptr<engine::ui::UiImage> GetScreenshotImage(const std::string& filePath);
};

}  // namespace menus
