#!/usr/bin/env python3
"""Writes assets/maps/hill_town.json: a small town of narrow, steep streets on rolling
hills round a church square on its knoll, in a bowl of hills, with a winding hill road up
to a viewpoint east of the town. Run from the checkout root; the output is deterministic."""
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mapgen import (Terrain, PALETTE, CAR_PARK_W, road, block_buildings, scatter_trees, car_park, gas_station,
                    grid_walks, grid_crossings, write, r1, spline, hill_street, lane_pose, steepest_grade)

rng = random.Random(3)
# Narrow old-town streets: one 3.5 m lane each way, 2.5 m pavements; people walk 1.5 m in
# from the kerb. Country roads outside the town are a little narrower, with verges.
ST_W, ST_PAVE, ST_WALK = 7.0, 2.5, 5.5
LANE = ST_W / 4
HILL_W = 6.6
HILL_LANE = HILL_W / 4
TOWN_GRADE = 0.12
HILL_GRADE = 0.10
JOIN_LEVEL = 8.5                  # level road either side of a junction: its radius and some

XS = [-195, -100, -10, 80, 170]   # north-south streets, west to east
ZS = [-140, -50, 40, 130]         # east-west streets, south to north
SQUARE = (-10, -50, 80, 40)       # the church square's block, on the knoll's top
SQUARE_H = 24.0
CAR_PARK_X = -55                  # the car park, south off the south street
GAS_X = 228                       # the gas station, south off the road out to the hills

# A bowl: the ground rises all round to hills at the map's edge. Inside it the town sits on
# rolling ground round a knoll, and a big hill rises east of it for the hill road.
HILLS = [dict(centre=[-20, 0], radius=1150, height=-85),     # the bowl
         dict(centre=[35, -5], radius=230, height=16),        # the church knoll
         dict(centre=[-260, 170], radius=200, height=7),     # the west ridge
         dict(centre=[-80, -290], radius=170, height=-7),     # a dip south of the town
         dict(centre=[160, 250], radius=150, height=-6),      # and one north of it
         dict(centre=[480, 90], radius=300, height=45),       # the view hill
         dict(centre=[720, 460], radius=240, height=25),
         dict(centre=[-480, -420], radius=300, height=45), dict(centre=[-520, 420], radius=280, height=40),
         dict(centre=[200, -560], radius=260, height=35), dict(centre=[120, 640], radius=260, height=35)]
FLATS = [dict(min=[SQUARE[0], SQUARE[1]], max=[SQUARE[2], SQUARE[3]], height=SQUARE_H, blend=60)]
terrain = Terrain(95.0, HILLS, FLATS)
natural = terrain.height


def street_heights(x, z):
    """A junction's height: the ground's, to a tenth of a metre, so every street through it agrees."""
    return round(natural(x, z), 1)


def is_junction(x, z):
    return x in XS and z in ZS


def town_street(name, ctrl, extra_fixed={}):
    """A town street through the junctions in `ctrl`; `extra_fixed` maps the other points where
    a road joins it to how far it runs level either side."""
    fixed = [(street_heights(x, z), extra_fixed.get((x, z), JOIN_LEVEL)) if is_junction(x, z) or (x, z) in extra_fixed
             else None for x, z in ctrl]
    return road(name, hill_street(ctrl, natural, fixed, grade=TOWN_GRADE), width=ST_W, pavement=ST_PAVE)



def hill_road(name, ctrl, ends, joins=(), width=HILL_W, step=10.0):
    """A country road splined through `ctrl`, its ends at the heights `ends` (None: ground),
    and level round the points nearest `joins`, where other roads meet it: profiled once to
    learn their heights, then again held level there."""
    path = spline(ctrl, step)
    fixed = [None] * len(path); fixed[0], fixed[-1] = ends
    first = road(name, hill_street(path, natural, fixed, grade=HILL_GRADE), width=width, pavement=0)
    along = [0.0]
    for p, q in zip(path, path[1:]): along.append(along[-1] + math.hypot(q[0] - p[0], q[1] - p[1]))
    ks = sorted(min(range(1, len(path) - 1), key=lambda i: math.hypot(path[i][0] - jx, path[i][1] - jz)) for jx, jz in joins)
    # The level stretches leave less road to climb on: pull each join's height towards its
    # neighbours' until every stretch between them can keep to the grade.
    idx = [0] + ks + [len(path) - 1]
    hs = [fixed[0]] + [point_height(first, *path[k]) for k in ks] + [fixed[-1]]
    lv = [JOIN_LEVEL] * len(idx)
    def reach(a, b): return 0.98 * HILL_GRADE * max(along[idx[b]] - along[idx[a]] - lv[a] - lv[b], 0.0)
    for order in [range(1, len(idx) - 1), range(len(idx) - 2, 0, -1)] * 10:
        for n in order:
            for m in (n - 1, n + 1):
                hs[n] = min(max(hs[n], hs[m] - reach(min(n, m), max(n, m))), hs[m] + reach(min(n, m), max(n, m)))
    for n, k in enumerate(ks, 1):
        fixed[k] = (r1(hs[n]), JOIN_LEVEL)
    return road(name, hill_street(path, natural, fixed, grade=HILL_GRADE), width=width, pavement=0)


def point_height(rd, x, z):
    for p in rd["points"]:
        if abs(p[0] - x) < 0.01 and abs(p[2] - z) < 0.01: return p[1]
    raise ValueError(f"no point of {rd['name']} at {x}, {z}")


def nearest_index(rd, x, z):
    return min(range(len(rd["points"])), key=lambda i: math.hypot(rd["points"][i][0] - x, rd["points"][i][2] - z))


CHAPEL_T = (-55, ZS[-1])          # where Chapel Lane leaves North Road
roads = []
for x in XS:
    roads.append(town_street(f"{['West', 'Mill', 'Church', 'Market', 'East'][XS.index(x)]} Street", [(x, z) for z in ZS]))
streets = {}
for z in ZS:
    ctrl = [(x, z) for x in XS]
    extra = {}
    # The car park's 28 m mouth makes a wide junction: the road runs level across all of it.
    if z == ZS[0]: ctrl.insert(2, (CAR_PARK_X, z)); extra = {(CAR_PARK_X, z): CAR_PARK_W / 2 + 3 + 2}
    if z == ZS[-1]: ctrl.insert(2, CHAPEL_T); extra = {CHAPEL_T: JOIN_LEVEL}
    streets[z] = town_street(f"{['South', 'Low', 'High', 'North'][ZS.index(z)]} Road", ctrl, extra)
    roads.append(streets[z])
town_roads = list(roads)

# The car park south of South Road, level with the road at its mouth.
park_road, parking_spaces = car_park(CAR_PARK_X, ZS[0], 44)
hp = point_height(streets[ZS[0]], CAR_PARK_X, ZS[0])
park_road["points"] = [[p[0], hp, p[1]] for p in park_road["points"]]
roads.append(park_road)

# The hill road: east out of the town's south-east corner past the gas station, climbing the
# view hill's south and east flanks, over its northern shoulder past the viewpoint and down a
# hairpin into the town's north-east corner.
HILL_CTRL = [(170, -140), (200, -140), (GAS_X, -140), (260, -145), (310, -165), (370, -185), (450, -195), (530, -180),
             (600, -140), (655, -75), (685, 10), (680, 100), (650, 180), (600, 245), (540, 285), (480, 290), (430, 275),
             (385, 285), (340, 320), (300, 360), (270, 395), (245, 400), (232, 380), (236, 340), (225, 290), (205, 240),
             (185, 190), (172, 160), (170, 130)]
LAYBY_ENDS = [(395, 282), (335, 325)]
hill = hill_road("Hill Road", HILL_CTRL, (street_heights(170, -140), street_heights(170, 130)),
                 joins=[(GAS_X, -140)] + LAYBY_ENDS)
roads.append(hill)
gas_h = point_height(hill, GAS_X, -140)
drive, station, removal = gas_station(GAS_X, -140)
drive["points"] = [[p[0], gas_h, p[1]] for p in drive["points"]]
roads.append(drive)

# The viewpoint lay-by on the north-west shoulder, looking south-west over the town: a bay
# beside the road, level with it, joined to it at both ends.
i0, i1 = (nearest_index(hill, *p) for p in LAYBY_ENDS)
bay = []
for i in range(i0, i1 + 1):
    a, b = hill["points"][max(i - 1, 0)], hill["points"][min(i + 1, len(hill["points"]) - 1)]
    dx, dz = b[0] - a[0], b[2] - a[2]; L = math.hypot(dx, dz)
    t = min(i - i0, i1 - i) / 2.0
    off = 10.0 * min(1.0, t)       # eases out to 10 m beside the road and back
    p = hill["points"][i]
    bay.append([r1(p[0] - dz / L * off), p[1], r1(p[2] + dx / L * off)])
layby = road("Viewpoint Lay-by", bay, width=6, pavement=0)
roads.append(layby)
VIEW_BENCHES = []
mid = bay[len(bay) // 2]; pm = hill["points"][(i0 + i1) // 2]
vx, vz = (mid[0] - pm[0]) / 10, (mid[2] - pm[2]) / 10      # from the road towards the view
for k in (-6, 0, 6):
    VIEW_BENCHES.append(dict(kind="bench", position=[r1(mid[0] + vx * 5.5 + vz * k), r1(mid[2] + vz * 5.5 - vx * k)],
                             yaw=r1(math.degrees(math.atan2(vx, vz)) % 360)))

# Ridge Road: round the west of the town along the ridge from its north-west corner to its
# south-west one, and Chapel Lane, climbing from North Road over the hill behind the town
# and down to meet it square at its northern bend.
ridge = hill_road("Ridge Road", [(-195, 130), (-240, 150), (-300, 125), (-335, 50), (-335, -40), (-310, -120),
                                 (-260, -170), (-225, -160), (-195, -140)],
                  (street_heights(-195, 130), street_heights(-195, -140)), joins=[(-240, 150)])
roads.append(ridge)
join = nearest_index(ridge, -240, 150)
jp = ridge["points"][join]
cpath = spline([CHAPEL_T, (-80, 178), (-145, 212), (-210, 218), (-238, 190), (jp[0], jp[2])], 10)
cfixed = [None] * len(cpath); cfixed[0] = street_heights(*CHAPEL_T); cfixed[-1] = (jp[1], JOIN_LEVEL)
chapel = road("Chapel Lane", hill_street(cpath, natural, cfixed, grade=TOWN_GRADE), width=HILL_W, pavement=0)
roads.append(chapel)

for rd in roads:
    print(f"  {rd['name']}: steepest {steepest_grade(rd['points']) * 100:.1f} %", file=sys.stderr)

# Blocks of two- to four-storey houses, narrow to the streets; the church square is open.
buildings, trees, furniture = [], [], []
WARM = PALETTE + [[0.88, 0.78, 0.60], [0.80, 0.60, 0.46]]
for i in range(len(XS) - 1):
    for j in range(len(ZS) - 1):
        x0, x1, z0, z1 = XS[i], XS[i + 1], ZS[j], ZS[j + 1]
        if (x0, z0) == SQUARE[:2]: continue
        buildings += block_buildings(rng, x0, x1, z0, z1, 8.5, 8.5, 0.0, palette=WARM, low=(7, 13))

# The church on the north side of the square: a nave facing the square with a tall narrow
# tower at its front, and the square itself open, with trees, benches and lamps round it.
sx0, sz0, sx1, sz1 = SQUARE
cx = (sx0 + sx1) / 2
STONE = [0.78, 0.74, 0.66]
buildings.append(dict(position=[cx, sz1 - 22], size=[18, 28], height=15, colour=STONE))          # nave
buildings.append(dict(position=[cx, sz1 - 40.5], size=[7.5, 7.5], height=40, colour=STONE))     # tower
buildings.append(dict(position=[cx, sz1 - 40.5], size=[5, 5], height=46, colour=[0.45, 0.32, 0.28]))  # spire
buildings.append(dict(position=[cx - 16, sz1 - 14], size=[10, 12], height=8, colour=STONE))      # sacristy
E = 6.0 + 0.1                     # the square meets the pavements' outer edges
SQUARE_AREA = [[sx0 + E, sz0 + E], [sx1 - E, sz0 + E], [sx1 - E, sz1 - E], [sx0 + E, sz1 - E]]
for tx in (sx0 + 14, sx1 - 14):
    for tz in (sz0 + 14, sz0 + 30, sz0 + 46):
        trees.append(dict(position=[tx, tz], height=r1(rng.uniform(7, 10))))
for tz in (sz0 + 22, sz0 + 38):
    furniture.append(dict(kind="bench", position=[sx0 + 14, tz], yaw=90))
    furniture.append(dict(kind="bench", position=[sx1 - 14, tz], yaw=270))
furniture += [dict(kind="bench", position=[cx - 8, sz0 + 12], yaw=0), dict(kind="bench", position=[cx + 8, sz0 + 12], yaw=0)]
for lx in (sx0 + 10, cx, sx1 - 10):
    furniture.append(dict(kind="lamp", position=[lx, sz0 + 9], yaw=0))
furniture += VIEW_BENCHES

TOWN_BOX = (-205, -150, 180, 140)
trees += scatter_trees(rng, 650, (-740, -690, 790, 740), [TOWN_BOX, (-80, -200, -30, -140), (185, -225, 275, -135)],
                       roads, natural, max_height=200)

# Traffic: every gateway lies on the roads out of town, well away from the lit junctions.
LIGHTS = [(x, z) for x in XS[1:-1] for z in ZS[1:-1]]
def gateway_at(rd, s, forward, lane):
    pos, heading = lane_pose(rd["points"], s, forward, lane)
    if min(math.hypot(pos[0] - x, pos[1] - z) for x, z in LIGHTS) < 115:
        raise SystemExit(f"gateway on {rd['name']} at {pos} is near a traffic light")
    return {"position": pos, "heading": heading}
hill_len = sum(math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in zip(hill["points"], hill["points"][1:]))
ridge_len = sum(math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in zip(ridge["points"], ridge["points"][1:]))
gateways = [gateway_at(hill, s, fw, HILL_LANE) for s in (160, 420, 700, 1000) for fw in (True, False)]
gateways += [gateway_at(ridge, s, fw, HILL_LANE) for s in (120, 300) for fw in (True, False)]
gateways += [gateway_at(chapel, 150, fw, HILL_LANE) for fw in (True, False)]

# Pedestrians walk both pavements of every street and cross at the lit junctions only; a
# path stops short where a road without pavements or a drive joins.
def lit(x, z): return (x, z) in LIGHTS
def gaps_ew(z, s):
    gaps = {}
    if z == ZS[0] and s < 0: gaps[CAR_PARK_X] = 17.0
    if z == ZS[-1] and s > 0: gaps[CHAPEL_T[0]] = 12.0
    if z in (ZS[0], ZS[-1]): gaps.update({XS[0]: 11.0, XS[-1]: 11.0})
    return gaps
def gaps_ns(x, s): return {ZS[0]: 11.0, ZS[-1]: 11.0} if x in (XS[0], XS[-1]) else {}
walk = lambda v: ST_WALK
pedestrian_paths = grid_walks(XS, ZS, lit, walk, walk, gaps_ew, gaps_ns)
crossings = grid_crossings(XS, ZS, lit, walk, walk, lambda x, z: (10.0, 10.0))
# Strolls across the church square, from pavement to pavement past the church's front.
pedestrian_paths += [{"points": [[sx0 + 5, sz0 + 20], [cx - 12, sz0 + 20], [cx, sz0 + 24], [cx + 12, sz0 + 20], [sx1 - 5, sz0 + 20]]},
                     {"points": [[cx - 20, sz0 + 5], [cx - 20, sz0 + 16], [cx - 10, sz0 + 28], [cx - 14, sz1 - 12]]},
                     {"points": [[cx + 20, sz0 + 5], [cx + 20, sz0 + 16], [cx + 10, sz0 + 28], [cx + 20, sz1 - 14]]}]
chat_groups = [
    {"focus": [cx, sz0 + 30], "places": [[cx - 1.5, sz0 + 30], [cx + 1.5, sz0 + 30], [cx, sz0 + 31.5], [cx, sz0 + 28.5]]},
    {"focus": [sx0 + 22, sz0 + 14], "places": [[sx0 + 20.7, sz0 + 13.6], [sx0 + 23.3, sz0 + 13.6], [sx0 + 22, sz0 + 15.4]]},
    {"focus": [-55, ZS[1] + 5.3], "places": [[-56.2, ZS[1] + 4.8], [-53.8, ZS[1] + 4.8], [-55, ZS[1] + 5.7]]},
    {"focus": [125, ZS[2] - 5.3], "places": [[123.8, ZS[2] - 4.8], [126.2, ZS[2] - 4.8], [125, ZS[2] - 5.7]]},
]

# Challenge zones: on the road out just past the gas station, in town on High Road, and at
# the viewpoint. Each zone's runs start just past it, in the lane the car stopped in.
zone_out, _ = lane_pose(hill["points"], 120, True, 0.0)
start_out = lane_pose(hill["points"], 140, True, HILL_LANE)
zones = [{"kind": "challenge", "position": zone_out, "size": [9, 3, 12], "yaw": lane_pose(hill["points"], 120, True, 0)[1],
          "start": {"position": start_out[0], "heading": start_out[1]}},
         {"kind": "challenge", "position": [-145, ZS[2]], "size": [12, 3, 10],
          "start": {"position": [-125, ZS[2] - LANE], "heading": 90}},
         {"kind": "parking", "position": [-165, ZS[0]], "size": [12, 3, 10]}]
bay_len = sum(math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in zip(bay, bay[1:]))
zone_view, yaw_view = lane_pose(bay, bay_len / 2, True, 0.0)
start_view = lane_pose(bay, bay_len / 2 + 16, True, 1.5)
zones.insert(2, {"kind": "challenge", "position": zone_view, "size": [8, 3, 12], "yaw": yaw_view,
                 "start": {"position": start_view[0], "heading": start_view[1]}})

doc = {
    "name": "HILL TOWN", "scene": 3, "track": 2,
    "activities": ["lowestConsumption", "highestConsumption", "distance", "distanceAmongTraffic", "parking"],
    # One lap: the hill road from the town's south-east corner round to its north-east one,
    # then back through the town along North Road, West Street and South Road.
    "referenceDistanceKm": round((hill_len + 2 * (XS[-1] - XS[0]) + ZS[-1] - ZS[0]) / 1000, 1),
    "terrain": terrain.doc([-750, -700], [1550, 1450]),
    "roads": roads,
    "buildings": buildings, "trees": trees, "furniture": furniture,
    "gasStation": station,
    "zones": zones,
    "starts": [{"kind": "normal", "position": [-150, ZS[1] - LANE], "heading": 90},
               {"kind": "parking", "position": [-130, ZS[0] - LANE], "heading": 90}],
    "parkingSpaces": parking_spaces,
    "gateways": gateways,
    "traffic": {"spawnType": "manual", "poolSize": 16, "cars": list(range(9)), "spawnRate": 0.19,
                "removalZones": [removal]},
    "pedestrianPaths": pedestrian_paths,
    "chatGroups": chat_groups,
    "crossings": crossings,
    "walkable": [{"points": SQUARE_AREA}],
    "pedestrians": {"poolSize": 50},
}
if __name__ == "__main__":
    write(doc, sys.argv[1] if len(sys.argv) > 1 else "assets/maps/hill_town.json", roads, buildings, trees)
