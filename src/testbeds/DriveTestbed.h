#pragma once
// The driving testbeds: "drive" puts the chosen catalogue car (key "Car") with its model
// on the test ground, with a chase view and the game's own controls (HUD and keyboard);
// "cars" lines up the nine car models and circles each in turn for looking them over.
namespace engine {
class Scene;
}

namespace testbeds {

void buildDriveTestbed(engine::Scene& scene);
void buildCarLineupTestbed(engine::Scene& scene);
void registerDriveTestbed();

}  // namespace testbeds
