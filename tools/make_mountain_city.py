#!/usr/bin/env python3
"""Writes assets/maps/mountain_city.json: a 5 x 4 block town below a mountain road with
hairpins. Run from the checkout root; the output is deterministic."""
import json, math, random, sys

random.seed(20)
TOWN_H = 10.0
XS = [-200, -120, -40, 40, 120, 200]   # north-south streets
ZS = [-160, -80, 0, 80, 160]           # east-west streets; z = 0 is the avenue
CAR_PARK_X = -10                       # the car park off Road -160's south side
# A broad shoulder that the hairpins climb to a pass, and snowy peaks behind it.
HILLS = [dict(centre=[0, 560], radius=420, height=80), dict(centre=[-60, 840], radius=380, height=210),
         dict(centre=[260, 960], radius=300, height=150), dict(centre=[-340, 990], radius=320, height=170),
         dict(centre=[380, 640], radius=260, height=90), dict(centre=[-420, 560], radius=280, height=80),
         dict(centre=[560, 300], radius=200, height=45), dict(centre=[-560, 200], radius=220, height=55),
         dict(centre=[120, 720], radius=120, height=40), dict(centre=[-200, 700], radius=140, height=45)]
FLAT = dict(min=[-250, -210], max=[250, 210], height=TOWN_H, blend=70)

def natural(x, z):
    h = TOWN_H
    for hl in HILLS:
        d = math.hypot(x - hl["centre"][0], z - hl["centre"][1])
        if d < hl["radius"]:
            h += hl["height"] * 0.5 * (1 + math.cos(math.pi * d / hl["radius"]))
    dx = max(FLAT["min"][0] - x, 0, x - FLAT["max"][0]); dz = max(FLAT["min"][1] - z, 0, z - FLAT["max"][1])
    d = math.hypot(dx, dz); t = min(max(d / FLAT["blend"], 0), 1); w = 1 - t * t * (3 - 2 * t)
    return h + (FLAT["height"] - h) * w

def r1(v): return round(v, 2)

roads = []
for x in XS:
    roads.append(dict(name=f"Street {x}", lanes=1, width=7.5, pavement=3, points=[[x, z] for z in ZS]))
for z in ZS:
    pts = [[x, z] for x in XS]
    if z == 0:
        pts.insert(4, [80, 0])  # the gas station's drive
        roads.append(dict(name="Avenue", lanes=2, width=14, pavement=4, points=pts))
    else:
        if z == -160:
            pts.insert(3, [CAR_PARK_X, -160])  # the car park's way in
        roads.append(dict(name=f"Road {z}", lanes=1, width=7.5, pavement=3, points=pts))
roads.append(dict(name="Gas Station Drive", lanes=1, width=7, pavement=0, points=[[80, 0], [80, -30]]))
# The car park south of Road -160: a paved area with two rows of spaces either side of its
# aisle, so a parking run means steering into spaces.
roads.append(dict(name="Car Park", lanes=1, width=28, pavement=0, carPark=True,
                  points=[[CAR_PARK_X, -160], [CAR_PARK_X, -204]]))
# A country loop south of the town from corner to corner. Every street corner inside the
# town lies within 100 m of a traffic light, where no car may be spawned; the loop gives
# the south edge lanes to spawn from that lead straight into town.
roads.append(dict(name="South Loop", lanes=1, width=7.5, pavement=0,
                  points=[[-200, -160], [-200, -250], [-170, -300], [-110, -320], [110, -320], [170, -300],
                          [200, -250], [200, -160]]))

# The mountain road: north out of the town's east corner, three hairpins up the east face,
# across the top and three hairpins down the west face back into the town.
def arc(cx, cz, r, a0, a1, n=10):
    return [(cx + r * math.sin(a0 + (a1 - a0) * i / n), cz + r * math.cos(a0 + (a1 - a0) * i / n)) for i in range(1, n)]

def leg(x0, x1, z, step=25):
    n = max(1, int(abs(x1 - x0) / step))
    return [(x0 + (x1 - x0) * i / n, z) for i in range(n + 1)]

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

# Heights: the ground under each point, smoothed, then held to a 9 % grade from both ends.
hs = [natural(x, z) for x, z in path]
for _ in range(6):
    hs = [hs[0]] + [(hs[i - 1] + 2 * hs[i] + hs[i + 1]) / 4 for i in range(1, len(hs) - 1)] + [hs[-1]]
hs[0] = hs[-1] = TOWN_H
dist = [0.0]
for i in range(1, len(path)):
    dist.append(dist[-1] + math.hypot(path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]))
G = 0.09
up = [0.0] * len(hs)
for i in range(len(hs)):
    up[i] = min(hs[i], (up[i - 1] if i else TOWN_H) + G * (dist[i] - (dist[i - 1] if i else 0)))
down = [0.0] * len(hs)
for i in reversed(range(len(hs))):
    nxt = down[i + 1] if i + 1 < len(hs) else TOWN_H
    gap = (dist[i + 1] - dist[i]) if i + 1 < len(hs) else 0
    down[i] = min(up[i], nxt + G * gap)
mountain = [[r1(x), r1(h), r1(z)] for (x, z), h in zip(path, down)]
mountain[0] = [200, TOWN_H, 160]; mountain[-1] = [-200, TOWN_H, 160]
roads.append(dict(name="Mountain Road", lanes=1, width=7.5, pavement=0, points=mountain))

def near_road(x, z, margin):
    for rd in roads:
        p = rd["points"]
        for a, b in zip(p, p[1:]):
            ax, az = a[0], a[-1]; bx, bz = b[0], b[-1]
            vx, vz = bx - ax, bz - az; L = vx * vx + vz * vz or 1
            t = max(0, min(1, ((x - ax) * vx + (z - az) * vz) / L))
            if math.hypot(x - (ax + vx * t), z - (az + vz * t)) < rd["width"] / 2 + rd["pavement"] + margin:
                return True
    return False

# Blocks: buildings round the edge of most, a park, the gas station, an open square.
buildings, trees, furniture = [], [], []
PALETTE = [[0.82, 0.74, 0.62], [0.70, 0.52, 0.42], [0.86, 0.84, 0.78], [0.55, 0.60, 0.66], [0.76, 0.66, 0.50],
           [0.62, 0.70, 0.72], [0.90, 0.80, 0.68], [0.58, 0.48, 0.44]]
PARK = (-120, 80); GAS = (40, -80); SQUARE = (-40, -160)
for i in range(len(XS) - 1):
    for j in range(len(ZS) - 1):
        x0, x1, z0, z1 = XS[i], XS[i + 1], ZS[j], ZS[j + 1]
        m0 = 11 + (4 if z0 == 0 else 0); m1 = 11 + (4 if z1 == 0 else 0)
        if (x0, z0) == PARK:
            for _ in range(30):
                x, z = random.uniform(x0 + 14, x1 - 14), random.uniform(z0 + 14, z1 - 14)
                trees.append(dict(position=[r1(x), r1(z)], height=r1(random.uniform(6, 11))))
            furniture += [dict(kind="bench", position=[x0 + 40, z0 + 14], yaw=0), dict(kind="bench", position=[x0 + 40, z1 - 14], yaw=180)]
            continue
        if (x0, z0) == GAS or (x0, z0) == SQUARE:
            continue
        centre_bonus = 1.0 - min(1.0, math.hypot((x0 + x1) / 2, (z0 + z1) / 2) / 260)
        # Two rows of buildings facing the streets north and south of the block.
        for (za, zb) in ((z0 + m0, (z0 + z1) / 2 - 1), ((z0 + z1) / 2 + 1, z1 - m1)):
            x = x0 + 11
            while x < x1 - 11 - 8:
                w = min(random.uniform(14, 26), x1 - 11 - x)
                d = zb - za
                h = random.uniform(6, 14) + centre_bonus * random.uniform(4, 34)
                buildings.append(dict(position=[r1(x + w / 2), r1((za + zb) / 2)], size=[r1(w - 1), r1(d)],
                                      height=r1(h), colour=random.choice(PALETTE)))
                x += w
for z in (-7.7, 7.7):  # on the avenue's 4 m pavements, by the kerb (people walk further in)
    for x in range(-190, 200, 30):
        if abs(x - 80) > 12 and all(abs(x - s) > 12 for s in XS):
            furniture.append(dict(kind="lamp", position=[x, z], yaw=0 if z < 0 else 180))
for _ in range(420):
    x, z = random.uniform(-650, 650), random.uniform(-450, 1050)
    if -265 < x < 265 and -225 < z < 225: continue
    if near_road(x, z, 6) or natural(x, z) > 150: continue
    trees.append(dict(position=[r1(x), r1(z)], height=r1(random.uniform(6, 13))))

lanes_e = [-1.75, -5.25]   # eastbound lanes on the avenue (drive on the right)

# Traffic gateways: on a lane (laneWidth x (lane + 0.5) right of the centre line, drive on
# the right) facing its traffic, each more than 100 m from every traffic light. Lanes of
# the 7.5 m country roads lie 1.875 m either side of the centre line.
L = 7.5 / 4
def gateway(x, z, heading):
    return {"position": [x, z], "heading": heading}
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

# Pedestrians. Paths run along the middle of every pavement and cross a road only at the
# lit junctions, over a crossing with its signal; at other junctions (the town's edges,
# the gas station drive) a path ends at the corner. Corner nodes sit where a pavement
# line meets the next one, clear of the crossings, so walkers on one path never stand in
# the other path's crossing.
PAVE = 6.0            # pavement line of the 7.5 m streets (kerb 3.75, outer edge 6.75)
PAVE_AVENUE = 10.5    # the avenue's 4 m pavements (kerb 7, outer edge 11)
def pave_ew(z): return PAVE_AVENUE if z == 0 else PAVE
def lit(x, z): return x in XS[1:-1] and z in ZS[1:-1]

def fill(a, b, step=20.0):
    n = max(1, int(math.ceil(abs(b - a) / step)))
    return [a + (b - a) * i / n for i in range(n + 1)]

def gap_end(c): return 17.0 if c == CAR_PARK_X else 11.0  # the car park's mouth is 28 m wide

def runs(cross, lit_at, gaps=(), off=lambda c: PAVE):
    """Pieces of a pavement line between the cross streets (at `cross`), joined over the
    lit ones; `gaps` are junctions without a pavement on this side (ends 11 m off, 17 m
    at the car park)."""
    paths, cur = [], []
    marks = sorted(set(cross) | set(gaps))
    cross = [c for c in cross if c not in gaps]
    for a, b in zip(marks, marks[1:]):
        a0 = a + (gap_end(a) if a in gaps else off(a)); b0 = b - (gap_end(b) if b in gaps else off(b))
        piece = fill(a0, b0)
        if cur and a in cross and lit_at(a): cur += piece
        else:
            if cur: paths.append(cur)
            cur = piece
    if cur: paths.append(cur)
    return paths

pedestrian_paths, crossings = [], []
for z in ZS:
    for s in (-1, 1):
        zp = z + s * pave_ew(z)
        # The gas station drive, and the town's corners where the country roads come in.
        gaps = ((80,) if z == 0 and s < 0 else ()) + ((XS[0], XS[-1]) if z in (ZS[0], ZS[-1]) else ()) \
            + ((CAR_PARK_X,) if z == -160 and s < 0 else ())
        for xs in runs(XS, lambda x: lit(x, z), gaps):
            pedestrian_paths.append({"points": [[r1(x), r1(zp)] for x in xs]})
for x in XS:
    for s in (-1, 1):
        xp = x + s * PAVE
        for zs in runs(ZS, lambda z: lit(x, z), (ZS[0], ZS[-1]) if x in (XS[0], XS[-1]) else (), pave_ew):
            pedestrian_paths.append({"points": [[r1(xp), r1(z)] for z in zs]})
for x in XS[1:-1]:
    for z in ZS[1:-1]:
        for s in (-1, 1):
            # Over the street, for the walkers along the road's pavements: kerb to kerb
            # plus 0.8 m onto each pavement, where people wait.
            crossings.append({"position": [x, z + s * pave_ew(z)], "yaw": 90, "size": [2.5, 3, 9.1 if z == 0 else 9.8]})
            # Over the road, for the walkers along the street's pavements: out to the
            # corner pavement on either side (the junction floor is wider at the avenue).
            crossings.append({"position": [x + s * PAVE, z], "yaw": 0, "size": [2.5, 3, 19.2 if z == 0 else 10.4]})
# The open square south of the avenue: people walk and stand about on it.
SQUARE_AREA = [[-33.25, -153.25], [33.25, -153.25], [33.25, -86.75], [-33.25, -86.75]]
chat_groups = [
    {"focus": [-80, 85.3], "places": [[-81.2, 84.8], [-78.8, 84.8], [-80, 86.2]]},       # north pavement of Road 80
    {"focus": [0, -120], "places": [[-1.5, -120], [1.5, -120], [0, -118.5], [0, -121.5]]},  # on the square
    {"focus": [-85, -9], "places": [[-86.3, -9.4], [-83.7, -9.4], [-85, -7.9]]},            # the avenue's south pavement
]
doc = {
    "name": "MOUNTAIN CITY", "scene": 2, "track": 1,
    "terrain": {"origin": [-700, -500], "size": [1400, 1600], "cellSize": 5, "baseHeight": TOWN_H,
                "hills": HILLS, "flats": [FLAT]},
    "roads": roads,
    "buildings": buildings, "trees": trees, "furniture": furniture,
    "gasStation": {"position": [80, -42], "heading": 0, "pumps": 4,
                   "zone": {"position": [0, 0], "size": [26, 3, 9]}},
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
    "parkingSpaces": [{"position": [x, z], "yaw": 90, "size": [2.6, 5.6]} for x in (-20.8, 0.8) for z in (-186, -192, -198)],
    "gateways": gateways,
    # Cars that turn into the gas station drive leave the road where it ends instead of
    # turning round in the forecourt.
    "traffic": {"spawnType": "manual", "poolSize": 24, "cars": list(range(9)), "spawnRate": 0.19,
                "removalZones": [{"position": [80, -23], "size": [7.5, 3, 6]}]},
    "pedestrianPaths": pedestrian_paths,
    "chatGroups": chat_groups,
    "crossings": crossings,
    "walkable": [{"points": SQUARE_AREA}],
    "pedestrians": {"poolSize": 50},
}
out = sys.argv[1] if len(sys.argv) > 1 else "assets/maps/mountain_city.json"
with open(out, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print(out, len(roads), "roads,", len(buildings), "buildings,", len(trees), "trees")
