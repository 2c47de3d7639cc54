// The purchase manager of the real menu scene outlives scene loads: the same instance, still
// initialised, in the map and back in the menu, with no second one left behind.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "scenes/BuildList.h"
#include "services/IAPManager.h"
#include "services/ServicesFixture.h"

namespace servicestest {
namespace {

class KeptServices : public ServicesTest {
protected:
    void TearDown() override {
        for (int i = 0; i <= 5; ++i) engine::SceneManager::unregisterScene(i);
        ServicesTest::TearDown();
    }
    void load(int index) {
        ASSERT_TRUE(eng.scenes().loadAsync(index));
        eng.runFrames(30);
        ASSERT_EQ(eng.scenes().activeIndex(), index);
    }
};

TEST_F(KeptServices, ThePurchaseManagerSurvivesASwitchToAMapAndBack) {
    scenes::registerBuildList();
    services_ = std::make_unique<services::LocalServices>(quickOptions());
    services_->attach(eng);
    load(1);
    services::IAPManager* first = services::IAPManager::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->dontDestroy);
    ASSERT_TRUE(first->IsInitialized());
    for (int index : {2, 1}) {
        load(index);
        EXPECT_EQ(services::IAPManager::Instance(), first);
        EXPECT_EQ(scene().findComponents<services::IAPManager>(true).size(), 1u) << "the scene's own one removed itself";
        EXPECT_TRUE(first->IsInitialized()) << "not initialised again";
        EXPECT_EQ(&first->scene(), &scene());
    }
}

}  // namespace
}  // namespace servicestest
