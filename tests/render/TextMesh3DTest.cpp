/*
 * Checks the mesh that a line of 3D text turns into: its quads, its size in metres, its place
 * around the anchor and its rebuilding. Each test changes a field or the text and then asks for
 * mesh() again, since that is where the change has to show.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/FontAtlas.h"

using namespace engine;

namespace {

struct TextFixture : ::testing::Test {
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the font
        // reports no failures.
        if (!FontAtlas::shared().loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    Scene scene{"text"};
    TextMesh3D& text = scene.createObject("sign").addComponent<TextMesh3D>("GAS");
};

}  // namespace

TEST_F(TextFixture, OneQuadPerVisibleGlyphSizedInMetres) {
    text.characterSize = 2.0f;
    const Mesh& m = *text.mesh();
    EXPECT_TRUE(m.validate());
    // Three letters at four vertices and two triangles each.
    EXPECT_EQ(m.vertices.size(), 12u);
    EXPECT_EQ(m.triangleCount(), 6u);
    EXPECT_LE(m.bounds().size().y, 2.0f + 1e-4f);
    EXPECT_GT(m.bounds().size().y, 0.8f);
    ASSERT_TRUE(text.material().texture);
    EXPECT_TRUE(text.material().texture->valid());
    EXPECT_TRUE(text.material().blended());
}

TEST_F(TextFixture, AnchorPlacesTheLineAroundTheOrigin) {
    const float w = text.width();
    ASSERT_GT(w, 0.5f);
    text.anchor = TextMesh3D::Anchor::Center;
    // The tolerance is a tenth of the line's width because the drawn shapes need not fill the
    // measured width exactly.
    EXPECT_NEAR(text.mesh()->bounds().center().x, 0.0f, w * 0.1f);
    text.anchor = TextMesh3D::Anchor::Left;
    EXPECT_GT(text.mesh()->bounds().min.x, -w * 0.1f);
    text.anchor = TextMesh3D::Anchor::Right;
    EXPECT_LT(text.mesh()->bounds().max.x, w * 0.1f);
}

TEST_F(TextFixture, ChangingTheTextRebuildsAndBumpsTheVersion) {
    const uint32_t v = text.mesh()->version();
    const float w = text.width();
    text.setText("GAS STATION\nOPEN");
    EXPECT_GT(text.mesh()->version(), v);
    EXPECT_GT(text.width(), w);
    // Ten letters in GAS STATION and four in OPEN.
    EXPECT_EQ(text.mesh()->vertices.size(), 4u * 14u);  // spaces and newlines draw nothing
    text.setText("");
    EXPECT_TRUE(text.mesh()->vertices.empty());
}
