#pragma once
// Puts the driven car into a scene: when the scene is created it builds the template of the
// car in "Car" at the start point the running challenge asks for. In the garage the same
// component is the car browser: previous / next (wrapping around) and confirm.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "vehicle/CarTemplate.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace vehicle {

class CarSpawner : public engine::Component {
public:
    std::vector<CarTemplate> characterList;
    int Index = 0;
    engine::Ref<engine::Object> spawnPosition;
    engine::Ref<engine::Object> instan;
    bool notChild = false;
    bool multiSpawners = false;
    engine::Ref<engine::Object> posRace, posDragRace, posParking;
    // The challenge zones' own start points, by zone number - 1 (unset where a zone has none):
    // the fuel and distance runs start at the one START was pressed in.
    std::vector<engine::Ref<engine::Object>> zoneStarts;
    bool Rndm = false;
    int randSpawn = 0;
    bool hasAudio = false;
    engine::Ref<engine::AudioSource> click;

    void awake() override;
    void remapRefs(const engine::CloneMap& map) override;

    void ToggleLeft();
    void ToggleRight();
    void ConfirmButton();

    // The start point used for a challenge code.
    engine::Object* startPointFor(int challengeType) const;

private:
    void browse(int step);
    // Builds characterList[Index] at the point; nullptr when there is nothing to build.
    engine::Object* spawnAt(const engine::Object* point, bool underSpawner);
    void playClick();
};

}  // namespace vehicle
