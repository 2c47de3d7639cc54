// The sky's generated cloud texture: it must tile without a seam (the sky shader repeats it
// across the dome) and have contrast in both channels (the coverage threshold relies on it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/CloudNoise.h"

namespace {

TEST(CloudNoise, TilesWithoutASeamAndSpansTheFullRange) {
    const int n = 128;
    const std::vector<uint8_t> t = engine::makeCloudNoise(n);
    ASSERT_EQ(t.size(), size_t(n) * n * 4);
    auto at = [&](int x, int y, int c) { return int(t[(size_t(y) * n + size_t(x)) * 4 + size_t(c)]); };
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c == 0 ? "broad" : "detail");
        // Across the wrap the step between texels is no bigger than steps inside the texture.
        int inside = 0, across = 0, lo = 255, hi = 0;
        for (int i = 0; i < n; ++i) {
            inside = std::max({inside, std::abs(at(n / 2, i, c) - at(n / 2 - 1, i, c)),
                               std::abs(at(i, n / 2, c) - at(i, n / 2 - 1, c))});
            across = std::max({across, std::abs(at(0, i, c) - at(n - 1, i, c)), std::abs(at(i, 0, c) - at(i, n - 1, c))});
            for (int j = 0; j < n; ++j) {
                lo = std::min(lo, at(i, j, c));
                hi = std::max(hi, at(i, j, c));
            }
        }
        EXPECT_LE(across, inside + 2);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 255);
    }
    EXPECT_EQ(engine::makeCloudNoise(n), t) << "the same sky every start";
}

}  // namespace
