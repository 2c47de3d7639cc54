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

TEST_F(DrawListTest, PlainBoxesAndTextShareOneCommandThroughTheFontsWhiteTexel) {
    if (!FontAtlas::shared().loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    const UiImage* atlas = FontAtlas::shared().image();
    // Box, label, box, label, box: the way a dashboard lays out its readouts.
    for (int i = 0; i < 3; ++i) {
        createImage(root(), "Box", topLeft(0, 60.0f * float(i), 200, 50), rgba8(40, 40, 40));
        if (i < 2) createText(root(), "Label", topLeft(0, 60.0f * float(i), 200, 50), "KM/H", 20.0f);
    }
    // An icon between them still needs a command of its own.
    Image& icon = createImage(root(), "Icon", topLeft(300, 0, 10, 10), rgba8(255, 255, 255));
    icon.image = std::make_shared<UiImage>();
    icon.image->width = icon.image->height = 1;
    icon.image->rgba = {255, 255, 255, 255};
    createImage(root(), "After", topLeft(300, 20, 10, 10), rgba8(200, 0, 0));
    start();
    const DrawList& dl = buildDrawList(scene(), {1280, 720});
    ASSERT_EQ(dl.commands.size(), 3u);
    EXPECT_EQ(dl.commands[0].image, atlas);
    EXPECT_EQ(dl.commands[1].image, icon.image.get());
    EXPECT_EQ(dl.commands[2].image, nullptr) << "plain after an icon stays plain";
    // Every box vertex of the first command samples the white texel, before and after text.
    size_t white = 0;
    for (uint32_t k = 0; k < dl.commands[0].indexCount; ++k) {
        const UiVertex& v = dl.vertices[dl.indices[dl.commands[0].firstIndex + k]];
        if (v.r == 40 && v.g == 40) {
            EXPECT_FLOAT_EQ(v.u, atlas->whiteU);
            EXPECT_FLOAT_EQ(v.v, atlas->whiteV);
            ++white;
        }
    }
    EXPECT_EQ(white, 3u * 6u) << "three boxes, six corners each in the index list";
    // The white texel really is white and opaque, and so are its neighbours that filtering reads.
    const int tx = int(atlas->whiteU * float(atlas->width)), ty = int(atlas->whiteV * float(atlas->height));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const size_t at = (size_t(ty + dy) * size_t(atlas->width) + size_t(tx + dx)) * 4;
            EXPECT_EQ(atlas->rgba[at + 3], 255);
            EXPECT_EQ(atlas->rgba[at], 255);
        }
}
