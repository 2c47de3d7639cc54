#pragma once
// The per-car gauge and fuel figures, by catalogue car index: top of the speed scale,
// rev scale, label count, tank size and drain rate. Shared by the on-screen cluster and
// the modelled one in the car's interior.
namespace dashboard {

struct CarDash {
    float topKmh;           // top of the speed scale, km/h
    float revNr;            // highest rev label, thousands of rpm
    int labels;             // intervals on the speed scale
    float gasTank;          // litres
    float fuelConsumption;  // tenths of a tank per second at full revs
};

inline constexpr CarDash CarDashTable[9] = {
    {250, 7, 5, 30, 0.00385f}, {250, 7, 5, 50, 0.004f},   {300, 8, 6, 40, 0.0035f},
    {300, 8, 6, 35, 0.00451f}, {300, 9, 6, 40, 0.00459f}, {300, 9, 6, 45, 0.0046f},
    {500, 8, 5, 65, 0.0048f},  {300, 8, 6, 40, 0.00457f}, {300, 10, 6, 48, 0.00455f},
};

// The row of car `car`, or nullptr for an index outside the catalogue.
inline const CarDash* carDash(int car) { return car >= 0 && car < 9 ? &CarDashTable[car] : nullptr; }

}  // namespace dashboard
