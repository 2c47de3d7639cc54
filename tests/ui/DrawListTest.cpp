// What the renderer receives: draw order, batching by texture, alpha and hidden widgets.
#include "engine/ui/CanvasGroup.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

using DrawListTest = uitest::UiTest;

TEST_F(DrawListTest, DrawsInTreeOrderAndSkipsHiddenObjects) {
    Image& back = createImage(root(), "Back", topLeft(0, 0, 100, 100), rgba8(255, 0, 0));
    Image& front = createImage(root(), "Front", topLeft(10, 10, 50, 50), rgba8(0, 255, 0));
    Image& gone = createImage(front.object(), "Gone", topLeft(0, 0, 5, 5), rgba8(0, 0, 255));
    gone.object().setActive(false);
    (void)back;
    start();
    const DrawList& dl = buildDrawList(scene(), {1280, 720});
    ASSERT_EQ(dl.vertices.size(), 8u);
    EXPECT_EQ(dl.vertices[0].r, 255);
    EXPECT_EQ(dl.vertices[4].g, 255);
    // Plain colours batch into one untextured command.
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.commands[0].image, nullptr);
    EXPECT_EQ(dl.commands[0].indexCount, 12u);
    for (uint32_t i : dl.indices) EXPECT_LT(i, dl.vertices.size());
}

TEST_F(DrawListTest, GroupAlphaMultipliesAndTexturesSplitCommands) {
    RectTransform& panel = createRect(root(), "Panel", topLeft(0, 0, 400, 400));
    panel.object().addComponent<CanvasGroup>().alpha = 0.5f;
    Image& img = createImage(panel.object(), "Pic", topLeft(0, 0, 100, 100), rgba8(255, 255, 255, 128));
    img.image = std::make_shared<UiImage>();
    img.image->width = img.image->height = 1;
    img.image->rgba = {255, 255, 255, 255};
    Image& rt = createImage(panel.object(), "Mirror", topLeft(100, 0, 100, 100));
    rt.renderTexture = 42;
    createText(panel.object(), "Label", topLeft(0, 100, 200, 50), "Hi", 24.0f);
    start();
    const DrawList& dl = buildDrawList(scene(), {1280, 720});
    ASSERT_EQ(dl.commands.size(), 3u);
    EXPECT_EQ(dl.commands[0].image, img.image.get());
    EXPECT_EQ(dl.commands[1].renderTexture, 42u);
    EXPECT_EQ(dl.commands[2].image, FontAtlas::shared().image());
    EXPECT_EQ(dl.vertices[0].a, 64);  // 128 x 0.5
    // Render targets are sampled with v upwards: the widget's top shows the texture's top.
    EXPECT_FLOAT_EQ(dl.vertices[4].v, 1.0f);
    EXPECT_FLOAT_EQ(dl.vertices[0].v, 0.0f);
}
