#!/usr/bin/env python3
"""Writes assets/maps/mountain_city.json: a 5 x 4 block town below a mountain road with
hairpins. Run from the checkout root; the output is deterministic."""
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mapgen import (Terrain, AVENUE_PAVE, AVENUE_W, AVENUE_WALK, COUNTRY_LANE, STREET_WALK, arc, leg, graded, road,
                    block_buildings, scatter_trees, car_park, gas_station, gateway, grid_walks, grid_crossings,
                    write, r1)

rng = random.Random(20)
TOWN_H = 10.0
XS = [-200, -120, -40, 40, 120, 200]   # north-south streets
ZS = [-160, -80, 0, 80, 160]           # east-west streets; z = 0 is the avenue
CAR_PARK_X = -10                       # the car park off Road -160's south side
GAS_X = 80                             # the gas station's drive, south off the avenue
# A broad shoulder that the hairpins climb to a pass, and snowy peaks behind it.
HILLS = [dict(centre=[0, 560], radius=420, height=80), dict(centre=[-60, 840], radius=380, height=210),
         dict(centre=[260, 960], radius=300, height=150), dict(centre=[-340, 990], radius=320, height=170),
         dict(centre=[380, 640], radius=260, height=90), dict(centre=[-420, 560], radius=280, height=80),
         dict(centre=[560, 300], radius=200, height=45), dict(centre=[-560, 200], radius=220, height=55),
         dict(centre=[120, 720], radius=120, height=40), dict(centre=[-200, 700], radius=140, height=45)]
FLAT = dict(min=[-250, -210], max=[250, 210], height=TOWN_H, blend=70)
terrain = Terrain(TOWN_H, HILLS, [FLAT])
natural = terrain.height

roads = []
for x in XS:
    roads.append(road(f"Street {x}", [[x, z] for z in ZS]))
for z in ZS:
    pts = [[x, z] for x in XS]
    if z == 0:
        pts.insert(4, [GAS_X, 0])  # the gas station's drive
        roads.append(road("Avenue", pts, lanes=2, width=AVENUE_W, pavement=AVENUE_PAVE))
    else:
        if z == -160:
            pts.insert(3, [CAR_PARK_X, -160])  # the car park's way in
        roads.append(road(f"Road {z}", pts))
drive, station, removal = gas_station(GAS_X, 0)
roads.append(drive)
# The car park south of Road -160, so a parking run means steering into spaces.
park_road, parking_spaces = car_park(CAR_PARK_X, -160, 44)
roads.append(park_road)
# A country loop south of the town from corner to corner. Every street corner inside the
# town lies within 100 m of a traffic light, where no car may be spawned; the loop gives
# the south edge lanes to spawn from that lead straight into town.
roads.append(road("South Loop", [[-200, -160], [-200, -250], [-170, -300], [-110, -320], [110, -320], [170, -300],
                                 [200, -250], [200, -160]], pavement=0))

# The mountain road: north out of the town's east corner, three hairpins up the east face,
# across the top and three hairpins down the west face back into the town.
path = [(200, 160), (200, 200), (204, 230)]
path += arc(224, 240, 22, math.radians(250), math.radians(270), 3)
path += leg(220, 60, 262)[1:]
path += arc(60, 284, 22, math.radians(180), math.radians(360), 10)       # hairpin 1 (west end)
path += leg(60, 250, 306)[1:]
path += arc(250, 328, 22, math.radians(180), math.radians(0), 10)        # hairpin 2 (east end)
path += leg(250, 50, 350)[1:]
path += arc(50, 372, 22, math.radians(180), math.radians(360), 10)       # hairpin 3
path += leg(50, 150, 394)[1:]
path += [(175, 410), (180, 440), (160, 470), (110, 485), (60, 480)]      # round the shoulder to the pass
path += leg(60, -60, 478)[1:]
path += [(-110, 485), (-160, 470), (-180, 440), (-175, 410)]
path += leg(-150, -50, 394)
path += arc(-50, 372, 22, math.radians(0), math.radians(180), 10)       # hairpin 4
path += leg(-50, -250, 350)[1:]
path += arc(-250, 328, 22, math.radians(0), math.radians(-180), 10)       # hairpin 5
path += leg(-250, -60, 306)[1:]
path += arc(-60, 284, 22, math.radians(0), math.radians(180), 10)       # hairpin 6
path += leg(-60, -220, 262)[1:]
path += [(-216, 240), (-204, 225), (-200, 200), (-200, 160)]
# Held to a 9 % grade from both ends.
roads.append(road("Mountain Road", graded(path, natural, TOWN_H, TOWN_H), pavement=0))

# Blocks: buildings round the edge of most, a park, the gas station, an open square.
buildings, trees, furniture = [], [], []
PARK = (-120, 80); GAS = (40, -80); SQUARE = (-40, -160)
for i in range(len(XS) - 1):
    for j in range(len(ZS) - 1):
        x0, x1, z0, z1 = XS[i], XS[i + 1], ZS[j], ZS[j + 1]
        m0 = 11 + (4 if z0 == 0 else 0); m1 = 11 + (4 if z1 == 0 else 0)
        if (x0, z0) == PARK:
            for _ in range(30):
                x, z = rng.uniform(x0 + 14, x1 - 14), rng.uniform(z0 + 14, z1 - 14)
                trees.append(dict(position=[r1(x), r1(z)], height=r1(rng.uniform(6, 11))))
            furniture += [dict(kind="bench", position=[x0 + 40, z0 + 14], yaw=0), dict(kind="bench", position=[x0 + 40, z1 - 14], yaw=180)]
            continue
        if (x0, z0) == GAS or (x0, z0) == SQUARE:
            continue
        centre_bonus = 1.0 - min(1.0, math.hypot((x0 + x1) / 2, (z0 + z1) / 2) / 260)
        buildings += block_buildings(rng, x0, x1, z0, z1, m0, m1, centre_bonus)
for z in (-7.7, 7.7):  # on the avenue's 4 m pavements, by the kerb (people walk further in)
    for x in range(-190, 200, 30):
        if abs(x - GAS_X) > 12 and all(abs(x - s) > 12 for s in XS):
            furniture.append(dict(kind="lamp", position=[x, z], yaw=0 if z < 0 else 180))
trees += scatter_trees(rng, 420, (-650, -450, 650, 1050), [(-265, -225, 265, 225)], roads, natural)

lanes_e = [-1.75, -5.25]   # eastbound lanes on the avenue (drive on the right)

# Traffic gateways, each more than 100 m from every traffic light.
L = COUNTRY_LANE
gateways = [
    # The town's edges: the mountain road's two ends at the north corners, the south loop
    # at the south corners, each heading into town.
    gateway(200 - L, 190, 180), gateway(-200 - L, 185, 180),
    gateway(-200 + L, -215, 0), gateway(200 + L, -215, 0),
    # Along the south loop, both ways.
    gateway(-60, -320 - L, 90), gateway(60, -320 + L, 270),
    # Up and down the mountain road, on the straight legs between the hairpins.
    gateway(140, 262 + L, 270), gateway(160, 306 + L, 270), gateway(150, 350 + L, 270),
    gateway(100, 394 + L, 270), gateway(30, 478 + L, 270), gateway(-20, 478 - L, 90),
    gateway(-150, 350 - L, 90), gateway(-140, 306 - L, 90), gateway(-120, 262 - L, 90),
]

# Pedestrians walk the pavements and cross only at the lit junctions; at other junctions
# (the town's edges, the gas station drive, the car park's 28 m mouth) a path ends short.
def lit(x, z): return x in XS[1:-1] and z in ZS[1:-1]
def walk_ew(z): return AVENUE_WALK if z == 0 else STREET_WALK
def gaps_ew(z, s):
    gaps = {}
    if z == 0 and s < 0: gaps[GAS_X] = 11.0
    if z in (ZS[0], ZS[-1]): gaps.update({XS[0]: 11.0, XS[-1]: 11.0})
    if z == -160 and s < 0: gaps[CAR_PARK_X] = 17.0
    return gaps
def gaps_ns(x, s): return {ZS[0]: 11.0, ZS[-1]: 11.0} if x in (XS[0], XS[-1]) else {}
pedestrian_paths = grid_walks(XS, ZS, lit, lambda x: STREET_WALK, walk_ew, gaps_ew, gaps_ns)
# Kerb to kerb plus 0.8 m onto each pavement; the junction floor is wider at the avenue.
crossings = grid_crossings(XS, ZS, lit, lambda x: STREET_WALK, walk_ew,
                           lambda x, z: (9.1, 19.2) if z == 0 else (9.8, 10.4))
# The open square south of the avenue: people walk and stand about on it.
SQUARE_AREA = [[-33.25, -153.25], [33.25, -153.25], [33.25, -86.75], [-33.25, -86.75]]
chat_groups = [
    {"focus": [-80, 85.3], "places": [[-81.2, 84.8], [-78.8, 84.8], [-80, 86.2]]},       # north pavement of Road 80
    {"focus": [0, -120], "places": [[-1.5, -120], [1.5, -120], [0, -118.5], [0, -121.5]]},  # on the square
    {"focus": [-85, -9], "places": [[-86.3, -9.4], [-83.7, -9.4], [-85, -7.9]]},            # the avenue's south pavement
]
doc = {
    "name": "MOUNTAIN CITY", "scene": 2, "track": 1,
    "terrain": terrain.doc([-700, -500], [1400, 1600]),
    "roads": roads,
    "buildings": buildings, "trees": trees, "furniture": furniture,
    "gasStation": station,
    # Three challenge zones spread over the town, the first a right turn from the start; the
    # parking zone just behind the parking start.
    # Each challenge zone's fuel and distance runs start just past it, in the lane the car
    # stopped in.
    "zones": [{"kind": "challenge", "position": [-40, -40], "yaw": 0, "size": [10, 3, 12],
               "start": {"position": [-41.9, -56], "heading": 180}},
              {"kind": "challenge", "position": [160, -160], "size": [12, 3, 10],
               "start": {"position": [144, -158.1], "heading": 270}},
              {"kind": "challenge", "position": [-160, 80], "size": [12, 3, 10],
               "start": {"position": [-176, 81.9], "heading": 270}},
              {"kind": "parking", "position": [-140, -160], "size": [12, 3, 10]}],
    "starts": [{"kind": "normal", "position": [-70, lanes_e[0]], "heading": 90},
               {"kind": "race", "position": [-100, lanes_e[0]], "heading": 90},
               {"kind": "drag", "position": [-184, lanes_e[0]], "heading": 90},
               {"kind": "parking", "position": [-100, -161.9], "heading": 90}],
    "checkpoints": [{"position": [100, 0], "yaw": 90, "size": [16, 5, 4]},
                    {"position": [200, 60], "yaw": 0, "size": [10, 5, 4]},
                    {"position": [100, 160], "yaw": 270, "size": [10, 5, 4]},
                    {"position": [-100, 160], "yaw": 270, "size": [10, 5, 4]},
                    {"position": [-200, 60], "yaw": 180, "size": [10, 5, 4]},
                    {"position": [-150, 0], "yaw": 90, "size": [16, 5, 4], "finishLine": True}],
    "dragStrip": {"startLine": {"position": [-178, -3.5], "yaw": 90, "size": [7, 3, 0.6]},
                  "startPosition": {"position": [-184, lanes_e[0]], "yaw": 90, "size": [3, 3, 5]},
                  "finishLine": {"position": [180, -3.5], "yaw": 90, "size": [7, 3, 2]},
                  "opponentStart": [-184, lanes_e[1]], "heading": 90},
    "parkingSpaces": parking_spaces,
    "gateways": gateways,
    # Cars that turn into the gas station drive leave the road where it ends instead of
    # turning round in the forecourt.
    "traffic": {"spawnType": "manual", "poolSize": 24, "cars": list(range(9)), "spawnRate": 0.19,
                "removalZones": [removal]},
    "pedestrianPaths": pedestrian_paths,
    "chatGroups": chat_groups,
    "crossings": crossings,
    "walkable": [{"points": SQUARE_AREA}],
    "pedestrians": {"poolSize": 50},
}
write(doc, sys.argv[1] if len(sys.argv) > 1 else "assets/maps/mountain_city.json", roads, buildings, trees)
