#include "scenes/models/TestGround.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/models/GroundDetail.h"
#include "scenes/models/MeshBuilder.h"

namespace scenes {

using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 CellLight{0.46f, 0.47f, 0.46f, 1.0f};
const Vec4 CellDark{0.38f, 0.39f, 0.385f, 1.0f};
const Vec4 LineWhite{0.86f, 0.86f, 0.84f, 1.0f};
const Vec4 ConeOrange{1.0f, 0.42f, 0.05f, 1.0f};
const Vec4 ConeWhite{0.95f, 0.95f, 0.95f, 1.0f};

constexpr float CrateSize = 1.2f;
constexpr float LineSpacing = 50.0f;
constexpr float LineWidth = 0.3f;
constexpr float LineLift = 0.02f;  // above the cells, enough not to fight them in depth

// Cells of a chunk whose world corner is (wx, wz), written at local corner (lx, lz): the
// pattern follows world coordinates, so chunks tile seamlessly.
void checker(MeshBuilder& mb, float wx, float wz, float lx, float lz, float chunk, float cell) {
    const int n = std::max(1, int(std::round(chunk / cell)));
    const Vec3 up(0, 1, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const long ci = std::lround((wx + float(i) * cell) / cell), cj = std::lround((wz + float(j) * cell) / cell);
            const float x = lx + float(i) * cell, z = lz + float(j) * cell;
            mb.setColour(((ci + cj) & 1) ? CellLight : CellDark);
            mb.flatQuad({x, 0, z}, {x + cell, 0, z}, {x + cell, 0, z + cell}, {x, 0, z + cell}, up);
        }
}

// The far version of a chunk: one quad of the checker's mean tone.
void flat(MeshBuilder& mb, float lx, float lz, float chunk) {
    mb.setColour((CellLight + CellDark) * 0.5f);
    mb.flatQuad({lx, 0, lz}, {lx + chunk, 0, lz}, {lx + chunk, 0, lz + chunk}, {lx, 0, lz + chunk}, {0, 1, 0});
}

void lines(MeshBuilder& mb, float wx, float wz, float lx, float lz, float chunk) {
    const Vec3 up(0, 1, 0);
    mb.setColour(LineWhite);
    const float h = LineWidth * 0.5f;
    const float dx = lx - wx, dz = lz - wz;  // world to local
    for (float l = std::ceil(wx / LineSpacing) * LineSpacing; l < wx + chunk; l += LineSpacing)
        mb.flatQuad({l - h + dx, LineLift, lz}, {l + h + dx, LineLift, lz}, {l + h + dx, LineLift, lz + chunk},
                    {l - h + dx, LineLift, lz + chunk}, up);
    for (float l = std::ceil(wz / LineSpacing) * LineSpacing; l < wz + chunk; l += LineSpacing)
        mb.flatQuad({lx, LineLift, l - h + dz}, {lx + chunk, LineLift, l - h + dz}, {lx + chunk, LineLift, l + h + dz},
                    {lx, LineLift, l + h + dz}, up);
}

// A traffic cone: square base, orange sides with a white band, apex up.
void cone(MeshBuilder& mb, const Vec3& at) {
    mb.setColour({0.1f, 0.1f, 0.1f, 1.0f});
    mb.box(at + Vec3(0, 0.015f, 0), {0.38f, 0.03f, 0.38f});
    const int sides = 8;
    auto ringAt = [&](float y, float r) {
        std::vector<Vec3> ring;
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * float(M_PI) * float(s) / float(sides);
            ring.push_back(at + Vec3(r * std::cos(a), y, r * std::sin(a)));
        }
        return ring;
    };
    const float ys[4] = {0.03f, 0.32f, 0.46f, 0.70f};
    const float rs[4] = {0.15f, 0.095f, 0.07f, 0.02f};
    for (int k = 0; k < 3; ++k) {
        mb.setColour(k == 1 ? ConeWhite : ConeOrange);
        mb.loft({ringAt(ys[k], rs[k]), ringAt(ys[k + 1], rs[k + 1])},
                {at + Vec3(0, ys[k], 0), at + Vec3(0, ys[k + 1], 0)});
    }
}

}  // namespace

engine::Object& buildTestGround(engine::Scene& scene, const TestGroundOptions& in) {
    TestGroundOptions o = in;
    if (!(o.size > 0.0f) || !(o.cell > 0.0f) || !(o.chunk > 0.0f)) {
        engine::log::warn("models", "test ground needs positive size, cell and chunk; using the defaults");
        o = TestGroundOptions{};
    }
    o.chunk = std::min(o.chunk, o.size);
    engine::Object& root = scene.createObject("Test Ground");
    const int chunks = std::max(1, int(std::round(o.size / o.chunk)));
    const float half = float(chunks) * o.chunk * 0.5f;
    auto& detail = root.addComponent<GroundDetail>();
    for (int i = 0; i < chunks; ++i)
        for (int j = 0; j < chunks; ++j) {
            const float x0 = -half + float(i) * o.chunk, z0 = -half + float(j) * o.chunk;
            // Each chunk is built around its own centre and carries its own slab: wheel
            // casts stay precise near the middle of a modest box.
            const float c0 = -o.chunk * 0.5f;
            MeshBuilder fine, coarse;
            checker(fine, x0, z0, c0, c0, o.chunk, o.cell);
            lines(fine, x0, z0, c0, c0, o.chunk);
            flat(coarse, c0, c0, o.chunk);
            lines(coarse, x0, z0, c0, c0, o.chunk);
            engine::Object& c = root.createChild("Ground " + std::to_string(i) + "," + std::to_string(j));
            c.transform().localPosition = {x0 - c0, 0.0f, z0 - c0};
            auto& slab = c.addComponent<engine::BoxCollider>();
            slab.size = {o.chunk, 2.0f, o.chunk};
            slab.centre = {0.0f, -1.0f, 0.0f};
            auto& r = c.addComponent<engine::MeshRenderer>(nullptr, engine::Material{});
            // Flat on the ground, it takes shadows but throws none: its 20k triangles would
            // cost the sun's pass more than everything standing on it.
            r.material().castShadows = false;
            detail.chunks.push_back({r, fine.finish(), coarse.finish(), {x0, z0}, {x0 + o.chunk, z0 + o.chunk}});
        }
    detail.refresh(Vec3(0.0f));

    // Cones: a corridor straight ahead of the start, then scattered ones further out.
    std::mt19937 rng(o.seed);
    std::uniform_real_distribution<float> spread(-half * 0.45f, half * 0.45f);
    MeshBuilder cones;
    for (float z = 20.0f; z <= 400.0f; z += 10.0f)
        for (float x : {-7.0f, 7.0f}) cone(cones, {x, 0.0f, z});
    for (int k = 0; k < o.scatteredCones; ++k) {
        const Vec3 at(spread(rng), 0.0f, spread(rng));
        if (std::fabs(at.x) < 12.0f && at.z > -20.0f && at.z < 420.0f) continue;  // keep the corridor clear
        cone(cones, at);
    }
    root.createChild("Cones").addComponent<engine::MeshRenderer>(cones.finish(), engine::Material{});

    // Crate stacks: solid, so they also test collisions. One collider per stack, and all
    // crates in one mesh (one draw for all of them).
    engine::Object& crates = root.createChild("Crates");
    MeshBuilder crateMesh;
    std::uniform_int_distribution<int> height(1, 3);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    for (int k = 0; k < o.crateStacks; ++k) {
        const Vec3 at(spread(rng), 0.0f, spread(rng));
        if (std::fabs(at.x) < 20.0f && at.z > -30.0f && at.z < 430.0f) continue;
        const int levels = height(rng);
        const float turn = yaw(rng);
        engine::Object& stack = crates.createChild("Crate Stack");
        stack.transform().localPosition = at;
        stack.transform().setLocalEulerAngles({0.0f, turn, 0.0f});
        auto& box = stack.addComponent<engine::BoxCollider>();
        box.size = {CrateSize, CrateSize * float(levels), CrateSize};
        box.centre = {0.0f, 0.5f * CrateSize * float(levels), 0.0f};
        const engine::Mat4 place = glm::rotate(glm::translate(engine::Mat4(1.0f), at), glm::radians(turn), Vec3(0, 1, 0));
        for (int l = 0; l < levels; ++l) {
            const float tone = 0.55f + 0.1f * float(l % 2);
            crateMesh.setColour({tone, tone * 0.75f, tone * 0.45f, 1.0f});
            crateMesh.box({0.0f, CrateSize * (0.5f + float(l)), 0.0f}, Vec3(CrateSize * 0.98f), place);
        }
    }
    if (!crateMesh.empty()) crates.addComponent<engine::MeshRenderer>(crateMesh.finish(), engine::Material{});
    return root;
}

}  // namespace scenes
