// A copy of a started car or HUD is whole: no reference any of its components holds points
// back into the original (a copied car whose controls drove the original's lights).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/CarTemplates.h"
#include "scenes/TrafficCarTemplates.h"
#include "scenes/hud/ControlsHud.h"
#include "scenes/hud/DashboardHud.h"
#include "scenes/hud/NearMissHud.h"
#include "spawn/SpawnScene.h"
#include "state/Starter.h"

namespace {

// Every object and component of a tree.
std::set<const void*> treeOf(const engine::Object& root) {
    // Holds addresses of objects and of components in one set, since a reference may point at
    // either kind. The walk uses its own stack instead of recursion, and the order of visits does
    // not matter to a set.
    std::set<const void*> all;
    std::vector<const engine::Object*> stack{&root};
    while (!stack.empty()) {
        const engine::Object* o = stack.back();
        stack.pop_back();
        all.insert(o);
        for (const auto& c : o->components()) all.insert(c.get());
        for (const auto& ch : o->children()) stack.push_back(ch.get());
    }
    return all;
}

// Clones `original` (started a few frames ago) and checks the copy's references.
void expectWholeCopy(spawntest::SpawnScene& s, engine::Object& original, const std::string& what) {
    SCOPED_TRACE(what);
    // Filled by clone() with the addresses that the copy's references point to; these are then
    // looked up in both trees.
    std::vector<const void*> targets;
    engine::Object& copy = original.clone(nullptr, &targets);
    EXPECT_FALSE(targets.empty()) << "it holds references, so the check means something";
    // Both trees are collected right after cloning, before another frame can move objects in or
    // out of them.
    const std::set<const void*> inOriginal = treeOf(original);
    const std::set<const void*> inCopy = treeOf(copy);
    // A target outside both trees is accepted, so the check against the original is not enough by
    // itself: at least one reference must land inside the copy.
    size_t intoCopy = 0;
    for (const void* t : targets) {
        EXPECT_EQ(inOriginal.count(t), 0u) << "a reference of the copy points into the original";
        intoCopy += inCopy.count(t);
    }
    EXPECT_GT(intoCopy, 0u);
    s.frames(2);  // and the copy runs
    // Both go before the next template is built, so one scene can serve the whole list without
    // filling up.
    copy.destroy();
    original.destroy();
    s.frames(1);
}

// One scene is used for all families. Each car runs three frames before it is copied, because
// references taken up at start are the ones most easily left pointing at the original.
TEST(CloneWhole, EveryCarTemplateCopiesWhole) {
    spawntest::SpawnScene s;
    state::runFirstStart(s.store());
    s.ground();
    s.activate();
    struct Family {
        const char* name;
        std::vector<vehicle::CarTemplate> templates;
    };
    const Family families[] = {
        {"player", scenes::carTemplates()},
        {"display", scenes::displayCarTemplates()},
        {"traffic", scenes::trafficCarTemplates({0, 1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const Family& f : families)
        for (size_t i = 0; i < f.templates.size(); ++i) {
            engine::Object& car = f.templates[i](s.scene(), engine::Vec3(0.0f, 1.0f, float(i) * 10.0f), engine::Quat());
            s.frames(3);
            expectWholeCopy(s, car, std::string(f.name) + " car " + std::to_string(i));
        }
    // The opponent comes from a builder of its own and is in none of the template lists, so it is
    // checked separately.
    engine::Object& opponent = scenes::buildDragOpponent(s.scene(), 3, 0, engine::Vec3(0.0f, 1.0f, 0.0f), engine::Quat());
    s.frames(3);
    expectWholeCopy(s, opponent, "drag opponent");
}

TEST(CloneWhole, EveryHudCopiesWhole) {
    spawntest::SpawnScene s;
    state::runFirstStart(s.store());
    s.activate();
    // Holds functions instead of finished HUDs, so that each HUD is built in its turn, after the
    // one before has been checked and destroyed.
    const std::vector<std::pair<const char*, std::function<engine::Object&()>>> huds = {
        {"controls", [&]() -> engine::Object& { return scenes::hud::buildControlsHud(s.scene()).canvas->object(); }},
        {"dashboard", [&]() -> engine::Object& { return scenes::hud::buildDashboardHud(s.scene()).canvas->object(); }},
        {"near miss", [&]() -> engine::Object& { return scenes::hud::buildNearMissHud(s.scene()).canvas->object(); }},
    };
    for (const auto& [name, build] : huds) {
        engine::Object& hud = build();
        s.frames(3);
        expectWholeCopy(s, hud, name);
    }
}

}  // namespace
