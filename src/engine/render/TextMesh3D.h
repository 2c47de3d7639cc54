#pragma once
// Text standing in the world (signs, plates, floating labels): one textured quad per glyph
// in the object's XY plane, reading along +X, facing -Z (towards a camera looking +Z at
// it). The glyph mesh is rebuilt on the CPU when the text changes, so it works headless.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class TextMesh3D : public Component {
public:
    // In the scene's render list while enabled in an active object.
    void onEnable() override;
    void onDisable() override;
    enum class Anchor { Left, Center, Right };

    TextMesh3D() = default;
    explicit TextMesh3D(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);  // UTF-8; '\n' starts a new line

    float characterSize = 1.0f;  // height of one line, metres
    Anchor anchor = Anchor::Center;  // horizontal; the block is centred vertically on the object
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Cameras farther than this from the text leave it out (0: any distance); small print
    // costs a draw call wherever it is, readable or not.
    float drawDistance = 0.0f;

    // The glyph quads (rebuilt if the text, size or anchor changed) and the material that
    // samples the font atlas.
    const std::shared_ptr<Mesh>& mesh();
    const Material& material();
    // Width of the laid-out text, metres.
    float width();

private:
    void rebuild();

    std::string text_;
    std::shared_ptr<Mesh> mesh_;
    Material material_;
    float builtSize_ = -1.0f;
    Anchor builtAnchor_ = Anchor::Center;
    float width_ = 0.0f;
    bool dirty_ = true;
};

}  // namespace engine
