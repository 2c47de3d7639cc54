#!/usr/bin/env python3
"""Writes assets/maps/loop_town.json: a 4 x 3 block grid town inside a fast two-lane ring
road, joined to it by the avenue at both ends and by a diagonal ramp at every corner of
the town, with hills all round outside the ring. Run from the checkout root; the output
is deterministic."""
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mapgen import (Terrain, AVENUE_PAVE, AVENUE_W, AVENUE_WALK, COUNTRY_LANE, STREET_WALK, line, graded, road,
                    block_buildings, scatter_trees, car_park, gas_station, gateway, grid_walks, grid_crossings,
                    write, r1, RoundedRing, rolling, hills_round)

rng = random.Random(4)
TOWN_H = 10.0
XS = [-180, -90, 0, 90, 180]   # north-south streets; x = 0 is the avenue
ZS = [-120, -40, 40, 120]      # east-west roads
CAR_PARK_X = 135               # the car park off Road 120's north side
GAS_X = -135                   # the gas station's drive, south off Road -120
RING_W, RING_LANE = 14, 3.5    # the ring: two 3.5 m lanes each way, no pavement
RAMP_W = 7.5

# The ring: 560 x 440 m with 110 m corners, 1.8 km round, clear of the town by 100 m.
ring = RoundedRing(0, 0, 280, 220, 110)
# Where roads join it: the avenue at the middle of the north and south sides, and a
# ramp at the middle of every corner, square to the ring, straight from the town corner.
AVENUE_N, AVENUE_S = (0, 220), (0, -220)
CORNERS = [(1, 1), (-1, 1), (-1, -1), (1, -1)]
def corner_join(sx, sz):
    cx, cz = sx * (ring.hx - ring.r), sz * (ring.hz - ring.r)
    return cx + sx * ring.r * math.sqrt(0.5), cz + sz * ring.r * math.sqrt(0.5)
joins = [AVENUE_N, AVENUE_S] + [corner_join(*c) for c in CORNERS]
marks = sorted(ring.nearest_s(x, z) for x, z in joins)
# Gently rolling: a crest of a few metres between each pair of joins, the joins level
# with the town. In ring order from the east side: NE corner, north avenue, NW, SW, south
# avenue, SE; the long east and west sides roll higher than the short north and south legs.
ring_height = rolling(marks, ring.length, [2.5, 2.5, 5.0, 2.5, 2.5, 5.0], TOWN_H)

# Terrain: the town flat, low swells under the ring's crests, and hills all round
# outside the ring that close the map's edges.
CRESTS = [dict(centre=[300, 0], radius=230, height=5.0), dict(centre=[-300, 0], radius=230, height=5.0),
          dict(centre=[105, 235], radius=100, height=2.5), dict(centre=[-105, 235], radius=100, height=2.5),
          dict(centre=[105, -235], radius=100, height=2.5), dict(centre=[-105, -235], radius=100, height=2.5)]
HILLS = CRESTS + hills_round(rng, ring, 16, 20, (220, 280), (45, 110)) + \
        hills_round(rng, ring, 10, 250, (200, 260), (70, 140))
FLAT = dict(min=[-205, -145], max=[205, 145], height=TOWN_H, blend=55)
terrain = Terrain(TOWN_H, HILLS, [FLAT])
natural = terrain.height
ORIGIN, SIZE = [-800, -700], [1600, 1400]

roads = []
ring_pts = ring.points(ring_height, marks, step=8.0)  # fine enough that the corners read as curves
roads.append(road("Ring Road", ring_pts, lanes=2, width=RING_W, pavement=0, closed=True))
def ring_point(x, z):
    s = ring.nearest_s(x, z)
    for p in ring_pts:
        if math.hypot(p[0] - x, p[2] - z) < 1.0:
            return p
    raise SystemExit(f"no ring point near {x}, {z}")

for x in XS:
    if x == 0:
        continue
    roads.append(road(f"Street {x}", [[x, z] for z in ZS]))
# The avenue runs from the ring's south side to its north side through the town.
south, north = ring_point(*AVENUE_S), ring_point(*AVENUE_N)
out_s = [(0, z) for z in (-220, -200, -180, -160, -140)]
out_n = [(0, z) for z in (140, 160, 180, 200, 220)]
ave = graded(out_s + [(0, -120)], natural, south[1], TOWN_H, grade=0.05)[:-1]
ave += [[0, z] for z in ZS]
ave += graded([(0, 120)] + out_n, natural, TOWN_H, north[1], grade=0.05)[1:]
ave[0] = [south[0], south[1], south[2]]; ave[-1] = [north[0], north[1], north[2]]
roads.append(road("Avenue", ave, lanes=2, width=AVENUE_W, pavement=AVENUE_PAVE))
for z in ZS:
    pts = [[x, z] for x in XS]
    if z == 120:
        pts.insert(4, [CAR_PARK_X, 120])  # the car park's way in
    if z == -120:
        pts.insert(1, [GAS_X, -120])      # the gas station's drive
    roads.append(road(f"Road {z}", pts))
# The corner ramps: from each town corner straight out to the ring, one lane each way.
for sx, sz in CORNERS:
    end = ring_point(*corner_join(sx, sz))
    path = line((sx * XS[-1], sz * ZS[-1]), (end[0], end[2]), 20)
    pts = graded(path, natural, TOWN_H, end[1], grade=0.05)
    pts[-1] = list(end)
    name = ("North" if sz > 0 else "South") + ("east" if sx > 0 else "west") + " Ramp"
    roads.append(road(name, pts, width=RAMP_W, pavement=0))
drive, station, removal = gas_station(GAS_X, -120)
roads.append(drive)
# The car park north of Road 120, so a parking run means steering into spaces.
park_road, parking_spaces = car_park(CAR_PARK_X, 120, 44, side=1)
roads.append(park_road)

# Blocks: buildings round most, a park, and an open square by the avenue.
buildings, trees, furniture = [], [], []
PARK = (-180, 40); SQUARE = (0, -40)
for i in range(len(XS) - 1):
    for j in range(len(ZS) - 1):
        x0, x1, z0, z1 = XS[i], XS[i + 1], ZS[j], ZS[j + 1]
        if (x0, z0) == PARK:
            for _ in range(28):
                x, z = rng.uniform(x0 + 14, x1 - 14), rng.uniform(z0 + 14, z1 - 14)
                trees.append(dict(position=[r1(x), r1(z)], height=r1(rng.uniform(6, 11))))
            furniture += [dict(kind="bench", position=[x0 + 45, z0 + 14], yaw=0),
                          dict(kind="bench", position=[x0 + 45, z1 - 14], yaw=180)]
            continue
        if (x0, z0) == SQUARE:
            continue
        centre_bonus = 1.0 - min(1.0, math.hypot((x0 + x1) / 2, (z0 + z1) / 2) / 230)
        # The avenue's wider pavements: buildings beside it stand back 4 m more.
        bs = block_buildings(rng, x0 + (4 if x0 == 0 else 0), x1 - (4 if x1 == 0 else 0), z0, z1, 11, 11, centre_bonus)
        buildings += bs
# Sheds and a few houses out between the town and the ring.
for (x, z, w, d, h) in [(-60, -175, 30, 18, 8), (60, -170, 24, 16, 7), (-60, 172, 26, 16, 9), (70, 175, 22, 14, 7),
                        (-232, 0, 18, 40, 9), (232, 0, 18, 40, 9), (-232, 70, 16, 22, 6), (232, -70, 16, 22, 6)]:
    buildings.append(dict(position=[x, z], size=[w, d], height=h, colour=rng.choice([[0.7, 0.66, 0.6], [0.6, 0.5, 0.44]])))
# Lamps on the avenue's 4 m pavements by the kerb (people walk further in).
for x in (-7.7, 7.7):
    for z in range(-200, 215, 30):
        if all(abs(z - s) > 13 for s in ZS):
            furniture.append(dict(kind="lamp", position=[x, z], yaw=90 if x < 0 else 270))
trees += scatter_trees(rng, 700, (ORIGIN[0] + 20, ORIGIN[1] + 20, ORIGIN[0] + SIZE[0] - 20, ORIGIN[1] + SIZE[1] - 20),
                       [(-200, -140, 200, 140)], roads, natural, max_height=120)
trees = [t for t in trees if not any(abs(t["position"][0] - b["position"][0]) < b["size"][0] / 2 + 3 and
                                     abs(t["position"][1] - b["position"][1]) < b["size"][1] / 2 + 3 for b in buildings)]

# Lit junctions: the town's inner crossroads and the avenue's two ends in the town. The
# corner junctions and the edge T junctions have three arms and no lights.
def lit(x, z): return (x in XS[1:-1] and z in ZS[1:-1]) or (x == 0 and z in (ZS[0], ZS[-1]))
LIGHTS = [(x, z) for x in XS for z in ZS if lit(x, z)]

# Traffic gateways on the ring's straights, both ways and both lanes, well away from the
# lights; cars from them drive round the ring and turn off into the town.
def light_distance(x, z): return min(math.hypot(x - lx, z - lz) for lx, lz in LIGHTS)
gateways = []
for px, pz in [(280, -70), (280, 70), (-280, 60), (-280, -60), (120, 220), (-120, 220), (-120, -220), (120, -220)]:
    s = ring.nearest_s(px, pz)
    for backwards, off in ((False, RING_LANE * 0.5), (True, RING_LANE * 1.5)):
        x, z, h = ring.lane(s, off, backwards)
        assert light_distance(x, z) > 125, (x, z)
        gateways.append(gateway(x, z, h))

# Pedestrians walk the pavements and cross only at the lit junctions; at other junctions
# (the town's corners and edges, the gas station drive, the car park's 28 m mouth) a path
# ends short.
def walk_ns(x): return AVENUE_WALK if x == 0 else STREET_WALK
def gaps_ew(z, s):
    gaps = {}
    if z in (ZS[0], ZS[-1]): gaps.update({XS[0]: 11.0, XS[-1]: 11.0})
    if z == -120 and s < 0: gaps[GAS_X] = 11.0
    if z == 120 and s > 0: gaps[CAR_PARK_X] = 17.0
    return gaps
def gaps_ns(x, s): return {ZS[0]: 11.0, ZS[-1]: 11.0} if x in (XS[0], XS[-1]) else {}
pedestrian_paths = grid_walks(XS, ZS, lit, walk_ns, lambda z: STREET_WALK, gaps_ew, gaps_ns)
# Kerb to kerb plus 0.8 m onto each pavement; the junction floor is wider at the avenue.
crossings = grid_crossings(XS, ZS, lit, walk_ns, lambda z: STREET_WALK,
                           lambda x, z: (19.2, 9.1) if x == 0 else (10.4, 9.8))
# The open square east of the avenue: people walk and stand about on it.
SQUARE_AREA = [[11.0, -33.25], [83.25, -33.25], [83.25, 33.25], [11.0, 33.25]]
chat_groups = [
    {"focus": [45, 0], "places": [[43.5, 0], [46.5, 0], [45, 1.5], [45, -1.5]]},         # on the square
    {"focus": [-9, 80], "places": [[-9.4, 78.7], [-9.4, 81.3], [-7.9, 80]]},             # the avenue's west pavement
    {"focus": [-45, -45.3], "places": [[-46.2, -44.8], [-43.8, -44.8], [-45, -46.2]]},   # south pavement of Road -40
]
for x in (30, 64):
    furniture += [dict(kind="bench", position=[x, -20], yaw=0), dict(kind="bench", position=[x, 20], yaw=180)]

# The race: laps of the ring the way of rising s (outer carriageway), from the level top of
# the east side's crest, so the car stands still through the countdown.
RACE_S = ring.nearest_s(280, 0)
race_start = ring.lane(RACE_S, RING_LANE * 0.5)
checkpoints = []
CHECKS = [260, 520, 780, 1040, 1300, 1560, ring.length - 30]
for k, ds in enumerate(CHECKS):
    # Clear of the junctions, where a box across the ring would also catch the ramp.
    ds = next(d for d in (ds + j for j in (0, 25, -25, 50, -50))
              if all(abs((RACE_S + d - m + ring.length / 2) % ring.length - ring.length / 2) > 30 for m in marks))
    x, z, h = ring.at(RACE_S + ds)
    cp = {"position": [r1(x), r1(z)], "yaw": r1(h), "size": [18, 5, 4]}
    if k == 6: cp["finishLine"] = True
    checkpoints.append(cp)

doc = {
    "name": "LOOP TOWN", "scene": 4, "track": 3,
    "activities": ["race", "lowestConsumption", "highestConsumption", "distance", "distanceAmongTraffic", "parking"],
    # 200 s of a distance run: out of the town onto the ring and round it at speed.
    "referenceDistanceKm": 8,
    # Three laps of the ring (5.4 km): the top band takes a fast car cornering hard all the
    # way (about 31 s a lap), the last one a steady drive in the first car.
    "raceTimes": [95, 115, 135, 165],
    "terrain": terrain.doc(ORIGIN, SIZE),
    "roads": roads,
    "buildings": buildings, "trees": trees, "furniture": furniture,
    "gasStation": station,
    # Three challenge zones over the town, the first a right turn from the start; each
    # zone's fuel and distance runs start just past it, in the lane the car stopped in.
    "zones": [{"kind": "challenge", "position": [45, -40], "size": [12, 3, 10],
               "start": {"position": [61, -41.9], "heading": 90}},
              {"kind": "challenge", "position": [90, 0], "size": [10, 3, 12],
               "start": {"position": [91.9, 16], "heading": 0}},
              {"kind": "challenge", "position": [-180, 80], "size": [10, 3, 12],
               "start": {"position": [-181.9, 64], "heading": 180}},
              {"kind": "parking", "position": [45, 120], "size": [12, 3, 10]}],
    "starts": [{"kind": "normal", "position": [1.75, -95], "heading": 0},
               {"kind": "race", "position": [race_start[0], race_start[1]], "heading": race_start[2]},
               {"kind": "parking", "position": [62, 118.1], "heading": 90}],
    "checkpoints": checkpoints,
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
write(doc, sys.argv[1] if len(sys.argv) > 1 else "assets/maps/loop_town.json", roads, buildings, trees)
