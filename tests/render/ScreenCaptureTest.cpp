/*
 * Checks PNG saving by writing a file and decoding it again with stb_image, whose implementation
 * is compiled here, and checks refusals through the captured log. The request queue is static, so
 * anything left in it would be seen by later code in the same process; its test therefore empties
 * it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace engine;

TEST(ScreenCapture, SavesPixelsTopRowFirstAndFlipsGlRows) {
    const int w = 3, h = 2;
    // GL order: bottom row first. Bottom row red, top row green.
    std::vector<uint8_t> px;
    for (int i = 0; i < w; ++i) px.insert(px.end(), {255, 0, 0, 255});
    for (int i = 0; i < w; ++i) px.insert(px.end(), {0, 255, 0, 255});
    ScreenCapture::flipRows(px, w, h);
    const auto path = std::filesystem::temp_directory_path() / "tarmac_capture_test.png";
    ASSERT_TRUE(ScreenCapture::savePng(path.string(), w, h, px));

    int rw = 0, rh = 0, comp = 0;
    // Asking for 4 channels fixes the layout at four bytes a pixel, so the second row starts at
    // byte 12.
    unsigned char* data = stbi_load(path.string().c_str(), &rw, &rh, &comp, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(data[1], 255);               // first row of the file: green (the top)
    EXPECT_EQ(data[(w * 4) + 0], 255);     // second row: red
    stbi_image_free(data);
    std::filesystem::remove(path);
}

TEST(ScreenCapture, RefusesMissingPixelsAndUnwritablePaths) {
    log::Capture cap;
    // A 4 by 4 image needs 64 bytes and gets 10. The next save has its full 4 bytes, so only the
    // missing directory can stop it.
    EXPECT_FALSE(ScreenCapture::savePng("/tmp/never.png", 4, 4, std::vector<uint8_t>(10)));
    EXPECT_TRUE(cap.contains("has no pixels", "render"));
    EXPECT_FALSE(ScreenCapture::savePng("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4, 255)));
    EXPECT_TRUE(cap.contains("cannot write", "render"));
}

TEST(ScreenCapture, RequestsQueueUntilTheRendererTakesThem) {
    ScreenCapture::take();
    EXPECT_FALSE(ScreenCapture::pending());
    ScreenCapture::request("a.png");
    ScreenCapture::request("b.png");
    EXPECT_TRUE(ScreenCapture::pending());
    // Hands over the requests in the order they came and leaves the queue empty.
    const auto taken = ScreenCapture::take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], "a.png");
    EXPECT_FALSE(ScreenCapture::pending());
}
