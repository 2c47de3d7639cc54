"""The pieces every map generator shares: terrain heights, graded roads, a grid town's
streets, pavements and crossings, blocks of buildings, a car park, a gas station, traffic
gateways and the map file itself. Each map's script lays out its own town with these, so
a junction, a pavement or a car park is built the same way on every map."""
import json, math, sys

# Street and avenue cross sections (metres): carriageway width, pavement width, and the
# line people walk along the pavement (kerb plus most of the pavement, clear of lamps).
STREET_W, STREET_PAVE, STREET_WALK = 7.5, 3, 6.0
AVENUE_W, AVENUE_PAVE, AVENUE_WALK = 14, 4, 10.5
COUNTRY_LANE = STREET_W / 4     # a 7.5 m road's lanes lie this far either side of its centre
CAR_PARK_W = 28                 # a car park: an aisle with a row of 5.6 m spaces either side

PALETTE = [[0.82, 0.74, 0.62], [0.70, 0.52, 0.42], [0.86, 0.84, 0.78], [0.55, 0.60, 0.66], [0.76, 0.66, 0.50],
           [0.62, 0.70, 0.72], [0.90, 0.80, 0.68], [0.58, 0.48, 0.44]]


def r1(v): return round(v, 2)


class Terrain:
    """Hills added to a base height, then pulled flat over the flats (with a smooth blend),
    the same sum the game's terrain makes from the map's `terrain` block."""

    def __init__(self, base, hills, flats):
        self.base, self.hills, self.flats = base, hills, flats

    def height(self, x, z):
        h = self.base
        for hl in self.hills:
            d = math.hypot(x - hl["centre"][0], z - hl["centre"][1])
            if d < hl["radius"]:
                h += hl["height"] * 0.5 * (1 + math.cos(math.pi * d / hl["radius"]))
        for fl in self.flats:
            dx = max(fl["min"][0] - x, 0, x - fl["max"][0]); dz = max(fl["min"][1] - z, 0, z - fl["max"][1])
            d = math.hypot(dx, dz); t = min(max(d / fl["blend"], 0), 1); w = 1 - t * t * (3 - 2 * t)
            h = h + (fl["height"] - h) * w
        return h

    def doc(self, origin, size, cell=5):
        return {"origin": origin, "size": size, "cellSize": cell, "baseHeight": self.base,
                "hills": self.hills, "flats": self.flats}


def arc(cx, cz, r, a0, a1, n=10):
    """Points strictly inside an arc round (cx, cz), angles from +z towards +x."""
    return [(cx + r * math.sin(a0 + (a1 - a0) * i / n), cz + r * math.cos(a0 + (a1 - a0) * i / n)) for i in range(1, n)]


def leg(x0, x1, z, step=25):
    n = max(1, int(abs(x1 - x0) / step))
    return [(x0 + (x1 - x0) * i / n, z) for i in range(n + 1)]


def line(a, b, step=25):
    """Points from a to b (both included) no more than `step` apart."""
    n = max(1, int(math.ceil(math.hypot(b[0] - a[0], b[1] - a[1]) / step)))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


def fill(a, b, step=20.0):
    n = max(1, int(math.ceil(abs(b - a) / step)))
    return [a + (b - a) * i / n for i in range(n + 1)]


def graded(path, ground, h0, h1, grade=0.09, smooth=6):
    """3D points for a road along `path`: the ground under it, smoothed, then held below
    `grade` climbing from either end (heights h0 and h1), so no stretch is steeper."""
    hs = [ground(x, z) for x, z in path]
    for _ in range(smooth):
        hs = [hs[0]] + [(hs[i - 1] + 2 * hs[i] + hs[i + 1]) / 4 for i in range(1, len(hs) - 1)] + [hs[-1]]
    hs[0], hs[-1] = h0, h1
    dist = [0.0]
    for i in range(1, len(path)):
        dist.append(dist[-1] + math.hypot(path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]))
    up = [0.0] * len(hs)
    for i in range(len(hs)):
        up[i] = min(hs[i], (up[i - 1] if i else h0) + grade * (dist[i] - (dist[i - 1] if i else 0)))
    down = [0.0] * len(hs)
    for i in reversed(range(len(hs))):
        nxt = down[i + 1] if i + 1 < len(hs) else h1
        gap = (dist[i + 1] - dist[i]) if i + 1 < len(hs) else 0
        down[i] = min(up[i], nxt + grade * gap)
    pts = [[r1(x), r1(h), r1(z)] for (x, z), h in zip(path, down)]
    pts[0] = [path[0][0], h0, path[0][1]]; pts[-1] = [path[-1][0], h1, path[-1][1]]
    return pts


def road(name, points, lanes=1, width=STREET_W, pavement=STREET_PAVE, **extra):
    return dict(name=name, lanes=lanes, width=width, pavement=pavement, points=points, **extra)


def near_road(roads, x, z, margin):
    """Whether (x, z) lies within `margin` of a road's carriageway plus pavements."""
    for rd in roads:
        p = rd["points"]
        for a, b in zip(p, p[1:]):
            ax, az = a[0], a[-1]; bx, bz = b[0], b[-1]
            vx, vz = bx - ax, bz - az; L = vx * vx + vz * vz or 1
            t = max(0, min(1, ((x - ax) * vx + (z - az) * vz) / L))
            if math.hypot(x - (ax + vx * t), z - (az + vz * t)) < rd["width"] / 2 + rd["pavement"] + margin:
                return True
    return False


def road_length(roads):
    total = 0.0
    for rd in roads:
        p = rd["points"]
        total += sum(math.hypot(b[0] - a[0], b[-1] - a[-1]) for a, b in zip(p, p[1:]))
    return total


def block_buildings(rng, x0, x1, z0, z1, m0, m1, centre_bonus, palette=PALETTE, low=(6, 14), tall=34):
    """Two rows of buildings in the block, facing the streets north and south of it; `m0`
    and `m1` keep them off those streets' pavements, 11 m off the east and west streets."""
    out = []
    for (za, zb) in ((z0 + m0, (z0 + z1) / 2 - 1), ((z0 + z1) / 2 + 1, z1 - m1)):
        x = x0 + 11
        while x < x1 - 11 - 8:
            w = min(rng.uniform(14, 26), x1 - 11 - x)
            d = zb - za
            h = rng.uniform(*low) + centre_bonus * rng.uniform(4, tall)
            out.append(dict(position=[r1(x + w / 2), r1((za + zb) / 2)], size=[r1(w - 1), r1(d)],
                            height=r1(h), colour=rng.choice(palette)))
            x += w
    return out


def scatter_trees(rng, count, area, keep_out, roads, ground, max_height=150, heights=(6, 13)):
    """Trees over `area` ((xmin, zmin, xmax, zmax)), none in `keep_out` (a list of such
    boxes), near a road or above `max_height`."""
    trees = []
    for _ in range(count):
        x, z = rng.uniform(area[0], area[2]), rng.uniform(area[1], area[3])
        if any(b[0] < x < b[2] and b[1] < z < b[3] for b in keep_out): continue
        if near_road(roads, x, z, 6) or ground(x, z) > max_height: continue
        trees.append(dict(position=[r1(x), r1(z)], height=r1(rng.uniform(*heights))))
    return trees


def car_park(x, z, depth, side=-1):
    """A car park off the road along z at x, reaching `depth` metres to the south (side -1)
    or north (+1): its paved road (in through the mouth, no lanes or traffic) and the two
    rows of three spaces either side of its aisle, square to it."""
    far = z + side * depth
    rd = road("Car Park", [[x, z], [x, far]], width=CAR_PARK_W, pavement=0, carPark=True)
    zs = [z + side * d for d in (depth - 18, depth - 12, depth - 6)]
    spaces = [{"position": [r1(x + dx), r1(sz)], "yaw": 90, "size": [2.6, 5.6]} for dx in (-10.8, 10.8) for sz in zs]
    return rd, spaces


def gas_station(x, z, depth=30, side=-1, pumps=4):
    """A gas station set back off the road along z at x: its drive, the station at the
    drive's far end, and the removal zone where traffic that turned in leaves the road."""
    end = z + side * depth
    drive = road("Gas Station Drive", [[x, z], [x, end]], width=7, pavement=0)
    station = {"position": [x, end + side * 12], "heading": 0 if side < 0 else 180, "pumps": pumps,
               "zone": {"position": [0, 0], "size": [26, 3, 9]}}
    removal = {"position": [x, z + side * (depth - 7)], "size": [7.5, 3, 6]}
    return drive, station, removal


def gateway(x, z, heading):
    """A traffic gateway on a lane, facing its traffic (keep each 100 m from every light)."""
    return {"position": [x, z], "heading": heading}


def grid_walks(xs, zs, lit, walk_ns, walk_ew, gaps_ew, gaps_ns):
    """Pedestrian paths along both pavements of every street of a grid town, joined over
    the lit junctions only, and the crossings at those junctions.
    walk_ns(x) / walk_ew(z): a street's pavement line off its centre;
    gaps_ew(z, s) / gaps_ns(x, s): {cross street: how far off it the path ends} where the
    pavement on side s stops (a drive, a car park's mouth, the town's edge)."""
    def runs(cross, lit_at, gaps, off):
        paths, cur = [], []
        marks = sorted(set(cross) | set(gaps))
        through = [c for c in cross if c not in gaps]
        for a, b in zip(marks, marks[1:]):
            a0 = a + (gaps[a] if a in gaps else off(a)); b0 = b - (gaps[b] if b in gaps else off(b))
            piece = fill(a0, b0)
            if cur and a in through and lit_at(a): cur += piece
            else:
                if cur: paths.append(cur)
                cur = piece
        if cur: paths.append(cur)
        return paths

    paths = []
    for z in zs:
        for s in (-1, 1):
            zp = z + s * walk_ew(z)
            for run in runs(xs, lambda x: lit(x, z), gaps_ew(z, s), walk_ns):
                paths.append({"points": [[r1(x), r1(zp)] for x in run]})
    for x in xs:
        for s in (-1, 1):
            xp = x + s * walk_ns(x)
            for run in runs(zs, lambda z: lit(x, z), gaps_ns(x, s), walk_ew):
                paths.append({"points": [[r1(xp), r1(z)] for z in run]})
    return paths


def grid_crossings(xs, zs, lit, walk_ns, walk_ew, length):
    """Crossings at every lit junction: over the street (north-south) for walkers along the
    road's pavements and over the road for walkers along the street's; `length(x, z)` gives
    (over the street, over the road) in metres, kerb to kerb plus where people wait."""
    out = []
    for x in xs:
        for z in zs:
            if not lit(x, z): continue
            over_street, over_road = length(x, z)
            for s in (-1, 1):
                out.append({"position": [x, z + s * walk_ew(z)], "yaw": 90, "size": [2.5, 3, over_street]})
                out.append({"position": [x + s * walk_ns(x), z], "yaw": 0, "size": [2.5, 3, over_road]})
    return out


def write(doc, out, roads, buildings, trees):
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(out, len(roads), "roads,", len(buildings), "buildings,", len(trees), "trees,",
          f"{road_length(roads) / 1000:.1f} km of road")


# --- Hill roads: smooth curves, ground-following street profiles, lanes on any polyline ---
# (added for HILL TOWN; any map whose roads climb and dip with the ground can use them)

def spline(ctrl, step=10.0):
    """A smooth curve through the control points (Catmull-Rom, both end points kept),
    sampled about `step` metres apart: for winding country roads."""
    pts = [tuple(p) for p in ctrl]
    ext = [(2 * pts[0][0] - pts[1][0], 2 * pts[0][1] - pts[1][1])] + pts + \
          [(2 * pts[-1][0] - pts[-2][0], 2 * pts[-1][1] - pts[-2][1])]
    out = [pts[0]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(1, int(math.ceil(math.hypot(p2[0] - p1[0], p2[1] - p1[1]) / step)))
        for k in range(1, n + 1):
            t = k / n; t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in range(2)))
    return out


def hill_street(ctrl, ground, fixed, grade=0.12, plateau=8.0, step=10.0, smooth=4):
    """3D points for a street through the control points `ctrl` that climbs and dips with
    `ground`, cutting through crests and banking over hollows where it must so no stretch is
    steeper than `grade`. `fixed[i]` is the height control point i must have (a junction's,
    shared by every street through it), or (height, level) to say how far the street runs
    level either side of it, or None. A junction's floor is flat out to its radius, so the
    street runs level for `plateau` metres (or `level`) from each fixed point. Unfixed ends
    take the ground's height."""
    fixed = list(fixed)
    if fixed[0] is None: fixed[0] = ground(*ctrl[0])
    if fixed[-1] is None: fixed[-1] = ground(*ctrl[-1])
    levels = [f[1] if isinstance(f, tuple) else plateau for f in fixed]
    fixed = [f[0] if isinstance(f, tuple) else f for f in fixed]
    anchors = [i for i, h in enumerate(fixed) if h is not None]
    out = []
    for a, b in zip(anchors, anchors[1:]):
        path = []
        for i in range(a, b):
            path += line(ctrl[i], ctrl[i + 1], step)[:-1]
        path.append(tuple(ctrl[b]))
        dist = [0.0]
        for p, q in zip(path, path[1:]): dist.append(dist[-1] + math.hypot(q[0] - p[0], q[1] - p[1]))
        total, h0, h1 = dist[-1], fixed[a], fixed[b]
        flat0, flat1 = min(levels[a], total * 0.45), min(levels[b], total * 0.45)
        # The level stretches end at points of their own, so the climb starts where they stop.
        for d in (flat0, total - flat1):
            k = next(i for i in range(1, len(dist)) if dist[i] >= d - 1e-6)
            if dist[k] - d > 0.1 and d - dist[k - 1] > 0.1:
                t = (d - dist[k - 1]) / (dist[k] - dist[k - 1])
                path.insert(k, tuple(path[k - 1][j] + (path[k][j] - path[k - 1][j]) * t for j in range(2)))
                dist.insert(k, d)
        run = total - flat0 - flat1
        if abs(h1 - h0) > grade * run + 1e-6:
            print(f"hill_street: {abs(h1 - h0):.1f} m between heights {h0} and {h1} is steeper than "
                  f"{grade * 100:.0f} % over {run:.0f} m", file=sys.stderr)
        hs = [ground(x, z) for x, z in path]
        for _ in range(smooth):
            hs = [hs[0]] + [(hs[i - 1] + 2 * hs[i] + hs[i + 1]) / 4 for i in range(1, len(hs) - 1)] + [hs[-1]]
        for i, d in enumerate(dist):
            u = min(max(d - flat0, 0.0), run); w = run - u
            lo, hi = max(h0 - grade * u, h1 - grade * w), min(h0 + grade * u, h1 + grade * w)
            hs[i] = h0 + (h1 - h0) * (u / run if run > 0 else 0) if lo > hi else min(max(hs[i], lo), hi)
        for i in range(1, len(hs)):
            hs[i] = min(hs[i], hs[i - 1] + grade * (dist[i] - dist[i - 1]))
        for i in reversed(range(len(hs) - 1)):
            hs[i] = min(hs[i], hs[i + 1] + grade * (dist[i + 1] - dist[i]))
        for i, d in enumerate(dist):
            if d <= flat0 + 1e-6: hs[i] = h0
            elif d >= total - flat1 - 1e-6: hs[i] = h1
        pts = [[r1(x), r1(h), r1(z)] for (x, z), h in zip(path, hs)]
        pts[0] = [path[0][0], h0, path[0][1]]; pts[-1] = [path[-1][0], h1, path[-1][1]]
        out += pts if not out else pts[1:]
    return out


def lane_pose(points, s, forward=True, lane_offset=1.75):
    """Position and heading on the right-hand lane `lane_offset` metres off a road's centre
    line, `s` metres along it (from its first point, or its last when not `forward`)."""
    pts = [(p[0], p[-1]) for p in points]
    if not forward: pts = pts[::-1]
    for a, b in zip(pts, pts[1:]):
        L = math.hypot(b[0] - a[0], b[1] - a[1])
        if s <= L or b == pts[-1]:
            t = min(max(s / L, 0.0), 1.0) if L else 0.0
            dx, dz = (b[0] - a[0]) / L, (b[1] - a[1]) / L
            x, z = a[0] + (b[0] - a[0]) * t + dz * lane_offset, a[1] + (b[1] - a[1]) * t - dx * lane_offset
            return [r1(x), r1(z)], r1(math.degrees(math.atan2(dx, dz)) % 360)
        s -= L
    raise ValueError("empty road")


def steepest_grade(points):
    """The steepest rise or fall between neighbouring points of a road with heights."""
    g = 0.0
    for a, b in zip(points, points[1:]):
        d = math.hypot(b[0] - a[0], b[-1] - a[-1])
        if d > 0.5: g = max(g, abs(b[1] - a[1]) / d)
    return g
