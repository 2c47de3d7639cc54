#pragma once
// "car-grid" and "car-grid-night": the nine car models parked three by three under one
// fixed three-quarter view (the middle row tail first), at noon and at night with their
// lamps lit, so the models can be told apart and their lights checked in one picture.
namespace testbeds {

void registerCarGridTestbeds();

}  // namespace testbeds
