#pragma once
// MOUNTAIN CITY as the game builds it, with the player's car parked where the traffic shows
// itself: beside a lit junction ("traffic-junction", the busiest density), beside the
// mountain road ("traffic-mountain") and standing in its lane on the south loop, where the
// cars that come up behind it overtake ("traffic-overtake"); and the town's pedestrians on
// a pavement, in a chatting group and at a lit junction's crossings ("pedestrians-...").
namespace testbeds {

void registerTownTrafficTestbeds();

}  // namespace testbeds
