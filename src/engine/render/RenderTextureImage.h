#pragma once
// A UI image that shows a render target: the target's GL texture exists only once a camera
// has drawn into it (and is rebuilt when it is resized), so the image takes its id anew
// every frame. Until then the image shows its plain colour.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"

namespace engine {

class RenderTextureImage : public Component {
public:
    Ref<ui::Image> image;
    std::shared_ptr<RenderTexture> texture;

    void lateUpdate() override {
        if (ui::Image* i = image.get()) i->renderTexture = texture ? texture->textureId() : 0u;
    }
    void remapRefs(const CloneMap& map) override { map.remap(image); }
};

}  // namespace engine
