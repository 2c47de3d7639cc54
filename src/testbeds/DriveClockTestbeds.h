#pragma once
// The drive testbed at a chosen hour of the day-and-night cycle, for looking at and
// capturing the lighting: "drive-dawn", "drive-noon", "drive-dusk" and "drive-night"
// (dusk and night with the low beam switched on), each with a larger preview of the GPS
// map in the top-right corner.
namespace testbeds {

void registerDriveClockTestbeds();

}  // namespace testbeds
