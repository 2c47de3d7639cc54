#!/usr/bin/env python3
"""Writes assets/maps/race_track.json: a 4 km closed circuit with a long pit straight, a
pit lane with its garages, grandstands facing the straight, a fast sweeper, a chicane, a
hairpin on a hill, run-off ground outside the fast corners and red-and-white kerbs. Run
from the checkout root; the output is deterministic."""
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mapgen import (Terrain, Turtle, graded, road, near_road, gas_station, kerb, side_line, wall_along, grandstand,
                    write, r1)

rng = random.Random(5)
GROUND = 20.0           # the pit straight, the paddock and the infield
TRACK_W = 13.0          # kerb to kerb; one wide lane each way
LANE = TRACK_W / 4      # the lane's centre off the centre line
PIT_W = 9.0
PIT_Z = -22.0           # the pit lane's centre line, south of the pit straight
PIT_IN, PIT_OUT = -370.0, 290.0   # where it leaves and rejoins the circuit
GAS_X = 170.0           # the gas station's drive, south off the pit lane
FINISH_X = 100.0

# The circuit, clockwise from the west end of the pit straight, heading east; the two
# straights of the infield take the lengths that close the lap.
def lay(west, north):
    t = Turtle(-400.0, 0.0, 90.0)
    t.straight(800)                                      # the pit straight
    t.turn(120, 90)                                      # T1: a fast right sweeper
    t.straight(140)
    t.turn(30, -45).turn(30, 90).turn(30, -45)           # the chicane: left, right, left
    t.straight(300)
    t.turn(90, 90)                                       # T4: a long right onto the back straight
    t.straight(460)                                      # climbing west to the hairpin
    t.turn(18, 180)                                      # the hairpin, on the hilltop
    t.straight(120)
    t.turn(300, -20)                                     # a kink left, down off the hill
    t.straight(120)
    t.turn(70, -70)
    t.straight(100)
    t.turn(110, -90)                                     # a fast left into the infield
    t.straight(west)
    t.turn(200, 25).turn(200, -25)                       # fast esses
    t.straight(150)
    t.turn(60, 90)
    t.straight(north)
    t.turn(100, 90)                                      # the last corner onto the pit straight
    return t


end = lay(0, 0).points[-1]
lap = lay(end[0] + 400, -end[1])
assert math.hypot(lap.points[-1][0] + 400, lap.points[-1][1]) < 0.01, lap.points[-1]
FAST = [1, 7, 15, 17, 18, 22]   # pieces with run-off outside: T1, T4, the fast left, the esses, the last corner

# The ground: flat round the pit straight and the infield, a hill the back straight climbs
# to the hairpin, and a ring of higher hills round the site that closes it in.
HILL = dict(centre=[60, -700], radius=300, height=28)
FLAT = dict(min=[-560, -420], max=[600, 90], height=GROUND, blend=90)
ring = []
track_xz = lap.points
for k in range(22):
    a = 2 * math.pi * k / 22
    cx, cz = 40 + 930 * math.sin(a), -330 + 640 * math.cos(a)
    near = min(math.hypot(cx - x, cz - z) for x, z in track_xz[::3])
    radius = min(300.0, near - 120)
    if radius > 80:
        ring.append(dict(centre=[r1(cx), r1(cz)], radius=r1(radius), height=r1(rng.uniform(45, 85))))
terrain = Terrain(GROUND, [HILL] + ring, [FLAT])
natural = terrain.height

# The circuit's heights follow the ground, held to a 7 % grade from the flat pit straight.
path = lap.points[:-1]
circuit = graded(path + [path[0]], natural, GROUND, GROUND, grade=0.07)[:-1]
for p in circuit:
    if abs(p[2]) < 1 and -420 <= p[0] <= 420: p[1] = GROUND   # the straight and both pit junctions level
roads = [road("Circuit", circuit, lanes=1, width=TRACK_W, pavement=0, closed=True)]
assert any(abs(p[0] - PIT_IN) < 0.01 and abs(p[2]) < 0.01 for p in circuit)
assert any(abs(p[0] - PIT_OUT) < 0.01 and abs(p[2]) < 0.01 for p in circuit)

# The pit lane: off the circuit at 45 degrees, along the garages, back on at the far end.
pit = [(PIT_IN, 0), (PIT_IN + 8, -8), (PIT_IN + 18, -15), (PIT_IN + 30, -20)]
pit += [(-325 + 15 * i, PIT_Z) for i in range(39)]          # -325 to 245, through the gas drive at 170
pit += [(PIT_OUT - 30, -20), (PIT_OUT - 18, -15), (PIT_OUT - 8, -8), (PIT_OUT, 0)]
assert any(abs(x - GAS_X) < 0.01 for x, _ in pit)
roads.append(road("Pit Lane", [[r1(x), GROUND, r1(z)] for x, z in pit], lanes=1, width=PIT_W, pavement=0))
drive, station, _ = gas_station(GAS_X, PIT_Z)   # no traffic, so no removal zone
roads.append(drive)

# Kerbs at every corner: along the inside of the arc's middle and the outside of its exit.
kerbs = []
for piece in lap.pieces:
    if piece["kind"] != "turn": continue
    pts = lap.points[piece["first"]:piece["last"] + 1]
    side = 1 if piece["degrees"] > 0 else -1
    n = len(pts)
    kerbs.append(kerb(pts[n // 5: n - n // 5 + 1], TRACK_W, side))
    exit_pts = lap.points[piece["first"] + n // 2: min(piece["last"] + 3, len(lap.points))]
    kerbs.append(kerb(exit_pts, TRACK_W, -side))

# Barriers: tyre walls at the far side of the run-off outside the fast corners (from the
# straight before them, where a late braker goes straight on), a wall along the pit
# straight in front of the grandstands and the pit wall between the straight and the pits.
TYRES = (0.16, 0.16, 0.17)
buildings = []
for i in FAST:
    piece = lap.pieces[i]
    side = 1 if piece["degrees"] > 0 else -1
    first = max(piece["first"] - 8, 0)
    pts = lap.points[first:piece["last"] + 3]
    buildings += wall_along(side_line(pts, -side * 70)[::2], height=1.0, thickness=1.2, colour=TYRES)
buildings += wall_along([(x, 10.5) for x in range(-360, 401, 40)], height=1.2)
buildings += wall_along([(-335 + 33.125 * i, -13.0) for i in range(19)], height=1.1, colour=(0.85, 0.85, 0.84))

# Grandstands along the north side of the straight, facing the track; a smaller one
# south of the back straight where it brakes for the hairpin.
for x0, x1 in ((-320, -200), (-180, -60), (-40, 80), (100, 220), (240, 340)):
    buildings += grandstand(x0, x1, 14.0, 1)
hx, hz = lap.points[lap.pieces[9]["first"]]
buildings += grandstand(hx + 15, hx + 105, hz - TRACK_W / 2 - 14, -1, tiers=3)

# The pits: a row of garages behind the pit lane, race control in their middle, team
# trucks in the paddock behind; the gas station at the east end of the paddock.
for i in range(22):
    x = -290 + 20 * i + 10
    buildings.append(dict(position=[x, -38.5], size=[19.4, 16], height=7, colour=[0.90, 0.90, 0.88]))
buildings.append(dict(position=[-10, -58], size=[18, 16], height=24, colour=[0.30, 0.34, 0.40]))
for i in range(14):
    x = -270 + 26 * i
    if abs(x + 10) < 16: continue
    buildings.append(dict(position=[x, -62], size=[3, 15], height=4, colour=rng.choice([[0.8, 0.15, 0.12], [0.15, 0.3, 0.7],
                                                                                       [0.95, 0.75, 0.1], [0.2, 0.55, 0.3]])))

# Trees: well back from the track and off the run-off ground outside the fast corners,
# the grandstands and the paddock.
fast_pts = [lap.points[j] for i in FAST for j in range(lap.pieces[i]["first"], lap.pieces[i]["last"] + 1)]
keep_out = [(-360, -130, 260, 60), (GAS_X - 40, -95, GAS_X + 40, -20)]
trees = []
for _ in range(1600):
    x, z = rng.uniform(-880, 980), rng.uniform(-1030, 380)
    if any(b[0] < x < b[2] and b[1] < z < b[3] for b in keep_out): continue
    if near_road(roads, x, z, 40): continue
    if any(math.hypot(x - px, z - pz) < 115 for px, pz in fast_pts[::2]): continue
    if natural(x, z) > 70: continue
    trees.append(dict(position=[r1(x), r1(z)], height=r1(rng.uniform(7, 14))))


def on_lap(dist, width=TRACK_W + 2, **extra):
    (x, z), h = lap.at(dist)
    return dict(position=[r1(x), r1(z)], yaw=r1(h), size=[width, 5, 4], **extra)


# Eight checkpoints round the lap, the finish line on the pit straight in front of the
# stands. The line runs on across the pit wall and the pit lane, as a real one does, so a
# lap through the pits counts too: its box reaches from the grandstands' fence to the pit
# lane's far edge, so its centre lies on the straight (a checkpoint stands on a road).
near, far = 13.0, -PIT_Z + PIT_W / 2 + 1
checkpoints = [on_lap(d) for d in (1080, 1400, 1800, 2200, 2650, 3050, 3450)]
checkpoints.append(dict(position=[FINISH_X, r1((near - far) / 2)], yaw=90, size=[r1(near + far), 5, 4], finishLine=True))

doc = {
    "name": "RACE TRACK", "scene": 5, "track": 4,
    "activities": ["race"],
    # Three laps of about 4 km (the race runs three): the top band wants a fast car driven
    # hard, the last one a steady drive.
    "raceTimes": [285, 315, 350, 420],
    "referenceDistanceKm": 12,
    "terrain": terrain.doc([-900, -1050], [1900, 1450]),
    "roads": roads,
    "buildings": buildings, "trees": trees, "kerbs": kerbs,
    "gasStation": station,
    # Race control's zone in the pit lane, in front of the garages: stop there to start a race.
    "zones": [{"kind": "challenge", "position": [-150, PIT_Z], "yaw": 90, "size": [10, 3, 12]}],
    "starts": [{"kind": "normal", "position": [-250, -LANE], "heading": 90},
               {"kind": "race", "position": [FINISH_X - 30, -LANE], "heading": 90}],
    "checkpoints": checkpoints,
    # A closed circuit: no traffic and no pedestrians.
    "traffic": {"poolSize": 0},
}
write(doc, sys.argv[1] if len(sys.argv) > 1 else "assets/maps/race_track.json", roads, buildings, trees)
print(f"lap {lap.length:.0f} m, circuit heights {min(p[1] for p in circuit):.1f} to {max(p[1] for p in circuit):.1f} m,",
      len(kerbs), "kerbs,", len(ring), "ring hills")
