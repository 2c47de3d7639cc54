#pragma once
// First-run set-up: writes the nine-car catalogue and the player's starting state into the
// store the first time the game runs, and nothing on later starts. "Start" is written
// last, so an interrupted first run is done again in full.
#include <array>

#include "engine/core/Component.h"

namespace engine {
class Prefs;
}

namespace state {

struct CatalogueRow {
    float hpTxt, tqTxt, hp, brk, grip, fuel, price, priceXp;
};

inline constexpr int CarCount = 9;

// Displayed figures, physics torque, ratings, starting fuel, price and experience needed.
inline constexpr std::array<CatalogueRow, CarCount> Catalogue{{
    {365, 550, 2500, 20, 10, 8, 30000, 0},
    {475, 645, 3000, 20, 30, 8, 50000, 250},
    {641, 627, 3600, 30, 30, 8, 120000, 550},
    {577, 700, 3500, 40, 20, 8, 180000, 1000},
    {710, 770, 3700, 50, 20, 8, 220000, 1800},
    {650, 443, 3500, 60, 30, 8, 300000, 3000},
    {1500, 1600, 4150, 70, 50, 8, 700000, 6500},
    {640, 600, 3200, 60, 70, 8, 180000, 2500},
    {610, 560, 3200, 60, 60, 8, 155000, 3000},
}};

inline constexpr float OwnedMarker = 69420.0f;

// Runs the first-run set-up on `store` if it has not been done yet. Returns true when it ran.
bool runFirstStart(engine::Prefs& store);
// The set-up itself, unconditionally and without a word.
void writeFirstStart(engine::Prefs& store);

class Starter : public engine::Component {
public:
    void start() override;
};

}  // namespace state
