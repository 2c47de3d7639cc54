// The renderer's persistent lists: a drawable is listed exactly while it is enabled in an
// active object of a live scene, in creation order, whatever switched it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderList.h"

using namespace engine;

namespace {

// A live scene with three boxes under one group, a camera and a light. The pointers refer to
// things the scene owns, so they are good only while the engine keeps that scene and the objects
// are not destroyed.
struct ListScene {
    Engine eng;
    Scene* scene = nullptr;
    Object* group = nullptr;
    std::vector<MeshRenderer*> boxes;
    ListScene() {
        auto s = std::make_unique<Scene>("list");
        // Taken before the scene is moved into the engine below, which leaves s empty.
        scene = s.get();
        group = &s->createObject("group");
        for (int i = 0; i < 3; ++i)
            boxes.push_back(&s->createObject("box", group).addComponent<MeshRenderer>(shapes::box(Vec3(1.0f))));
        s->createObject("cam").addComponent<Camera>();
        s->createObject("sun").addComponent<Light>();
        eng.scenes().setActive(std::move(s));
    }
    // Dereferences the lookup unchecked, so it needs a scene that has gone live; one still being
    // built has no RenderList and gives null.
    const RenderList& list() const { return *scene->findSystem<RenderList>(); }
};

}  // namespace

TEST(RenderList, ListsWhatIsEnabledInActiveObjectsInCreationOrder) {
    ListScene t;
    ASSERT_NE(t.scene->findSystem<RenderList>(), nullptr);
    EXPECT_EQ(t.list().renderers(), t.boxes);
    EXPECT_EQ(t.list().cameras().size(), 1u);
    EXPECT_EQ(t.list().lights().size(), 1u);

    struct Case {
        const char* name;
        std::function<void(ListScene&)> off, on;
    };
    // Both cases switch the middle box. If it were simply appended on its return, the list would
    // read 0, 2, 1 and the comparison would fail.
    const Case cases[] = {
        {"renderer", [](ListScene& s) { s.boxes[1]->setEnabled(false); },
         [](ListScene& s) { s.boxes[1]->setEnabled(true); }},
        {"object", [](ListScene& s) { s.boxes[1]->object().setActive(false); },
         [](ListScene& s) { s.boxes[1]->object().setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.off(t);
        EXPECT_EQ(t.list().renderers(), (std::vector<MeshRenderer*>{t.boxes[0], t.boxes[2]}));
        c.on(t);
        EXPECT_EQ(t.list().renderers(), t.boxes) << "back in its place";
    }
    // Nothing is called on the boxes themselves: an inactive parent is enough to take all three
    // out.
    t.group->setActive(false);
    EXPECT_TRUE(t.list().renderers().empty());
    t.group->setActive(true);
    EXPECT_EQ(t.list().renderers(), t.boxes);
}

TEST(RenderList, ClonesJoinAndDestroyedOnesLeave) {
    ListScene t;
    Object& copy = t.boxes[0]->object().clone();
    ASSERT_EQ(t.list().renderers().size(), 4u);
    EXPECT_EQ(t.list().renderers().back(), copy.getComponent<MeshRenderer>());
    t.boxes[0]->object().destroy();
    // The list is read only after a frame, so the box need not leave at the very moment of
    // destroy.
    t.eng.frame(1.0f / 60.0f);
    // The copy was created after the three boxes and so stays last, though its source was first.
    EXPECT_EQ(t.list().renderers(), (std::vector<MeshRenderer*>{t.boxes[1], t.boxes[2], copy.getComponent<MeshRenderer>()}));
    // A scene being built lists nothing until it goes live.
    Scene asleep("asleep");
    asleep.createObject("box").addComponent<MeshRenderer>(shapes::box(Vec3(1.0f)));
    EXPECT_EQ(asleep.findSystem<RenderList>(), nullptr);
}
