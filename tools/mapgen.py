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


# --- Circuits: a centre line laid as straights and arcs, kerbs along its corners, walls
# and stepped grandstands beside it. ---

class Turtle:
    """A centre line laid piece by piece from a point and a heading (0 along +z, 90 along
    +x): `straight(metres)` and `turn(radius, degrees)` (positive turns right). Points lie
    about `step` metres apart; `pieces` keeps each piece's kind, radius and point range."""

    def __init__(self, x, z, heading, step=10.0):
        self.x, self.z, self.h, self.step = x, z, heading, step
        self.points, self.headings, self.pieces, self.length = [(x, z)], [heading], [], 0.0

    def _go(self, dist, dh):
        hm = math.radians(self.h + dh / 2)
        self.x += math.sin(hm) * dist; self.z += math.cos(hm) * dist; self.h += dh
        self.points.append((self.x, self.z)); self.headings.append(self.h)

    def straight(self, metres):
        first = len(self.points) - 1
        n = max(1, int(math.ceil(metres / self.step)))
        for _ in range(n): self._go(metres / n, 0.0)
        self.length += metres
        self.pieces.append(dict(kind="straight", first=first, last=len(self.points) - 1, start=self.length - metres))
        return self

    def turn(self, radius, degrees):
        first = len(self.points) - 1
        arc = abs(math.radians(degrees)) * radius
        n = max(2, int(math.ceil(arc / self.step)), int(math.ceil(abs(degrees) / 8)))  # tight bends finer
        chord = 2 * radius * math.sin(abs(math.radians(degrees / n)) / 2)
        for _ in range(n): self._go(chord, degrees / n)
        self.length += arc
        self.pieces.append(dict(kind="turn", radius=radius, degrees=degrees, first=first, last=len(self.points) - 1,
                                start=self.length - arc))
        return self

    def at(self, dist):
        """The point and heading `dist` metres along the line (on its points)."""
        run = 0.0
        for i in range(1, len(self.points)):
            a, b = self.points[i - 1], self.points[i]
            d = math.hypot(b[0] - a[0], b[1] - a[1])
            if run + d >= dist:
                t = (dist - run) / d if d else 0
                h = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), h
            run += d
        return self.points[-1], self.h % 360


def side_line(points, offset):
    """The line `offset` metres right of travel along `points` (negative: left), each point
    moved square to the mean way of its two segments."""
    out = []
    for i, (x, z) in enumerate(points):
        a = points[max(i - 1, 0)]; b = points[min(i + 1, len(points) - 1)]
        dx, dz = b[0] - a[0], b[-1] - a[-1]; L = math.hypot(dx, dz) or 1
        out.append((x + dz / L * offset, z - dx / L * offset))
    return out


def kerb(points, road_width, side, width=1.2):
    """Red-and-white kerb along one edge of a road (side +1 right of travel, -1 left),
    just inside its carriageway edge."""
    return {"points": [[r1(x), r1(z)] for x, z in side_line(points, side * (road_width / 2 - width / 2))],
            "width": width}


def wall_along(points, height=1.2, thickness=0.8, colour=(0.78, 0.78, 0.76)):
    """A barrier wall of boxes along `points`, one box per segment (a concrete wall or a
    tyre wall where a car leaving the track would otherwise go on)."""
    out = []
    for a, b in zip(points, points[1:]):
        L = math.hypot(b[0] - a[0], b[-1] - a[-1])
        if L < 0.5: continue
        yaw = math.degrees(math.atan2(b[0] - a[0], b[-1] - a[-1]))
        out.append(dict(position=[r1((a[0] + b[0]) / 2), r1((a[-1] + b[-1]) / 2)], size=[thickness, r1(L + thickness)],
                        height=height, yaw=r1(yaw), colour=list(colour)))
    return out


def grandstand(x0, x1, z_front, side, tiers=4, depth=5.0, rise=2.6, colours=None, back=4.0):
    """A grandstand along x from x0 to x1 whose front row stands at z_front and whose tiers
    step up away from the track (side +1 towards +z, -1 towards -z), with a tall back
    wall: rows of long boxes, each a step higher."""
    colours = colours or [[0.75, 0.76, 0.78], [0.22, 0.36, 0.62], [0.75, 0.76, 0.78], [0.70, 0.20, 0.18]]
    out = []
    for t in range(tiers):
        z = z_front + side * (t + 0.5) * depth
        out.append(dict(position=[r1((x0 + x1) / 2), r1(z)], size=[r1(x1 - x0), depth], height=r1(rise * (t + 1)),
                        colour=colours[t % len(colours)]))
    z = z_front + side * (tiers * depth + 1.0)
    out.append(dict(position=[r1((x0 + x1) / 2), r1(z)], size=[r1(x1 - x0), 2.0], height=r1(rise * tiers + back),
                    colour=[0.55, 0.56, 0.58]))
    return out


# ---- Ring roads (a rounded rectangle round a town, with ramps joining it) ----

class RoundedRing:
    """A closed ring road's centre line: a rectangle of half sizes `hx`, `hz` round
    (cx, cz) with corners of radius `r`. Arc length `s` runs from the middle of the east
    side northwards, anticlockwise seen from above (+x right, +z up), so a car going the
    way of rising `s` keeps the town on its left. Headings are the map's (0 faces +z,
    90 faces +x)."""

    def __init__(self, cx, cz, hx, hz, r):
        self.cx, self.cz, self.hx, self.hz, self.r = cx, cz, hx, hz, r
        ax, az = hx - r, hz - r
        q = math.pi * r / 2
        # (kind, length, start point or corner centre, start heading in degrees)
        self.segments = [("line", az, (cx + hx, cz), 0), ("arc", q, (cx + ax, cz + az), 0),
                         ("line", 2 * ax, (cx + ax, cz + hz), 270), ("arc", q, (cx - ax, cz + az), 270),
                         ("line", 2 * az, (cx - hx, cz + az), 180), ("arc", q, (cx - ax, cz - az), 180),
                         ("line", 2 * ax, (cx - ax, cz - hz), 90), ("arc", q, (cx + ax, cz - az), 90),
                         ("line", az, (cx + hx, cz - az), 0)]
        self.length = sum(seg[1] for seg in self.segments)

    def at(self, s):
        """(x, z, heading) of the centre line at arc length s (taken round the ring)."""
        s %= self.length
        for kind, ln, p, h0 in self.segments:
            if s <= ln + 1e-9:
                if kind == "line":
                    h = math.radians(h0)
                    return p[0] + s * math.sin(h), p[1] + s * math.cos(h), h0
                turned = s / self.r                 # turning left: the heading falls
                h = math.radians(h0) - turned
                # The centre lies on the left of the travel; the point is r to its right.
                return p[0] + self.r * math.cos(h), p[1] - self.r * math.sin(h), (h0 - math.degrees(turned)) % 360
            s -= ln
        return self.at(0)

    def nearest_s(self, x, z, step=0.25):
        best, best_d = 0.0, float("inf")
        for i in range(int(self.length / step) + 1):
            px, pz, _ = self.at(i * step)
            d = (px - x) ** 2 + (pz - z) ** 2
            if d < best_d: best, best_d = i * step, d
        return best

    def lane(self, s, offset, backwards=False):
        """A point `offset` metres right of the centre line for a car going the way of
        rising s (or of falling s, `backwards`), and that car's heading."""
        x, z, h = self.at(s)
        if backwards: h = (h + 180) % 360
        hr = math.radians(h)
        return r1(x + offset * math.cos(hr)), r1(z - offset * math.sin(hr)), r1(h)

    def points(self, heights, marks=(), step=20.0):
        """3D centre line points about `step` apart, with a point exactly at every arc
        length in `marks` (where ramps join), heights from heights(s). The last point is
        left out: the road is closed."""
        n = max(8, int(math.ceil(self.length / step)))
        base = [self.length * i / n for i in range(n)]
        for m in marks:
            base = [b for b in base if abs(b - m) > step * 0.3]
        ss = sorted(base + [m % self.length for m in marks])
        out = []
        for s in ss:
            x, z, _ = self.at(s)
            out.append([r1(x), r1(heights(s)), r1(z)])
        return out


def rolling(marks, length, amplitudes, base):
    """Heights along a closed ring: `base` at every mark (the junctions, so their roads
    meet it level) and a smooth rise of amplitudes[i] (or dip, below 0) halfway from mark i
    to the next one."""
    marks = sorted(m % length for m in marks)

    def h(s):
        s %= length
        for i, m in enumerate(marks):
            nxt = marks[(i + 1) % len(marks)] + (length if i + 1 == len(marks) else 0)
            ss = s if s >= m else s + length
            if m <= ss <= nxt:
                t = (ss - m) / (nxt - m)
                return base + amplitudes[i] * math.sin(math.pi * t) ** 2
        return base
    return h


def hills_round(rng, ring, count, clear, radius, height):
    """`count` hills spread round the outside of `ring`, their radius and height drawn
    from the (low, high) ranges, each standing back so that its foot is `clear` metres
    from the ring's centre line: they close a map's edges without climbing onto the ring."""
    out = []
    for i in range(count):
        rad = rng.uniform(*radius)
        x, z, h = ring.at(ring.length * (i + rng.uniform(-0.2, 0.2)) / count)
        hr = math.radians(h)  # outwards is the right of a car going the way of rising s
        out.append(dict(centre=[r1(x + (clear + rad) * math.cos(hr)), r1(z - (clear + rad) * math.sin(hr))],
                        radius=r1(rad), height=r1(rng.uniform(*height))))
    return out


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
