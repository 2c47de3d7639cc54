// The loading overlay's draw: one tip always shows; with two or more the last never does;
// exactly one picture is switched on, the one recorded in `rnd`.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuFixture.h"

namespace {

using menus::LoadingMenu;

// Reads a random draw through its results: many identical overlays are drawn once each and the
// outcomes are tallied. showOverlays builds them switched off inside start(), then switches them
// on and runs one frame, so each draw finds its tips, label and pictures already filled in. The
// tests then look at the label text, `rnd` and the pictures' active flags.
class LoadingMenuTest : public menustest::MenuTest {
protected:
    // `count` overlays with the same tips and three pictures, all switched on together.
    std::vector<LoadingMenu*> showOverlays(int count, const std::vector<std::string>& tips) {
        std::vector<LoadingMenu*> out;
        start([&](engine::Scene& s) {
            for (int i = 0; i < count; ++i) {
                engine::Object& o = s.createObject("Overlay " + std::to_string(i));
                auto& l = o.addComponent<LoadingMenu>();
                l.tips = tips;
                l.tipTxt = &s.createObject("Tip", &o).addComponent<engine::ui::Text>();
                for (int p = 0; p < 3; ++p) {
                    engine::Object& pic = s.createObject("Picture " + std::to_string(p), &o);
                    // Off beforehand, so a picture found on later was switched on by the overlay.
                    pic.setActive(false);
                    l.images.emplace_back(&pic);
                }
                // start() runs a frame straight after building; staying off through it holds the
                // draw back until the overlays are shown together below.
                o.setActive(false);
                // The scene owns the overlay, so read these pointers before the next start()
                // replaces that scene.
                out.push_back(&l);
            }
        });
        for (LoadingMenu* l : out) l->object().setActive(true);
        eng.frame(1.0f / 60.0f);
        return out;
    }
};

TEST_F(LoadingMenuTest, TipDrawSkipsTheLastOfSeveral) {
    struct Case {
        std::vector<std::string> tips;
        std::vector<std::string> expected;  // every text that may appear, and must appear
    };
    const Case cases[] = {
        {{"only"}, {"Tips: only"}},
        {{"a", "b"}, {"Tips: a"}},
        {{"a", "b", "c", "d"}, {"Tips: a", "Tips: b", "Tips: c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tips.size());
        // The map sorts its keys, so `expected` must be in alphabetical order; comparing whole
        // lists catches both a missing tip and an unwanted one.
        std::map<std::string, int> seen;
        for (LoadingMenu* l : showOverlays(300, c.tips)) ++seen[l->tipTxt->text];
        std::vector<std::string> texts;
        for (auto& [text, n] : seen) texts.push_back(text);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST_F(LoadingMenuTest, ShowsExactlyTheDrawnPicture) {
    std::map<int, int> drawn;
    for (LoadingMenu* l : showOverlays(300, {"a", "b"})) {
        ASSERT_GE(l->rnd, 0);
        ASSERT_LT(l->rnd, 3);
        ++drawn[l->rnd];
        for (int p = 0; p < 3; ++p) EXPECT_EQ(l->images[size_t(p)]->activeSelf(), p == l->rnd);
    }
    // The bounds asserted above leave only keys 0, 1 and 2, so a size of three means each was
    // drawn.
    EXPECT_EQ(drawn.size(), 3u) << "every picture comes up";
}

TEST_F(LoadingMenuTest, DrawsOnceWhenFirstShown) {
    auto overlays = showOverlays(1, {"a", "b", "c"});
    LoadingMenu* l = overlays[0];
    // A marker without the "Tips: " prefix, which a second draw would overwrite.
    l->tipTxt->text = "kept";
    l->object().setActive(false);
    l->object().setActive(true);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(l->tipTxt->text, "kept") << "showing the overlay again keeps its tip";
}

TEST_F(LoadingMenuTest, EmptyListsAreLoggedNotFatal) {
    engine::log::Capture logs;
    auto overlays = showOverlays(1, {});
    EXPECT_EQ(overlays[0]->tipTxt->text, "");
    EXPECT_TRUE(logs.contains("no tips", "menu"));

    // This overlay is active from creation, so start()'s own frame is enough to run it.
    start([](engine::Scene& s) {
        engine::Object& o = s.createObject("Bare");
        o.addComponent<LoadingMenu>().tips = {"x"};  // no label, no pictures
    });
    EXPECT_TRUE(logs.contains("no pictures", "menu"));
}

}  // namespace
