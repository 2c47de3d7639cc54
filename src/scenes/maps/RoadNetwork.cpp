/*
 * Turns road centre lines into a drivable graph in stages that each depend on the one before.
 * Nearby road points are clustered into junctions, roads are cut there into edges, and the edges
 * become arms that fix each junction's radius. Lanes are then laid out as chains of nodes that
 * stop at that radius, and the chains are linked at road ends and across junctions. Lights and
 * hand-placed nodes follow, and facing directions come last because they need the final links.
 * Indices into the network's vectors serve as references throughout, so entries must not be
 * reordered or removed once added.
 */
#include "scenes/maps/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "scenes/maps/Polyline.h"
#include "scenes/maps/TerrainGrid.h"

namespace maps {

namespace {

constexpr float SharedPointDistance = 1.0f;  // road points closer than this are one junction
constexpr float NodeSpacing = 20.0f;
constexpr float JunctionHeightTolerance = 0.5f;

std::string pointPath(int road, int point) {
    return "/roads/" + std::to_string(road) + "/points/" + std::to_string(point);
}

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    // Points each visited element straight at its root, which keeps later lookups short. Which
    // member ends up as root depends on the order of joins, so it serves as a cluster key and
    // nothing more.
    int find(int a) { return parent[size_t(a)] == a ? a : parent[size_t(a)] = find(parent[size_t(a)]); }
    void join(int a, int b) { parent[size_t(find(a))] = find(b); }
};

// One lane's chain of nodes along an edge in one direction of travel.
struct Chain {
    // A chain's nodes are appended in one run, so first to last is a contiguous range of node
    // indices in order of travel.
    int edge, lane;
    bool forward;
    int first = -1, last = -1;
    int fromJunction = -1, toJunction = -1;
    StopZone stop;  // before toJunction, when there is one
};

// A road edge leaving a junction: its direction away from the centre and the chains on it.
struct Arm {
    // An edge that leaves a junction and comes back to it gives that junction two arms with the
    // same edge index, so the index alone does not identify an arm.
    int edge;
    Vec3 dir;
    std::vector<int> outgoing;  // chain per lane, leaving the junction
    std::vector<int> incoming;  // chain per lane, arriving at the junction
};

// Degrees from +Z towards +X: travel along +Z gives 0, along +X gives 90.
float headingOf(const Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

}  // namespace

float RoadNetwork::totalRoadLength() const {
    float s = 0.0f;
    for (const RoadEdge& e : edges) {
        s += polyline::length(e.points);
        // A loop's points do not repeat the first one, so the closing stretch is added here.
        if (e.loop && e.points.size() > 1) s += glm::length(e.points.back() - e.points.front());
    }
    return s;
}

// Problems are collected and do not stop the build. The caller gets a network either way and has
// to look at its problems list before relying on it.
RoadNetwork buildRoadNetwork(const MapData& map) {
    RoadNetwork net;

    // Centre lines with heights: given, or the terrain's under the point.
    std::vector<std::vector<Vec3>> lines(map.roads.size());
    struct PointRef {
        int road, index;
        Vec3 p;
    };
    // Keeps each point with its original height. The lines are levelled at junctions further down,
    // while the height check still needs the values from before.
    std::vector<PointRef> refs;
    for (size_t r = 0; r < map.roads.size(); ++r)
        for (size_t i = 0; i < map.roads[r].points.size(); ++i) {
            const RoadPoint& rp = map.roads[r].points[i];
            const float h = rp.height ? *rp.height : naturalHeight(map.terrain, rp.xz);
            lines[r].push_back({rp.xz.x, h, rp.xz.y});
            refs.push_back({int(r), int(i), lines[r].back()});
        }

    // Junctions: points shared by different roads, and junctions placed by hand.
    const size_t explicitBase = refs.size();
    // Elements are all road points first, then one per hand-placed junction, so junction j is
    // element explicitBase + j.
    UnionFind uf(refs.size() + map.junctions.size());
    // Distance ignores height, so a bridge point within a metre of a road point below joins it,
    // and the height check reports the pair if they are too far apart. Points of one road are not
    // joined directly, but they can land in one cluster through a point of another road or a
    // hand-placed junction.
    for (size_t a = 0; a < refs.size(); ++a)
        for (size_t b = a + 1; b < refs.size(); ++b)
            if (refs[a].road != refs[b].road &&
                glm::length(Vec2(refs[a].p.x - refs[b].p.x, refs[a].p.z - refs[b].p.z)) < SharedPointDistance)
                uf.join(int(a), int(b));
    for (size_t j = 0; j < map.junctions.size(); ++j) {
        bool touched = false;
        for (size_t a = 0; a < refs.size(); ++a)
            if (glm::length(Vec2(refs[a].p.x, refs[a].p.z) - map.junctions[j].position) < SharedPointDistance) {
                uf.join(int(explicitBase + j), int(a));
                touched = true;
            }
        if (!touched) net.problems.push_back({"/junctions/" + std::to_string(j), "no road point at this junction"});
    }
    std::map<int, std::vector<int>> clusters;
    std::vector<bool> lightsGiven;
    // Clusters are gathered from road points alone, so a hand-placed junction that touches no road
    // yields a problem but no junction.
    for (size_t a = 0; a < refs.size(); ++a) clusters[uf.find(int(a))].push_back(int(a));
    std::vector<std::vector<int>> pointJunction(map.roads.size());
    for (size_t r = 0; r < map.roads.size(); ++r) pointJunction[r].assign(map.roads[r].points.size(), -1);
    for (auto& [root, members] : clusters) {
        int explicitIndex = -1;
        // If several hand-placed junctions fall into one cluster, the last of them decides its
        // lights.
        for (size_t j = 0; j < map.junctions.size(); ++j)
            if (uf.find(int(explicitBase + j)) == root) explicitIndex = int(j);
        // A lone point is an ordinary bend unless a hand-placed junction sits on it, in which case
        // it cuts its road there.
        if (members.size() < 2 && explicitIndex < 0) continue;
        JunctionInfo info;
        Vec3 sum(0.0f);
        for (int m : members) sum += refs[size_t(m)].p;
        info.position = sum / float(members.size());
        for (int m : members) {
            const PointRef& pr = refs[size_t(m)];
            // Measured against the average, not between points: heights of 10.0 and 10.8 average
            // 10.4 and pass at 0.4 each, while 10.0 and 11.2 are both reported at 0.6.
            if (std::abs(pr.p.y - info.position.y) > JunctionHeightTolerance)
                net.problems.push_back({pointPath(pr.road, pr.index),
                                        "height differs from the junction it shares by " +
                                            std::to_string(std::abs(pr.p.y - info.position.y)) + " m"});
            pointJunction[size_t(pr.road)][size_t(pr.index)] = int(net.junctions.size());
            // All members take the average height so the edges meet level. Their ground positions
            // stay as given.
            lines[size_t(pr.road)][size_t(pr.index)] = {pr.p.x, info.position.y, pr.p.z};
        }
        // Lights follow the arm count (decided below) unless the file says otherwise.
        const bool given = explicitIndex >= 0 && map.junctions[size_t(explicitIndex)].lights.has_value();
        if (given) info.lights = *map.junctions[size_t(explicitIndex)].lights;
        // Runs parallel to the junctions: both vectors grow together, and the arm count stage
        // reads them with the same index.
        lightsGiven.push_back(given);
        net.junctions.push_back(info);
    }

    // Edges: each road cut at its junction points.
    for (size_t r = 0; r < map.roads.size(); ++r) {
        const RoadData& road = map.roads[r];
        const std::vector<Vec3>& line = lines[r];
        const size_t n = line.size();
        if (n < 2) continue;
        auto makeEdge = [&](std::vector<Vec3> pts, int j0, int j1, bool loop) {
            RoadEdge e;
            e.road = int(r);
            e.points = std::move(pts);
            e.startJunction = j0;
            e.endJunction = j1;
            e.loop = loop;
            e.width = road.width;
            e.pavement = road.pavement;
            // A car park has no lanes: no traffic drives into it.
            e.lanes = road.carPark ? 0 : road.lanes;
            e.carPark = road.carPark;
            // Drops stretches too short to drive on. For a loop the closing segment is not part of
            // this length.
            if (polyline::length(e.points) > (loop ? 2.0f : 0.5f)) net.edges.push_back(std::move(e));
        };
        std::vector<size_t> cuts;
        for (size_t i = 0; i < n; ++i)
            if (pointJunction[r][i] >= 0) cuts.push_back(i);
        if (!road.closed) {
            // An open road is cut at both ends as well, whether or not a junction is there. Five
            // points with a junction at index 2 give cuts 0, 2, 4 and so two edges, and the outer
            // ends carry junction -1.
            if (cuts.empty() || cuts.front() != 0) cuts.insert(cuts.begin(), 0);
            if (cuts.back() != n - 1) cuts.push_back(n - 1);
            for (size_t c = 0; c + 1 < cuts.size(); ++c)
                makeEdge(std::vector<Vec3>(line.begin() + long(cuts[c]), line.begin() + long(cuts[c + 1]) + 1),
                         pointJunction[r][cuts[c]], pointJunction[r][cuts[c + 1]], false);
        } else if (cuts.empty()) {
            makeEdge(line, -1, -1, true);
        } else {
            for (size_t c = 0; c < cuts.size(); ++c) {
                // The last cut pairs with the first to wrap round: six points with cuts 1 and 4
                // give 1-2-3-4 and 4-5-0-1.
                const size_t a = cuts[c], b = cuts[(c + 1) % cuts.size()];
                std::vector<Vec3> pts;
                for (size_t i = a;; i = (i + 1) % n) {
                    pts.push_back(line[i]);
                    // With a single cut a equals b, so the size test lets the walk go once round
                    // before it stops. The result starts and ends at the same junction and is not
                    // marked as a loop.
                    if (i == b && pts.size() > 1) break;
                }
                makeEdge(std::move(pts), pointJunction[r][a], pointJunction[r][b], false);
            }
        }
    }

    // Junction sizes and arms.
    std::vector<std::vector<Arm>> arms(net.junctions.size());
    for (size_t e = 0; e < net.edges.size(); ++e) {
        const RoadEdge& edge = net.edges[e];
        // The tiny x keeps normalize from dividing by zero when two points coincide in the ground
        // plane.
        auto flat = [](Vec3 d) { d.y = 0.0f; return glm::normalize(d + Vec3(1e-9f, 0, 0)); };
        if (edge.startJunction >= 0)
            arms[size_t(edge.startJunction)].push_back({int(e), flat(edge.points[1] - edge.points[0]), {}, {}});
        if (edge.endJunction >= 0) {
            const size_t n = edge.points.size();
            // Both ends of an edge store a direction pointing away from the junction, so two arms
            // that continue each other have a dot product near -1.
            arms[size_t(edge.endJunction)].push_back({int(e), flat(edge.points[n - 2] - edge.points[n - 1]), {}, {}});
        }
    }
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        JunctionInfo& info = net.junctions[j];
        info.arms = int(arms[j].size());
        float half = 0.0f;
        for (const Arm& a : arms[j]) half = std::max(half, net.edges[size_t(a.edge)].width * 0.5f);
        // Half the widest arm plus 3 m, so a 7 m road gives 6.5 m. The lanes of every arm are cut
        // back by this one radius, which is why it must be known before the chains are built.
        info.radius = half + 3.0f;
        // Car parks count as arms here although they have no lanes.
        if (!lightsGiven[j]) info.lights = info.arms == 4;
    }
    // Lane chains.
    std::vector<Chain> chains;
    for (size_t e = 0; e < net.edges.size(); ++e) {
        const RoadEdge& edge = net.edges[e];
        const RoadData& road = map.roads[size_t(edge.road)];
        const float lw = laneWidth(road);
        for (int dir = 0; dir < 2; ++dir) {
            std::vector<Vec3> p = edge.points;
            // Offsets go to the right of travel, so reversing the points puts the other direction
            // on the other side of the centre line.
            if (dir == 1) std::reverse(p.begin(), p.end());
            if (edge.loop) p.push_back(p.front());
            const int fromJ = dir == 0 ? edge.startJunction : edge.endJunction;
            const int toJ = dir == 0 ? edge.endJunction : edge.startJunction;
            for (int lane = 0; lane < edge.lanes; ++lane) {
                // Lane 0 runs half a lane from the centre line and higher lanes lie further out: a
                // 14 m road with two lanes each way has 3.5 m lanes centred at 1.75 m and 5.25 m.
                const std::vector<Vec3> o = polyline::offset(p, (float(lane) + 0.5f) * lw);
                const float len = polyline::length(o);
                float s0 = fromJ >= 0 ? net.junctions[size_t(fromJ)].radius : 0.0f;
                float s1 = len - (toJ >= 0 ? net.junctions[size_t(toJ)].radius : 0.0f);
                // The stop zone ends at the junction's mouth and never reaches back into
                // the junction the lane came from.
                StopZone stop;
                // Taken before a short lane is collapsed below, so it reflects the real room
                // between the junctions. It can be zero or negative, and then centre and heading
                // keep their defaults.
                stop.length = std::min(StopZoneLength, s1 - s0);
                stop.width = lw;
                if (stop.length > 0.0f) {
                    Vec3 travel;
                    stop.centre = polyline::pointAt(o, s1 - stop.length * 0.5f, &travel);
                    stop.heading = headingOf(travel);
                }
                // Too short for two nodes, so the lane shrinks to one in the middle. A 12 m lane
                // between two 6.5 m radii has s0 = 6.5 and s1 = 5.5, which puts its node at 6.
                if (s1 - s0 < 2.0f) s0 = s1 = std::max(0.0f, (s0 + s1) * 0.5f);
                // Rounds to whole intervals so the nodes are evenly spread: 87 m gives 4 intervals
                // of 21.75 m and 5 nodes.
                const int intervals = std::max(1, int(std::lround((s1 - s0) / NodeSpacing)));
                // On a loop the node at the end would fall on the first one, so it is left out and
                // the last node links back instead.
                const int count = edge.loop ? intervals : (s1 > s0 ? intervals + 1 : 1);
                Chain c{int(e), lane, dir == 0, -1, -1, fromJ, toJ, stop};
                for (int k = 0; k < count; ++k) {
                    GraphNode node;
                    node.position = polyline::pointAt(o, s0 + (s1 - s0) * float(k) / float(intervals), &node.forward);
                    node.road = edge.road;
                    node.name = "Node " + (road.name.empty() ? std::to_string(edge.road) : road.name) + " " +
                                std::to_string(e) + (dir == 0 ? "F" : "B") + std::to_string(lane) + "." +
                                std::to_string(k);
                    const int idx = int(net.nodes.size());
                    if (c.first < 0) c.first = idx;
                    else net.nodes[size_t(idx - 1)].next = idx;
                    c.last = idx;
                    net.nodes.push_back(std::move(node));
                }
                if (edge.loop) net.nodes[size_t(c.last)].next = c.first;
                c.stop.node = c.last;
                const int ci = int(chains.size());
                chains.push_back(c);
                if (fromJ >= 0) {
                    const Vec3 out = glm::normalize(Vec3(p[1].x - p[0].x, 0, p[1].z - p[0].z) + Vec3(1e-9f, 0, 0));
                    // The direction tells apart the two arms of an edge that returns to the same
                    // junction. The size test lets lanes in strictly in order, so the position in
                    // outgoing equals the lane number. The incoming side below works the same way.
                    for (Arm& a : arms[size_t(fromJ)])
                        if (a.edge == int(e) && glm::dot(a.dir, out) > 0.99f && a.outgoing.size() == size_t(lane)) {
                            a.outgoing.push_back(ci);
                            break;
                        }
                }
                if (toJ >= 0) {
                    const size_t m = p.size();
                    const Vec3 back = glm::normalize(Vec3(p[m - 2].x - p[m - 1].x, 0, p[m - 2].z - p[m - 1].z) + Vec3(1e-9f, 0, 0));
                    for (Arm& a : arms[size_t(toJ)])
                        if (a.edge == int(e) && glm::dot(a.dir, back) > 0.99f && a.incoming.size() == size_t(lane)) {
                            a.incoming.push_back(ci);
                            break;
                        }
                }
            }
        }
    }

    // Road ends turn round into the opposite lane.
    for (const Chain& c : chains) {
        // Chains that reach a junction are linked in the next stage, and loops already close on
        // themselves.
        if (c.toJunction >= 0 || net.edges[size_t(c.edge)].loop) continue;
        for (const Chain& o : chains)
            if (o.edge == c.edge && o.forward != c.forward && o.lane == c.lane && o.first != c.last) {
                net.nodes[size_t(c.last)].next = o.first;
                break;
            }
    }

    // Junctions: straight on is the next node, every other arm a branch; no U-turns.
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        for (const Arm& a : arms[j]) {
            for (int ci : a.incoming) {
                const Chain& c = chains[size_t(ci)];
                GraphNode& node = net.nodes[size_t(c.last)];
                // Marks the node as the approach to this junction, whatever exits it gets below.
                node.junction = int(j);
                struct Exit {
                    int node;
                    float dot;
                };
                std::vector<Exit> exits;
                for (const Arm& b : arms[j]) {
                    // Skips the arm the car came from, and arms without lanes such as car parks.
                    if (&b == &a || b.outgoing.empty()) continue;
                    // Straight on keeps the lane; a right turn goes to the outer lane, a left
                    // turn to the inner one, so every lane of a wide road gets traffic.
                    const int lanes = int(b.outgoing.size());
                    int lane = std::min(c.lane, lanes - 1);
                    // Directions point away from the centre, so the arm straight ahead scores -1.
                    // Arms within about 45 degrees of that count as straight on, the rest as
                    // turns.
                    if (glm::dot(a.dir, b.dir) > -0.7f)
                        lane = glm::dot(b.dir, polyline::rightOf(-a.dir)) > 0.0f ? 0 : lanes - 1;
                    exits.push_back({chains[size_t(b.outgoing[size_t(lane)])].first, glm::dot(a.dir, b.dir)});
                }
                if (exits.empty()) {
                    // A junction with a single arm is a road end: turn round.
                    if (!a.outgoing.empty()) node.next = chains[size_t(a.outgoing[0])].first;
                    continue;
                }
                // The lowest dot is the straightest way on. At a right-angled crossroads the
                // opposite arm scores -1 and the side arms 0, so the opposite one becomes next and
                // the sides become branches.
                std::sort(exits.begin(), exits.end(), [](const Exit& x, const Exit& y) { return x.dot < y.dot; });
                node.next = exits.front().node;
                for (size_t k = 1; k < exits.size(); ++k)
                    if (exits[k].node != node.next && exits[k].node != c.last) node.connected.push_back(exits[k].node);
            }
        }
    }

    // Traffic lights: one per approach, on the right-hand kerb before the junction.
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        const JunctionInfo& info = net.junctions[j];
        if (!info.lights || arms[j].empty()) continue;
        const Vec3 first = arms[j][0].dir;
        for (const Arm& a : arms[j]) {
            if (a.incoming.empty()) continue;
            const RoadEdge& edge = net.edges[size_t(a.edge)];
            const Vec3 travel = -a.dir;
            LightSpot l;
            // With a 7 m road and a 6.5 m radius the light stands 6 m out from the centre along
            // the arm and 4.2 m to the right of the approaching cars.
            l.position = info.position + a.dir * (info.radius - 0.5f) +
                         polyline::rightOf(travel) * (edge.width * 0.5f + 0.7f);
            l.heading = headingOf(a.dir);
            l.junction = int(j);
            // The first arm and any arm roughly opposite it form group 0, the others group 1, so
            // at a crossroads the two streets get separate groups.
            l.group = (&a == &arms[j][0] || glm::dot(first, a.dir) < -0.7f) ? 0 : 1;
            l.node = chains[size_t(a.incoming[0])].last;
            for (int ci : a.incoming) l.lanes.push_back(chains[size_t(ci)].stop);
            net.lights.push_back(l);
        }
    }

    // Nodes placed by hand, linked by id.
    std::map<std::string, int> ids;
    // Hand node i has index handBase + i. A node with a bad id is still added, because skipping it
    // would shift all later indices.
    const int handBase = int(net.nodes.size());
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        const NodeData& nd = map.nodes[i];
        const std::string path = "/nodes/" + std::to_string(i);
        if (nd.id.empty()) {
            net.problems.push_back({path + "/id", "empty node id"});
        } else if (!ids.emplace(nd.id, handBase + int(i)).second) {
            net.problems.push_back({path + "/id", "duplicate node id \"" + nd.id + "\""});
        }
        GraphNode node;
        node.position = {nd.position.x, nd.height ? *nd.height : naturalHeight(map.terrain, nd.position), nd.position.y};
        node.name = "Node " + nd.id;
        net.nodes.push_back(std::move(node));
    }
    // A second pass, since a node may link to one listed after it.
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        const NodeData& nd = map.nodes[i];
        const std::string path = "/nodes/" + std::to_string(i);
        GraphNode& node = net.nodes[size_t(handBase) + i];
        auto resolve = [&](const std::string& id, const std::string& where) -> int {
            auto it = ids.find(id);
            if (it == ids.end()) {
                net.problems.push_back({where, "links to unknown node \"" + id + "\""});
                return -1;
            }
            if (it->second == handBase + int(i)) {
                net.problems.push_back({where, "node links to itself"});
                return -1;
            }
            return it->second;
        };
        // A failed lookup returns -1, which is also the value for no next node.
        if (!nd.next.empty()) node.next = resolve(nd.next, path + "/next");
        for (size_t k = 0; k < nd.connected.size(); ++k) {
            const int t = resolve(nd.connected[k], path + "/connected/" + std::to_string(k));
            if (t >= 0) node.connected.push_back(t);
        }
    }

    // Every node faces its next node.
    for (GraphNode& n : net.nodes)
        if (n.next >= 0) {
            const Vec3 d = net.nodes[size_t(n.next)].position - n.position;
            // Replaces the lane direction with the straight line to the next node, slope included.
            // On a bend the two differ, and checkGraphRules compares against this line. Nodes
            // without a next keep the direction they have.
            if (glm::length(d) > 1e-4f) n.forward = glm::normalize(d);
        }
    return net;
}

std::vector<Problem> checkGraphRules(const std::vector<GraphNode>& nodes) {
    std::vector<Problem> out;
    const int count = int(nodes.size());
    for (int i = 0; i < count; ++i) {
        const GraphNode& n = nodes[size_t(i)];
        const std::string path = "/graph/nodes/" + std::to_string(i) + " (" + n.name + ")";
        // The range test comes first, because the facing test below uses next as an index.
        if (n.next >= count || n.next < -1) out.push_back({path, "NextNode is not a node"});
        else if (n.next == i) out.push_back({path, "NextNode links to itself"});
        else if (n.next >= 0) {
            const Vec3 d = nodes[size_t(n.next)].position - n.position;
            // Allows about 2.6 degrees of deviation. Nodes closer than a millimetre give no usable
            // direction and are not tested.
            if (glm::length(d) > 1e-3f && glm::dot(glm::normalize(d), n.forward) < 0.999f)
                out.push_back({path, "does not face its NextNode"});
        }
        for (size_t k = 0; k < n.connected.size(); ++k) {
            const int c = n.connected[k];
            if (c < 0 || c >= count) out.push_back({path, "ConnectedNode " + std::to_string(k) + " is not a node"});
            else if (c == i) out.push_back({path, "ConnectedNode " + std::to_string(k) + " links to itself"});
            else if (std::count(n.connected.begin(), n.connected.end(), c) > 1 && size_t(std::find(n.connected.begin(), n.connected.end(), c) - n.connected.begin()) != k)
                out.push_back({path, "ConnectedNode " + std::to_string(k) + " repeats a branch"});
        }
    }
    return out;
}

}  // namespace maps
