#pragma once
// The `mirror` testbed: coloured shapes seen by the main camera and, in a corner, by a
// camera with a left-right mirrored projection rendering into a texture (the rear-view
// mirror's technique), so a glance shows whether the mirror flips sides.
namespace testbeds {

void registerMirrorTestbed();

}  // namespace testbeds
