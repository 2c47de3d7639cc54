// The road-node graph generated from the shipped map obeys the rules traffic relies on,
// and the rule checker itself catches each kind of broken link.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <queue>

#include "maps/MapTestSupport.h"
#include "scenes/maps/Polyline.h"
#include "scenes/maps/RoadNetwork.h"

namespace {

using maps::GraphNode;
using maps::Vec3;

const maps::RoadNetwork& network() {
    static const maps::RoadNetwork net = maps::buildRoadNetwork(maptest::shippedMap());
    return net;
}

size_t reachable(const std::vector<GraphNode>& nodes, bool reverse) {
    std::vector<std::vector<int>> out(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        std::vector<int> targets = nodes[i].connected;
        if (nodes[i].next >= 0) targets.push_back(nodes[i].next);
        for (int t : targets) {
            if (reverse) out[size_t(t)].push_back(int(i));
            else out[i].push_back(t);
        }
    }
    std::vector<bool> seen(nodes.size(), false);
    std::queue<int> q;
    q.push(0);
    seen[0] = true;
    size_t count = 1;
    while (!q.empty()) {
        const int n = q.front();
        q.pop();
        for (int t : out[size_t(n)])
            if (!seen[size_t(t)]) {
                seen[size_t(t)] = true;
                ++count;
                q.push(t);
            }
    }
    return count;
}

TEST(RoadGraph, ShippedGraphObeysTheRules) {
    const auto& net = network();
    ASSERT_GT(net.nodes.size(), 100u);
    for (const maps::Problem& p : net.problems) ADD_FAILURE() << p.path << ": " << p.message;
    for (const maps::Problem& p : maps::checkGraphRules(net.nodes)) ADD_FAILURE() << p.path << ": " << p.message;
}

// Road ends turn round and every lane leads everywhere: no car is ever trapped or
// switched off at a dead end.
TEST(RoadGraph, NoDeadEndsAndEveryNodeReachesEveryOther) {
    const auto& nodes = network().nodes;
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_GE(nodes[i].next, 0) << nodes[i].name;
    EXPECT_EQ(reachable(nodes, false), nodes.size());
    EXPECT_EQ(reachable(nodes, true), nodes.size());
}

// Branches exist only at junction approaches, straight on is the next node where there
// is one, and no branch is a U-turn back down the arm the car came from.
TEST(RoadGraph, JunctionBranchesTurnIntoOtherArms) {
    const auto& net = network();
    const auto& nodes = net.nodes;
    std::vector<int> previous(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].next >= 0) previous[size_t(nodes[i].next)] = int(i);
    int junctionNodes = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GraphNode& n = nodes[i];
        if (n.connected.empty()) continue;
        ++junctionNodes;
        ASSERT_GE(n.junction, 0) << n.name;
        ASSERT_GE(previous[i], 0) << n.name;
        Vec3 in = n.position - nodes[size_t(previous[i])].position;
        in.y = 0;
        in = glm::normalize(in);
        std::vector<int> targets = n.connected;
        targets.push_back(n.next);
        float bestStraight = -2.0f;
        for (int t : targets) {
            Vec3 f = nodes[size_t(t)].forward;
            f.y = 0;
            f = glm::normalize(f);
            EXPECT_GT(glm::dot(in, f), -0.5f) << n.name << " -> " << nodes[size_t(t)].name << " turns back";
            EXPECT_LT(glm::length(nodes[size_t(t)].position - n.position), 2.5f * net.junctions[size_t(n.junction)].radius)
                << n.name;
            bestStraight = std::max(bestStraight, glm::dot(in, f));
        }
        Vec3 nf = nodes[size_t(n.next)].forward;
        nf.y = 0;
        // The next node is the straightest way on.
        EXPECT_GE(glm::dot(in, glm::normalize(nf)) + 1e-3f, bestStraight) << n.name;
    }
    EXPECT_GT(junctionNodes, 40);
}

TEST(RoadGraph, LightsStandAtFourWayJunctionsInTwoOppositeGroups) {
    const auto& net = network();
    std::map<int, std::vector<const maps::LightSpot*>> byJunction;
    for (const maps::LightSpot& l : net.lights) byJunction[l.junction].push_back(&l);
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        const auto& lights = byJunction[int(j)];
        if (net.junctions[j].arms != 4) {
            EXPECT_TRUE(lights.empty()) << "junction " << j;
            continue;
        }
        ASSERT_EQ(lights.size(), 4u) << "junction " << j;
        int group0 = 0;
        for (const maps::LightSpot* l : lights) {
            group0 += l->group == 0;
            const GraphNode& n = net.nodes[size_t(l->node)];
            EXPECT_EQ(n.junction, int(j));
            // On the right-hand kerb of its approach lane, facing the oncoming cars.
            const Vec3 toLight = l->position - n.position;
            const Vec3 right = maps::polyline::rightOf(n.position - net.nodes[size_t(l->node) - 1].position);
            EXPECT_GT(glm::dot(toLight, right), 0.5f) << "junction " << j;
            const Vec3 faces = maps::headingDirection(l->heading);
            EXPECT_LT(glm::dot(faces, glm::normalize(n.position - net.nodes[size_t(l->node) - 1].position)), -0.9f);
        }
        EXPECT_EQ(group0, 2) << "junction " << j;
    }
    EXPECT_FALSE(net.lights.empty());
}

// Drive on the right: on every two-way edge a forward-running node lies right of the
// centre line by half a lane or more.
TEST(RoadGraph, LanesRunOnTheRight) {
    const auto& net = network();
    const auto& map = maptest::shippedMap();
    int checked = 0;
    for (const GraphNode& n : net.nodes) {
        if (n.road < 0) continue;
        // A road end's last node faces across the road to the turn-round.
        if (n.junction < 0 && glm::dot(n.forward, net.nodes[size_t(n.next)].forward) < 0.5f) continue;
        const maps::RoadData& r = map.roads[size_t(n.road)];
        // The nearest centre-line segment.
        float best = 1e9f;
        Vec3 side(0.0f);
        for (size_t i = 0; i + 1 < r.points.size(); ++i) {
            const maps::Vec2 a = r.points[i].xz, b = r.points[i + 1].xz, p(n.position.x, n.position.z);
            const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            const float d = glm::length(p - (a + (b - a) * t));
            if (d < best) {
                best = d;
                side = Vec3(p.x - (a + (b - a) * t).x, 0.0f, p.y - (a + (b - a) * t).y);
            }
        }
        if (best > r.width) continue;  // on a curve's chord; skip
        EXPECT_GT(best, maps::laneWidth(r) * 0.4f) << n.name;
        EXPECT_GT(glm::dot(side, maps::polyline::rightOf(n.forward)), 0.0f) << n.name;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

struct RuleCase {
    const char* name;
    std::function<void(std::vector<GraphNode>&)> breakIt;
    const char* fragment;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class GraphRuleCheck : public ::testing::TestWithParam<RuleCase> {};

// Three nodes in a line, each facing the next; the case breaks node 1.
TEST_P(GraphRuleCheck, CatchesTheFault) {
    std::vector<GraphNode> nodes(3);
    for (int i = 0; i < 3; ++i) {
        nodes[size_t(i)].position = {0.0f, 0.0f, float(i) * 10.0f};
        nodes[size_t(i)].name = "n" + std::to_string(i);
    }
    nodes[0].next = 1;
    nodes[1].next = 2;
    nodes[2].next = 0;
    nodes[2].forward = glm::normalize(nodes[0].position - nodes[2].position);
    ASSERT_TRUE(maps::checkGraphRules(nodes).empty());
    GetParam().breakIt(nodes);
    const auto problems = maps::checkGraphRules(nodes);
    ASSERT_EQ(problems.size(), 1u) << GetParam().name;
    EXPECT_NE(problems[0].path.find("/graph/nodes/1"), std::string::npos) << problems[0].path;
    EXPECT_NE(problems[0].message.find(GetParam().fragment), std::string::npos) << problems[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GraphRuleCheck,
    ::testing::Values(RuleCase{"next is itself", [](auto& n) { n[1].next = 1; }, "links to itself"},
                      RuleCase{"next dangles", [](auto& n) { n[1].next = 7; }, "not a node"},
                      RuleCase{"branch is itself", [](auto& n) { n[1].connected = {1}; }, "links to itself"},
                      RuleCase{"branch dangles", [](auto& n) { n[1].connected = {-1}; }, "not a node"},
                      RuleCase{"branch repeated", [](auto& n) { n[1].connected = {0, 0}; }, "repeats"},
                      RuleCase{"faces away from next", [](auto& n) { n[1].forward = {1, 0, 0}; }, "does not face"}));

}  // namespace
