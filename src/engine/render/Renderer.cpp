/*
 * Draws a scene, and then the UI over it, with OpenGL. A frame collects the scene's lists, draws
 * the sun's shadow map, then takes the cameras in turn: gather culls into item lists, planDraws
 * turns those into instanced draws, and opaque items, sky and blended items follow in that order.
 * GPU copies of meshes, textures and targets are made on first use, keyed by address, renewed by
 * version and swept later. Item, range and instance arrays are shared scratch, so a pass must be
 * drawn before the next is gathered. init needs a current GL context and comes first.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Quality.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CloudNoise.h"
#include "engine/render/ColourSpace.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh3D.h"

namespace engine {

namespace {

// Meshes and particles share this layout: gpuMesh and drawParticles write it and
// setSurfaceAttributes describes it, so a change has to reach all three.
constexpr int FloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
constexpr int FloatsPerInstance = 25;  // model matrix 16, normal matrix 9
// Locations 0 to 3 hold the surface attributes, so an instance's seven vectors take 4 to 10: four
// model columns, then three normal matrix columns.
constexpr GLuint FirstInstanceAttribute = 4;
constexpr uint64_t SweepEvery = 120;
// Counted since the last use. UI images are keyed by a bare address with no owner to ask, so going
// unused is the sign that one can be freed.
constexpr uint64_t UiImageIdleFrames = 600;
// The sun casts once it stands this high (the y of the direction towards it) and at full
// strength from the second height on, so shadows fade in at dawn instead of popping.
constexpr float MinShadowSunHeight = 0.03f;
constexpr float FullShadowSunHeight = 0.15f;
// How far beyond the shadowed area, towards the sun, casters still count: a tall building
// outside the view throws its shadow into it when the sun is low.
constexpr float ShadowReachTowardsSun = 250.0f;
constexpr int CloudTextureSize = 256;
// Clusters of merged scenery this close together (in indices) are drawn as one range.
constexpr uint32_t ClusterGapIndices = 3 * 300;
// The sky on the low sun's side at sunrise and sunset (sRGB), and the sun heights (y of the
// direction towards it) between which that glow, and then the stars, come and go.
constexpr Vec3 TwilightColour{1.0f, 0.52f, 0.26f};
// With these heights the glow is at half strength at -0.15, full from 0 to 0.05, at half again at
// 0.225 and gone from 0.4 up.
constexpr float TwilightLowest = -0.3f, TwilightFullBelow = 0.05f, TwilightHighest = 0.4f;
constexpr float StarsFrom = -0.08f, StarsFull = -0.4f;

// Describes the buffer bound to GL_ARRAY_BUFFER to the bound vertex array, so both must be bound
// first. With a stride of 48 bytes the position starts at byte 0, the normal at 12, the uv at 24
// and the colour at 32.
void setSurfaceAttributes() {
    const GLsizei stride = FloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

// False when a box and everything it shades along `travel` stay outside one of the planes:
// moving along the light never brings a point nearer to a plane it leaves.
bool shadowReaches(const Vec4 (&planes)[6], const Vec3& c, const Vec3& extents, const Vec3& travel) {
    // A plane rules the box out when even the corner furthest along its normal lies outside and
    // the light does not travel inwards through it. A tall box outside the view with light
    // travelling into it therefore still counts.
    for (const auto& p : planes)
        if (glm::dot(Vec3(p), travel) <= 0.0f && glm::dot(Vec3(p), c) + p.w < -glm::dot(glm::abs(Vec3(p)), extents))
            return false;
    return true;
}

// What the graphics quality level (0 fastest .. 5 finest) trims: how far objects are drawn
// and how many local lights shine per frame. From level 3 up nothing is trimmed.
struct QualityLimits {
    float drawDistance;  // metres; 0: the camera's far plane
    int localLights;
};
// Levels 0 to 2 index the table, so level 1 draws to 400 m with 4 lights. Anything else, a
// negative level too, gets the untrimmed limits.
QualityLimits limitsFor(int level) {
    static const QualityLimits table[] = {{250.0f, 2}, {400.0f, 4}, {600.0f, 6}};
    return level >= 0 && level < 3 ? table[level] : QualityLimits{0.0f, Light::maxLocalLights};
}

// A threaded driver copies a command's data into its queue only up to a few KB: a bigger
// upload makes this thread wait until the driver has done everything queued before it (for
// the UI, the whole 3D frame). So data goes in as pieces small enough to be queued.
void bufferData(GLenum target, size_t bytes, const void* data, GLenum usage) {
    // For 10000 bytes the store is allocated without data and then filled with 4096, 4096 and
    // 1808. Null data takes the plain call, which just allocates.
    constexpr size_t Piece = 4096;
    if (bytes <= Piece || !data) {
        glBufferData(target, GLsizeiptr(bytes), data, usage);
        return;
    }
    glBufferData(target, GLsizeiptr(bytes), nullptr, usage);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t at = 0; at < bytes; at += Piece)
        glBufferSubData(target, GLintptr(at), GLsizeiptr(std::min(Piece, bytes - at)), p + at);
}

// Layers outside 0 to 31 have no bit in the mask and count as visible; testing that first also
// keeps the shift within 32 bits.
bool layerVisible(uint32_t mask, int layer) { return layer < 0 || layer > 31 || ((mask >> layer) & 1u); }

// Particles carry their look in their vertices; this only sorts them into the blended pass.
const Material& particleMaterial() {
    static const Material m = [] {
        Material p;
        p.unlit = true;
        p.transparent = true;
        return p;
    }();
    return m;
}

}  // namespace

// Frustum planes (inward normals) of a clip matrix; works for any projection, mirrored too.
struct Frustum {
    // Left, right, bottom, top, near, far, with the offset in w. drawShadowPass replaces entry 5
    // and relies on this order.
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Each bound is
        // a sum or difference of matrix rows, and the transpose makes rows reachable as glm
        // columns: w + x >= 0 becomes row 3 plus row 0.
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) {
            // With unit normals, dot(n, p) + w is a distance in world units. A zero normal is left
            // alone rather than divided by zero.
            float len = glm::length(Vec3(p));
            if (len > 0.0f) p /= len;
        }
    }
    // A box against each plane, by its corner furthest along the plane's normal: tighter
    // than the box's bounding sphere for the long flat cells of merged scenery.
    bool boxVisible(const Vec3& c, const Vec3& extents) const {
        // For a normal of (1, 0, 0) and extents.x of 2, the box is rejected once its centre is
        // more than 2 outside. A box near a frustum corner can pass without being in view, which
        // costs a draw but loses nothing visible.
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -glm::dot(glm::abs(Vec3(p)), extents)) return false;
        return true;
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Builds the programs, then the fixed textures and vertex arrays. A program that does not build
// ends it with false at once, leaving the rest unmade, so nothing may be drawn after a failure.
// The instance buffer must exist before the first gpuMesh call, which records it in the mesh's
// vertex array.
bool Renderer::init() {
    if (!surfaces_.init()) return false;
    if (!ui_.build("ui", shaders::UiVertex, shaders::UiFragment)) return false;
    if (!shadow_.build("shadow", shaders::ShadowVertex, shaders::ShadowFragment)) return false;
    // Desktop GL has glMultiDrawElements built in, while GL ES needs an extension; without it
    // drawElements loops over the ranges.
    multiDraw_ = epoxy_is_desktop_gl() || epoxy_has_gl_extension("GL_EXT_multi_draw_arrays");
    shadowViewProj_ = shadow_.uniform("uViewProj");
    for (int v = 0; v < SkyVariants; ++v) {
        const std::string defines = std::string(v & 1 ? "#define STARS\n" : "") + (v & 2 ? "#define CLOUDS\n" : "");
        const GlProgram& p = sky_[v];
        if (!sky_[v].build("sky", shaders::SkyVertex, shaders::SkyFragment, defines)) return false;
        // The order must match the fields of SkyUniforms, as nothing but position ties a uniform
        // to its field.
        sk_[v] = {p.uniform("uInverseViewProj"), p.uniform("uSkyRotation"), p.uniform("uZenith"),
                  p.uniform("uHorizon"),         p.uniform("uGround"),      p.uniform("uSunColour"),
                  p.uniform("uSunDirection"),    p.uniform("uSunCos"),      p.uniform("uExposure"),
                  p.uniform("uTwilight"),        p.uniform("uStars"),       p.uniform("uClouds"),
                  p.uniform("uCloudColour"),     p.uniform("uCloudNoise")};
        p.use();
        glUniform1i(sk_[v].cloudNoise, 0);
    }
    uiScreen_ = ui_.uniform("uScreen");
    uiTexture_ = ui_.uniform("uTexture");

    // The sky's triangle has no attributes, but a core profile still needs a vertex array bound to
    // draw.
    glGenVertexArrays(1, &emptyVao_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; without this the one-level texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Round soft dot for particles.
    std::vector<uint8_t> dot(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Texel centres map to -1..1 around the middle: x = 0 gives 0.5 / 16 - 1 = -0.96875
            // and x = 31 gives 0.96875.
            float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
            float a = glm::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &dot[size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the rim: where a is 0.5 the alpha is 0.25 * 255, stored as 63. The
            // corners lie further out than 1 and are clamped to 0.
            p[3] = uint8_t(a * a * 255.0f);
        }
    glGenTextures(1, &particleTexture_);
    glBindTexture(GL_TEXTURE_2D, particleTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const std::vector<uint8_t> clouds = makeCloudNoise(CloudTextureSize);
    glGenTextures(1, &cloudTexture_);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, CloudTextureSize, CloudTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clouds.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Soft shapes: the nearest mip level looks the same as blending two, at half the lookups.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // drawSky wraps the drift offset to a fraction, so the noise has to repeat for the clouds to
    // run on across its edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    setSurfaceAttributes();

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is part of the vertex array, so binding uiVao_ in drawUi brings
    // uiIbo_ with it. The array buffer binding is not, and drawUi binds that anew.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei stride = sizeof(ui::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, r)));
    glBindVertexArray(0);
    return true;
}

// Deletes GL objects, so the context must still be current. Names are set to 0 afterwards, which
// GL's delete calls ignore.
void Renderer::release() {
    for (auto& m : meshSlots_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    meshSlots_.clear();
    meshIndex_.clear();
    freeMeshSlots_.clear();
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    for (auto& [key, t] : targets_) {
        // The RenderTexture may outlive the renderer; if it kept its names it would go on offering
        // a deleted texture to materials and the UI.
        if (auto rt = t.owner.lock()) rt->dropGpu();
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
    targets_.clear();
    shadowMap_.release();
    shadowCamera_ = nullptr;
    GLuint textures[3] = {whiteTexture_, particleTexture_, cloudTexture_};
    glDeleteTextures(3, textures);
    cloudTexture_ = 0;
    GLuint vaos[3] = {emptyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[4] = {particleVbo_, uiVbo_, uiIbo_, instanceVbo_};
    glDeleteBuffers(4, buffers);
    whiteTexture_ = particleTexture_ = emptyVao_ = particleVao_ = uiVao_ = particleVbo_ = uiVbo_ = uiIbo_ = 0;
    instanceVbo_ = 0;
}

// ---- scene gathering -------------------------------------------------------------------

void Renderer::collect(Scene& scene) {
    // Clearing comes before the early return, so a scene without a RenderList is drawn as empty
    // and not with the pointers of the frame before.
    renderers_.clear();
    texts_.clear();
    emitters_.clear();
    lights_.clear();
    cameras_.clear();
    const RenderList* list = scene.findSystem<RenderList>();
    if (!list) return;
    renderers_.assign(list->renderers().begin(), list->renderers().end());
    // One fresh placement per renderer, index for index. gather fills it in the first pass that
    // needs it, and later passes of the frame reuse it.
    placements_.assign(renderers_.size(), Placement{});
    texts_.assign(list->texts().begin(), list->texts().end());
    emitters_.assign(list->emitters().begin(), list->emitters().end());
    lights_.assign(list->lights().begin(), list->lights().end());
    cameras_.assign(list->cameras().begin(), list->cameras().end());
}

// ---- GPU resources ---------------------------------------------------------------------

Renderer::GpuMesh* Renderer::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    // Finds or makes the mesh's GPU copy and uploads again when the version differs. Null means
    // there is nothing to draw. The pointer reaches into meshSlots_, which the next call may grow,
    // so callers keep slot numbers instead.
    auto it = meshIndex_.find(mesh.get());
    GpuMesh* g = nullptr;
    if (it != meshIndex_.end()) {
        g = &meshSlots_[it->second];
        // A dead mesh whose address came back: treat the slot as new.
        if (g->owner.expired()) g->version = 0;
    } else {
        uint32_t slot;
        // A slot emptied by sweep is reused before the array grows. sweep does not erase slots, as
        // that would shift the numbers held in meshIndex_.
        if (!freeMeshSlots_.empty()) {
            slot = freeMeshSlots_.back();
            freeMeshSlots_.pop_back();
        } else {
            slot = uint32_t(meshSlots_.size());
            meshSlots_.emplace_back();
        }
        meshIndex_[mesh.get()] = slot;
        g = &meshSlots_[slot];
        g->version = 0;
    }
    if (g->version == mesh->version()) return g->indexCount > 0 ? g : nullptr;

    // The version is noted and the count zeroed before validation, so a bad mesh is rejected once;
    // later calls return null at the test above until its version changes.
    g->owner = mesh;
    g->version = mesh->version();
    g->indexCount = 0;
    if (!mesh->validate("mesh upload")) return nullptr;
    const Mesh& m = *mesh;
    const size_t n = m.vertices.size();
    scratch_.resize(n * FloatsPerVertex);
    if (m.normals.empty()) Mesh::computeNormals(m.vertices, m.indices, derivedNormals_);
    // Starting from the first vertex matters: starting from zero would stretch the box to the
    // origin.
    g->boundsMin = n ? m.vertices[0] : Vec3(0.0f);
    g->boundsMax = g->boundsMin;
    // Vertex colours are decoded to linear here, once, rather than per vertex per frame in
    // the shader (a software rasteriser pays for every pow). Meshes mostly repeat a few
    // colours, so the last one is kept.
    Vec4 lastSrgb(1.0f), lastLinear(1.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * FloatsPerVertex];
        const Vec3 p = m.vertices[i];
        g->boundsMin = glm::min(g->boundsMin, p);
        g->boundsMax = glm::max(g->boundsMax, p);
        const Vec3 nrm = m.normals.empty() ? derivedNormals_[i] : m.normals[i];
        const Vec2 uv = m.uvs.empty() ? Vec2(0.0f) : m.uvs[i];
        // A mesh without colours keeps the starting white, which is 1 in both spaces. For vertices
        // coloured red, red, blue the conversion runs twice.
        if (!m.colours.empty() && m.colours[i] != lastSrgb) {
            lastSrgb = m.colours[i];
            lastLinear = colour::srgbToLinear(lastSrgb);
        }
        const Vec4 c = lastLinear;
        const float vals[FloatsPerVertex] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(vals, vals + FloatsPerVertex, v);
    }
    // A later version of the mesh refills the same buffers, and the vertex array goes on pointing
    // at them.
    if (!g->vao) {
        glGenVertexArrays(1, &g->vao);
        glGenBuffers(1, &g->vbo);
        glGenBuffers(1, &g->ibo);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        setSurfaceAttributes();
        // The vertex array remembers which buffer an attribute reads, so the shared instance
        // buffer is bound before the pointers are set. The divisor of 1 steps these attributes
        // once per instance instead of once per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = 0; a < 7; ++a) {
            glEnableVertexAttribArray(FirstInstanceAttribute + a);
            glVertexAttribDivisor(FirstInstanceAttribute + a, 1);
        }
        setInstanceAttributes(0);
    }
    // Bound before the uploads, since the index data goes to the element buffer that the bound
    // vertex array holds.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    bufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(float), scratch_.data(), GL_STATIC_DRAW);
    bufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g->indexCount = GLsizei(m.indices.size());
    g->clusters = m.clusters;  // validate() checked they fit
    g->detailDistance = m.detailDistance;
    return g->indexCount > 0 ? g : nullptr;
}

// Creates the texture at the first upload and later replaces its contents under the same id.
// Leaves it bound, which uiTexture relies on to change the filters afterwards.
void Renderer::uploadImage(GpuTexture& t, int w, int h, const uint8_t* rgba, bool smooth, bool repeat) {
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.width = w;
    t.height = h;
}

uint32_t Renderer::gpuTexture(const std::shared_ptr<Texture>& tex) {
    // A new entry has no owner and counts as expired. So does one whose texture died and whose
    // address came back: versions of two textures cannot be compared, so the image is uploaded
    // anew, under the old id if there is one.
    GpuTexture& t = textures_[tex.get()];
    t.lastUsed = frame_;
    if (t.owner.expired() || t.version != tex->version) {
        // Noted before the check, so a texture without valid pixels warns once per version and not
        // every frame.
        t.owner = tex;
        t.version = tex->version;
        if (!tex->valid()) {
            log::warn("render", "texture of " + std::to_string(tex->width) + "x" + std::to_string(tex->height) +
                                    " has " + std::to_string(tex->rgba.size()) + " bytes; drawn white");
            return whiteTexture_;
        }
        uploadImage(t, tex->width, tex->height, tex->rgba.data(), tex->smooth, tex->repeat);
    }
    return t.id ? t.id : whiteTexture_;
}

uint32_t Renderer::uiTexture(const ui::UiImage& img) {
    GpuTexture& t = textures_[&img];
    t.lastUsed = frame_;
    t.uiImage = true;
    // No owner is watched here, so version and size are what tell that the image at this address
    // has changed.
    if (t.version != img.version || t.width != img.width || t.height != img.height) {
        t.version = img.version;
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) {
            log::warn("render", "UI image of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                                    " lacks pixels; drawn white");
            t.width = img.width;
            t.height = img.height;
            return whiteTexture_;
        }
        // Stored premultiplied so filtering never mixes in the colour of transparent texels
        // (black there would outline every glyph and icon edge with a dark fringe).
        const size_t n = size_t(img.width) * size_t(img.height) * 4;
        premultiplied_.resize(n);
        for (size_t i = 0; i < n; i += 4) {
            const unsigned a = img.rgba[i + 3];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            for (size_t k = 0; k < 3; ++k) premultiplied_[i + k] = uint8_t((img.rgba[i + k] * a + 127) / 255);
            premultiplied_[i + 3] = uint8_t(a);
        }
        uploadImage(t, img.width, img.height, premultiplied_.data(), false, false);
        // Smooth both ways: large text magnifies its largest baked glyphs.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    return t.id ? t.id : whiteTexture_;
}

// Makes the target's framebuffer current, building it first when it is new, resized or dropped. A
// rebuild makes new GL names, so textureId() can change and must not be kept across frames.
bool Renderer::bindTarget(const std::shared_ptr<RenderTexture>& rt) {
    GpuTarget& t = targets_[rt.get()];
    if (t.owner.expired() || rt->needsBuild()) {
        if (t.fbo) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.colour);
            glDeleteRenderbuffers(1, &t.depth);
        }
        t = GpuTarget{};
        t.owner = rt;
        // At least 1 x 1, as an attachment of zero size makes the framebuffer incomplete.
        const int w = std::max(1, rt->width()), h = std::max(1, rt->height());
        glGenTextures(1, &t.colour);
        glBindTexture(GL_TEXTURE_2D, t.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("render", "render texture " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        // Records the revision that was built. After the early return above this has not happened,
        // so needsBuild() stays true and the next draw tries again.
        rt->setGpu(t.fbo, t.colour, t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    return true;
}

// Maps the texture name in a UI command back to its target, marks that as shown in this frame and
// tells whether its picture is current. A stale target is marked too: that is what makes drawScene
// draw its camera again next frame.
bool Renderer::showTarget(uint32_t colour) {
    for (auto& entry : targets_) {
        if (entry.second.colour != colour) continue;
        if (const auto live = entry.second.owner.lock()) {
            live->markShown(frame_);
            return !live->stale();
        }
    }
    return true;  // not one of ours: shown as it is
}

// Frees GPU copies that are no longer needed. erase hands back the next iterator, so a step
// advances either by that or by ++it, never by both.
void Renderer::sweep() {
    for (auto it = meshIndex_.begin(); it != meshIndex_.end();) {
        GpuMesh& g = meshSlots_[it->second];
        if (g.owner.expired()) {
            if (g.vao) glDeleteVertexArrays(1, &g.vao);
            if (g.vbo) glDeleteBuffers(1, &g.vbo);
            if (g.ibo) glDeleteBuffers(1, &g.ibo);
            // Resetting clears the deleted names, so the slot's next mesh makes its own buffers
            // instead of filling these.
            g = GpuMesh{};
            freeMeshSlots_.push_back(it->second);
            it = meshIndex_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuTexture& t = it->second;
        // Material textures go with their owner; UI images once unused for a while.
        const bool dead = t.uiImage ? frame_ - t.lastUsed > UiImageIdleFrames : t.owner.expired();
        if (dead) {
            if (t.id) glDeleteTextures(1, &t.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.owner.expired()) {
            // The RenderTexture is already destroyed here, so there is nobody to tell with
            // dropGpu() as release does.
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.colour);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- drawing ---------------------------------------------------------------------------

void Renderer::drawScene(Scene& scene, int width, int height) {
    // The counter moves first, because placements, shown and drawn marks and last uses are all
    // compared with it. The shadow pass comes before the cameras, which sample its map.
    ++frame_;
    worldPass_ = Transform::newPass();  // nothing moves while a frame is drawn
    stats = {};
    if (frame_ % SweepEvery == 0) sweep();
    collect(scene);
    const RenderSettings& env = RenderSettings::of(scene);

    // The first directional light is the sun. Without one its colour stays black, which also turns
    // the shadow pass off, while the fallback direction still fills the environment.
    sunColour_ = Vec3(0.0f);
    sunDirection_ = env.fallbackSunDirection;
    sunLight_ = false;
    for (Light* l : lights_)
        if (l->type == Light::Type::Directional) {
            sunLight_ = true;
            // Light travels along forward, so the direction towards the sun is its negative.
            sunDirection_ = -l->transform().forward();
            sunColour_ = colour::srgbToLinear(l->colour) * l->intensity;
            break;
        }
    drawShadowPass(scene, width, height);

    // Render targets first so the window's cameras (and the UI) can show them this frame;
    // then by depth. Insertion sort: a handful of cameras, and no allocation.
    auto before = [](const Camera* a, const Camera* b) {
        const bool ta = bool(a->targetTexture), tb = bool(b->targetTexture);
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && before(cameras_[j], cameras_[j - 1]); --j) std::swap(cameras_[j], cameras_[j - 1]);

    // Cameras clear and draw inside their own viewport rectangle; without the scissor test one
    // camera's clear would wipe the other viewports of the same target.
    glEnable(GL_SCISSOR_TEST);
    for (Camera* cam : cameras_) {
        RenderTexture* rt = cam->targetTexture.get();
        // A target is drawn before the window and UI that show it, so a mark from the last frame
        // has to do. In frame 100 a mark of 99 lets the camera draw; with 98 it is skipped and the
        // target goes stale.
        if (rt && cam->onlyWhenShown && rt->shownFrame() + 1 < frame_) {
            rt->setStale(true);
            continue;
        }
        // Between its refreshes a slow screen keeps the picture it has, unless that is gone.
        if (rt && cam->refreshEvery > 1 && rt->drawnFrame() > 0 && !rt->stale() && !rt->needsBuild() &&
            frame_ - rt->drawnFrame() < uint64_t(cam->refreshEvery))
            continue;
        // With refreshEvery at 3, a target drawn in frame 100 is skipped in 101 and 102 and drawn
        // again in 103. The marks are set after a successful draw alone, so a failed one is tried
        // again next frame.
        if (drawCamera(*cam, env, width, height) && rt) {
            rt->setStale(false);
            rt->markDrawn(frame_);
        }
    }
    currentTarget_ = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (cameras_.empty()) {
        // Nothing looks at the scene: show the fog colour rather than last frame's garbage.
        glViewport(0, 0, width, height);
        glClearColor(env.fogColour.r, env.fogColour.g, env.fogColour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Fills the values the surface programs share for one camera. It runs after drawCamera has set
// viewProj_ and before the first material, since it also sets cameraFog_ and cameraShadowFilter_,
// which applyMaterial uses to choose programs.
void Renderer::setEnvironment(const Camera& cam, const RenderSettings& env) {
    SurfaceEnvironment& e = surfaces_.environment();
    e.viewProj = viewProj_;
    e.ambient = colour::srgbToLinear(env.ambient);
    e.sunDirection = sunDirection_;
    e.sunColour = sunColour_;
    const Vec3 camPos = cam.transform().position();
    e.cameraPosition = camPos;
    cameraFog_ = env.fogMode == RenderSettings::FogMode::Off || !cam.fog ? 0
                 : env.fogMode == RenderSettings::FogMode::Linear ? 1 : 2;
    e.fog = Vec4(float(cameraFog_), env.fogStart, env.fogEnd, env.fogDensity);
    e.fogColour = colour::srgbToLinear(env.fogColour);

    // The map was fitted to one camera's view, so the others get strength 0 and filter 0.
    const bool shadows = &cam == shadowCamera_;
    cameraShadowFilter_ = shadows ? std::max(shadowQuality_.filterWidth, 1) : 0;
    e.shadow = Vec4(shadows ? shadowStrength_ : 0.0f, 1.0f / float(std::max(shadowMap_.size(), 1)),
                    shadowDistance_ * 0.8f, shadowDistance_);
    if (shadows) {
        // Clip space of the box to the map's 0..1 texture and depth range.
        e.shadowMatrix = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f)) * shadowBox_.viewProj;
        e.shadowBias = Vec2(shadowBox_.texel * 1.5f, shadowBox_.texel / shadowBox_.depthRange);
        // Unit 1 holds the map. Unit 0 is made active again because applyMaterial binds its
        // texture without choosing a unit.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
        glActiveTexture(GL_TEXTURE0);
    }

    // The local lights nearest this camera.
    localLights_.clear();
    for (Light* l : lights_) {
        if (l->type == Light::Type::Directional || l->intensity <= 0.0f || l->range <= 0.0f) continue;
        // Measured to the edge of the light's range, and negative inside it. A light 40 away with
        // range 30 scores 10 and beats one 20 away with range 5, which scores 15.
        const float d = glm::length(l->transform().position() - camPos) - l->range;
        localLights_.emplace_back(d, l);
    }
    std::sort(localLights_.begin(), localLights_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const int count = std::min({int(localLights_.size()), limitsFor(platform::Quality::level()).localLights,
                                SurfaceEnvironment::MaxLights});
    for (int i = 0; i < count; ++i) {
        const Light& l = *localLights_[size_t(i)].second;
        e.lightPosition[i] = Vec4(l.transform().position(), l.range);
        e.lightDirection[i] = Vec4(l.transform().forward(), l.type == Light::Type::Spot ? 1.0f : 0.0f);
        // w holds the cosine of half the cone: a spotAngle of 60 gives cos 30, about 0.866. The
        // clamp keeps the half angle between 0.5 and 89.5 degrees.
        e.lightColour[i] = Vec4(colour::srgbToLinear(l.colour) * l.intensity,
                                std::cos(glm::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * math::Deg2Rad));
    }
    e.lightCount = count;
    surfaces_.environmentChanged();
    surfaces_.forget();  // the shadow pass or the UI may have bound their own
}

// Shades the background from the view's rotation, the sun's height and the sky settings. It
// changes the program, the texture and the depth and cull state behind surfaces_, so drawCamera
// calls forget() afterwards.
void Renderer::drawSky(const Camera& cam, const RenderSettings& env, float aspect) {
    // Cut to 3 x 3, the view matrix loses its translation, so the sky does not shift as the camera
    // moves.
    const Mat4 viewRot = Mat4(glm::mat3(cam.viewMatrix()));
    const Mat4 inv = glm::inverse(cam.projectionMatrix(aspect) * viewRot);
    const auto& s = env.sky;
    const glm::mat3 rot = glm::mat3(glm::rotate(Mat4(1.0f), s.rotation * math::Deg2Rad, Vec3(0, 1, 0)));
    const Vec3 sunDir = glm::normalize(sunDirection_);
    const Vec3 zenith = colour::srgbToLinear(s.zenith), horizon = colour::srgbToLinear(s.horizon);
    const Vec3 sunColour = colour::srgbToLinear(s.sunColour);
    // Only a real sun (a directional light) makes twilight and night; a scene without one
    // keeps a plain day dome.
    const bool hasSun = sunLight_;
    const float y = sunDir.y;
    const float twilight = hasSun ? glm::smoothstep(TwilightLowest, 0.0f, y) *
                                        (1.0f - glm::smoothstep(TwilightFullBelow, TwilightHighest, y))
                                  : 0.0f;
    // Below the horizon the glow reddens and dims with the light that is left.
    const Vec3 warm = colour::srgbToLinear(TwilightColour) * glm::mix(0.25f, 1.0f, glm::smoothstep(TwilightLowest, 0.02f, y));
    const float stars = hasSun && s.stars ? glm::smoothstep(StarsFrom, StarsFull, y) : 0.0f;
    // Clouds take the horizon's light, the sun's while it is up, and a little of the night.
    const Vec3 cloudColour = horizon * 0.55f + zenith * 0.1f + sunColour * (0.55f * glm::clamp(y * 3.0f + 0.3f, 0.0f, 1.0f)) +
                             colour::srgbToLinear(env.ambient) * 0.15f;
    // The time is wrapped before it becomes a float, which would lose fractions of a second as it
    // grows. A repeating texture looks the same after whole steps, so the fraction is enough: a
    // drift of 0.01 at t = 250 gives 2.5, kept as 0.5.
    const float t = float(std::fmod(Time::unscaledTime(), 100000.0));
    const Vec2 drift = glm::fract(s.cloudDrift * t);
    const float cover = glm::clamp(s.clouds, 0.0f, 1.0f);
    // The same bits as in init: 1 for stars, 2 for clouds. A plain day sky runs the program
    // without either.
    const int variant = (stars > 0.0f ? 1 : 0) | (cover > 0.0f ? 2 : 0);
    const SkyUniforms& sk = sk_[variant];
    sky_[variant].use();
    glUniformMatrix4fv(sk.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniformMatrix3fv(sk.skyRotation, 1, GL_FALSE, glm::value_ptr(rot));
    glUniform3fv(sk.zenith, 1, glm::value_ptr(zenith));
    glUniform3fv(sk.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(sk.ground, 1, glm::value_ptr(colour::srgbToLinear(s.ground)));
    glUniform3fv(sk.sunColour, 1, glm::value_ptr(sunColour));
    glUniform3fv(sk.sunDirection, 1, glm::value_ptr(sunDir));
    // sunSize is an angle in degrees, passed on as its cosine. With no size the value is 2, which
    // no cosine reaches.
    glUniform1f(sk.sunCos, s.sunSize > 0.0f ? std::cos(s.sunSize * math::Deg2Rad) : 2.0f);
    glUniform1f(sk.exposure, s.exposure);
    glUniform4f(sk.twilight, warm.r, warm.g, warm.b, twilight);
    glUniform1f(sk.stars, stars);
    glUniform4f(sk.clouds, cover, drift.x, drift.y, 0.0f);
    glUniform3fv(sk.cloudColour, 1, glm::value_ptr(cloudColour));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    // Drawn after the opaque pass at the far plane: only pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets the far plane itself pass where the depth is still at its cleared value
    // of 1; plain less would reject it there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Draws one camera from clear to blended items. False means that its target could not be bound or
// its viewport rounds to nothing, and drawScene then leaves the target's marks alone.
bool Renderer::drawCamera(Camera& cam, const RenderSettings& env, int width, int height) {
    int tw = width, th = height;
    // applyMaterial compares with this, so that a surface showing the target now being drawn does
    // not sample it.
    currentTarget_ = cam.targetTexture.get();
    if (cam.targetTexture) {
        if (!bindTarget(cam.targetTexture)) return false;
        tw = cam.targetTexture->width();
        th = cam.targetTexture->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const auto& r = cam.viewport;
    // The viewport is in fractions of the target: with a width of 1280, x = 0.5 and w = 0.5 give a
    // start of 640 and a width of 640.
    const int vx = int(std::lround(r.x * float(tw))), vy = int(std::lround(r.y * float(th)));
    const int vw = int(std::lround(r.w * float(tw))), vh = int(std::lround(r.h * float(th)));
    if (vw <= 0 || vh <= 0) return false;
    ++stats.cameras;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    const float aspect = float(vw) / float(vh);
    viewProj_ = cam.viewProjection(aspect);
    cameraRight_ = cam.transform().right();
    cameraUp_ = cam.transform().up();

    // glClear obeys the depth mask, so writing must be on before the clears below.
    glDepthMask(GL_TRUE);
    const bool sky = cam.clear == Camera::Clear::Sky && env.sky.enabled;
    switch (cam.clear) {
    case Camera::Clear::Sky:
        if (sky) {
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills in after the opaque pass
            break;
        }
        glClearColor(env.fogColour.r, env.fogColour.g, env.fogColour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::Clear::SolidColour:
        glClearColor(cam.backgroundColour.r, cam.backgroundColour.g, cam.backgroundColour.b, cam.backgroundColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::Clear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::Clear::Nothing: break;
    }

    opaque_.clear();
    transparent_.clear();
    gather(cam, viewProj_, &cam == shadowCamera_ ? Pass::CameraWithShadows : Pass::Camera);
    // Nearest first, so that hidden surfaces fail the depth test before they are shaded. The
    // distances are squared, which sorts the same.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.gpu < b.gpu;
    });
    // Farthest first, as blending depends on what has already been drawn behind.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });

    setEnvironment(cam, env);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    frontFace_ = cam.invertCulling ? GL_CCW : GL_CW;
    glFrontFace(frontFace_);
    glActiveTexture(GL_TEXTURE0);
    // Both plans append to one instance array, so it is emptied once and uploaded once, after the
    // second plan. Uploading between them would leave the blended items' matrices out.
    instances_.clear();
    planDraws(opaque_, Grouping::ByLook, opaqueDraws_);
    planDraws(transparent_, Grouping::Neighbours, transparentDraws_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    bufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(float), instances_.data(), GL_STREAM_DRAW);
    int flushedAt = stats.triangles;
    for (const Draw& d : opaqueDraws_) {
        drawInstances(opaque_[d.item], d);
        // Hands queued work to the GPU so that it can start while the rest is still being issued;
        // 0 turns this off. It counts whole draws: with a limit of 1000 and draws of 600
        // triangles, a flush follows every second one.
        if (flushTriangles > 0 && stats.triangles - flushedAt >= flushTriangles) {
            glFlush();
            flushedAt = stats.triangles;
        }
    }
    if (sky) {
        drawSky(cam, env, aspect);
        surfaces_.forget();
    }

    // The depth test stays on, so opaque surfaces hide blended ones, but writing is off, so
    // blended items do not cut each other out.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const Draw& d : transparentDraws_) {
        // planDraws leaves the count at 0 for particles alone; a mesh draw holds at least the item
        // that started it.
        if (d.count == 0) drawParticles(transparent_[d.item]);
        else drawInstances(transparent_[d.item], d);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

// Culls the collected objects for one pass and appends the survivors to shadowItems_, opaque_ or
// transparent_, which the caller has emptied. ranges_ is emptied here, so items that use it must
// be drawn before the next call. For shadow casters cullViewProj is the light's box, while cam
// still supplies layers, hidden objects and distances.
void Renderer::gather(const Camera& cam, const Mat4& cullViewProj, Pass pass) {
    const Frustum frustum(cullViewProj);
    const Vec3 camPos = cam.transform().position();
    const QualityLimits limits = limitsFor(platform::Quality::level());
    const bool casters = pass == Pass::ShadowCasters;
    // Beyond the draw distance nothing is seen, but its shadow may still fall into view.
    const float drawDistance = casters ? 0.0f : limits.drawDistance;
    const bool hiding = !cam.hiddenObjects.empty();
    // Cheap tests on layer, material and hidden objects come before the bounds, which may need an
    // upload. placed points to the frame's cached placement; text passes none and is worked out
    // anew in each pass.
    auto consider = [&](const std::shared_ptr<Mesh>& mesh, const Material& mat, const Object& o,
                        const MeshRenderer* lodSource = nullptr, Placement* placed = nullptr) {
        if (!mesh || !layerVisible(cam.cullingMask, o.layer)) return;
        if (casters ? !mat.castsShadow() : pass == Pass::CameraWithShadows && mat.shadowStandIn) return;
        if (hiding && cam.hides(o)) return;
        Placement here;
        Placement& p = placed ? *placed : here;
        // A failed upload is remembered as well, so a mesh that cannot be drawn is not tried again
        // by each camera of the frame.
        if (!placed || p.frame != frame_) {
            p.frame = frame_;
            const GpuMesh* g = gpuMesh(mesh);
            p.drawable = g != nullptr;
            if (!g) return;
            p.slot = uint32_t(g - meshSlots_.data());  // an index: uploading a LOD may move the slots
            p.model = o.transform().localToWorld(worldPass_);
            // Culling uses the bounds of the vertices as uploaded, so a mesh whose bounds
            // were never recalculated is still culled right.
            const Bounds wb = Bounds{g->boundsMin, g->boundsMax}.transformed(p.model);
            p.centre = wb.center();
            p.extents = wb.extents();
        }
        if (!p.drawable) return;
        const Mat4& model = p.model;
        const Vec3 c = p.centre, extents = p.extents;
        const float radius = glm::length(extents);
        if (!frustum.boxVisible(c, extents)) return;
        if (casters && !shadowReaches(shadowReceivers_, c, extents, sunTravel_)) return;
        const Vec3 d = c - camPos;
        // Goes by the sphere around the box: with a draw distance of 250 and a radius of 10, an
        // object is dropped once its centre is more than 260 away.
        if (drawDistance > 0.0f && glm::length(d) - radius > drawDistance) return;
        const Mesh* drawn = mesh.get();
        uint32_t slot = p.slot;
        if (lodSource && !lodSource->lods().empty()) {
            // Distance to the nearest point of the box, 0 inside it: an offset of (30, 2, 0) with
            // extents of (10, 5, 5) leaves (20, 0, 0), so 20.
            const float nearest = glm::length(glm::max(glm::abs(d) - extents, Vec3(0.0f)));
            const std::shared_ptr<Mesh>& lod = lodSource->meshAt(nearest);
            // An empty mesh as a detail level makes the object vanish at this distance. A level
            // that fails to upload is different: the base mesh is drawn instead.
            if (lod.get() != drawn && lod->indices.empty()) return;
            if (lod.get() != drawn)
                if (const GpuMesh* lg = gpuMesh(lod)) {
                    slot = uint32_t(lg - meshSlots_.data());
                    drawn = lod.get();
                }
        }
        // The shadow mesh replaces the base mesh alone; if another detail level was chosen above,
        // that one casts.
        if (casters && drawn == mesh.get() && lodSource && lodSource->shadowMesh())
            if (const GpuMesh* sg = gpuMesh(lodSource->shadowMesh())) {
                slot = uint32_t(sg - meshSlots_.data());
                drawn = lodSource->shadowMesh().get();
            }
        Item it{drawn, &mat, model, glm::dot(d, d), slot, 0, nullptr};
        if (!meshSlots_[slot].clusters.empty() &&
            !cullClusters(it, meshSlots_[slot], frustum, camPos, pass, drawDistance))
            return;
        (casters ? shadowItems_ : mat.blended() ? transparent_ : opaque_).push_back(it);
    };
    ranges_.clear();
    for (size_t i = 0; i < renderers_.size(); ++i) {
        MeshRenderer* mr = renderers_[i];
        consider(mr->mesh(), mr->material(), mr->object(), mr, &placements_[i]);
    }
    for (TextMesh3D* t : texts_) {
        if (t->drawDistance > 0.0f && glm::length(t->transform().position() - camPos) > t->drawDistance) continue;
        consider(t->mesh(), t->material(), t->object());
    }
    if (casters) return;
    for (ParticleEmitter* e : emitters_) {
        if (e->aliveCount() == 0 || !layerVisible(cam.cullingMask, e->object().layer)) continue;
        if (hiding && cam.hides(e->object())) continue;
        const Vec3 d = e->transform().position() - camPos;
        // One item stands for the whole emitter, so it sorts among the blended meshes by the
        // emitter's position and not particle by particle.
        transparent_.push_back({nullptr, &particleMaterial(), Mat4(1.0f), glm::dot(d, d), 0, 1, e});
    }
}

void Renderer::drawShadowPass(Scene& scene, int width, int height) {
    shadowCamera_ = nullptr;
    const ShadowQuality q = shadowQualityFor(platform::Quality::level());
    // At night (or without a sun) nothing casts and the fake shadows stay.
    if (!q.enabled() || sunDirection_.y < MinShadowSunHeight || std::max({sunColour_.r, sunColour_.g, sunColour_.b}) <= 0.0f) return;
    // Only the main view: the map, mirror and in-car screens keep their fake shadows.
    Camera* cam = Camera::main(scene);
    if (!cam || cam->targetTexture || std::find(cameras_.begin(), cameras_.end(), cam) == cameras_.end()) return;
    const int vw = int(std::lround(cam->viewport.w * float(width)));
    const int vh = int(std::lround(cam->viewport.h * float(height)));
    if (vw <= 0 || vh <= 0) return;
    const Mat4 camViewProj = cam->viewProjection(float(vw) / float(vh));
    // The shortest of the quality's distance, the far plane and the camera's own limit, where 0
    // sets no limit. With 150, 1000 and 80 the result is 80.
    const float distance = std::min({q.distance, cam->farClip, cam->shadowDistance > 0.0f ? cam->shadowDistance : q.distance});
    const ShadowBox box =
        fitShadowBox(viewSliceCorners(glm::inverse(camViewProj), cam->nearClip, cam->farClip, distance), sunDirection_,
                     q.mapSize, ShadowReachTowardsSun);
    // The view up to the shadowed distance: its own planes, the far one brought in.
    const Frustum view(camViewProj);
    std::copy(std::begin(view.planes), std::end(view.planes), std::begin(shadowReceivers_));
    const Vec3 forward = cam->transform().forward();
    // A point d ahead of the camera scores distance - d on this plane: at a distance of 80, one
    // 100 ahead gets -20 and is outside.
    shadowReceivers_[5] = Vec4(-forward, glm::dot(forward, cam->transform().position()) + distance);
    sunTravel_ = -sunDirection_;
    shadowItems_.clear();
    gather(*cam, box.viewProj, Pass::ShadowCasters);
    if (!shadowMap_.bindForDrawing(q.mapSize)) return;

    // glClear is cut to the scissor box, so the test goes off for the whole map to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // Both faces: thin parts (leaves, signs, a car's roof) cast whichever side faces the sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, and more so on steep faces, so that a surface
    // does not shadow itself.
    glPolygonOffset(1.5f, 2.0f);
    shadow_.use();
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(box.viewProj));
    instances_.clear();
    // Depth does not depend on the look, so objects with different materials share a draw.
    // Mirrored ones can join too, as culling is off.
    planDraws(shadowItems_, Grouping::ByMesh, shadowDraws_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    bufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(float), instances_.data(), GL_STREAM_DRAW);
    for (const Draw& d : shadowDraws_) {
        const Item& item = shadowItems_[d.item];
        const GpuMesh& g = meshSlots_[item.gpu];
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttributes(d.first);
        const int calls = stats.drawCalls;
        stats.triangles += drawElements(item, g, d.count);
        stats.shadowDrawCalls += stats.drawCalls - calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Set after the map is drawn, since a non-null shadowCamera_ is what tells drawCamera and
    // setEnvironment that the map can be used.
    shadowCamera_ = cam;
    shadowBox_ = box;
    shadowQuality_ = q;
    shadowDistance_ = distance;
    shadowStrength_ = glm::smoothstep(MinShadowSunHeight, FullShadowSunHeight, sunDirection_.y);
}

// Chooses the program for the material's features and sets its uniforms, culling, offset and
// blending. Culling and offset are set either way, so nothing is left over from the material
// before. False means there is no program, and the caller must not draw.
bool Renderer::applyMaterial(const Material& m) {
    SurfaceFeatures f;
    uint32_t texture = 0;
    bool flip = false;
    if (m.renderTexture) {
        // Never drawn yet, out of date, or the target bound right now: plain colour instead.
        RenderTexture& rt = *m.renderTexture;
        // Marked before it is known whether the picture can be used, because the mark is what gets
        // a skipped camera drawn again next frame.
        rt.markShown(frame_);
        // Sampling the target that is bound for drawing would be a feedback loop, whose result GL
        // leaves undefined.
        texture = &rt == currentTarget_ || rt.stale() ? 0 : rt.textureId();
        flip = texture != 0;
    } else if (m.texture) {
        texture = gpuTexture(m.texture);
    }
    f.texture = texture != 0;
    f.unlit = m.unlit;
    f.gloss = m.gloss > 0.0f;
    f.fog = m.fog ? cameraFog_ : 0;
    f.shadowFilter = cameraShadowFilter_;
    const SurfacePrograms::Uniforms* u = surfaces_.use(f);
    if (!u) return false;
    glUniform4fv(u->colour, 1, glm::value_ptr(colour::srgbToLinear(m.colour)));
    glUniform3fv(u->emission, 1, glm::value_ptr(colour::srgbToLinear(m.emission)));
    glUniform1f(u->gloss, m.gloss);
    glUniform1i(u->flipV, flip ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (m.depthOffset > 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull the surface towards the camera, so that one lying flat on another
        // wins the depth test.
        glPolygonOffset(-m.depthOffset, -m.depthOffset);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (m.blended()) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

// Points the bound vertex array at a draw's first instance, which does without a base-instance
// call. instanceVbo_ must be bound. For instance 10 the base is 10 * 100 = 1000 bytes: model
// columns start at 1000, 1016, 1032 and 1048, normal columns at 1064, 1076 and 1088.
void Renderer::setInstanceAttributes(uint32_t firstInstance) {
    const GLsizei stride = FloatsPerInstance * sizeof(float);
    const size_t base = size_t(firstInstance) * FloatsPerInstance * sizeof(float);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(FirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(FirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
}

// Groups items that can share an instanced call, then writes their matrices so that a draw's
// instances lie together. Grouped items with meshes A, B, A and one look give draw A (first 0,
// count 2) and draw B (first 2, count 1), and the third item is written to place 1.
void Renderer::planDraws(const std::vector<Item>& items, Grouping grouping, std::vector<Draw>& out) {
    out.clear();
    groupOf_.assign(items.size(), -1);
    // Holds the first draw of a mesh slot, and nextSameSlot_ leads on to the next, so an item is
    // compared with its own mesh's draws and not with the whole list.
    slotFirst_.assign(meshSlots_.size(), -1);
    nextSameSlot_.clear();
    auto mirrored = [](const Item& it) { return glm::determinant(glm::mat3(it.model)) < 0.0f; };
    // Blended items must keep their back-to-front order, so they may join the draw just before
    // them and no other.
    const bool group = grouping != Grouping::Neighbours;
    auto same = [&](const Item& a, const Item& b) {
        // Particles and items with index ranges stand alone: the ranges were culled for one
        // object's place and would be wrong for another's.
        if (a.gpu != b.gpu || a.kind != 0 || b.kind != 0 || a.rangeCount || b.rangeCount) return false;
        return grouping == Grouping::ByMesh || (mirrored(a) == mirrored(b) && a.material->looksLike(*b.material));
    };
    // Each item joins the first draw of its mesh and look, or starts one; the draws keep the
    // order of their first (nearest) item.
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        int32_t d = -1;
        if (it.kind == 0) {
            if (group) {
                for (int32_t k = slotFirst_[it.gpu]; k >= 0; k = nextSameSlot_[size_t(k)])
                    if (same(items[out[size_t(k)].item], it)) {
                        d = k;
                        break;
                    }
            } else if (!out.empty() && same(items[out.back().item], it)) {
                d = int32_t(out.size() - 1);
            }
        }
        if (d < 0) {
            d = int32_t(out.size());
            out.push_back({uint32_t(i), 0, 0});
            nextSameSlot_.push_back(-1);
            if (it.kind == 0 && group) {
                // Appended to the slot's chain, so earlier draws are tried first.
                int32_t* link = &slotFirst_[it.gpu];
                while (*link >= 0) link = &nextSameSlot_[size_t(*link)];
                *link = d;
            }
        }
        groupOf_[i] = d;
        if (it.kind == 0) ++out[size_t(d)].count;
    }
    // Instances draw by draw, each draw's in the items' order (nearest first).
    uint32_t next = uint32_t(instances_.size() / FloatsPerInstance);
    // Turns the counts into start positions. They run on from the instances already there, since
    // drawCamera plans its blended items after the opaque ones in the same array.
    for (Draw& d : out) {
        d.first = next;
        next += d.count;
        d.count = 0;  // counted again as they are written
    }
    instances_.resize(size_t(next) * FloatsPerInstance);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind != 0) continue;
        Draw& d = out[size_t(groupOf_[i])];
        float* v = &instances_[size_t(d.first + d.count) * FloatsPerInstance];
        ++d.count;
        const float* m = glm::value_ptr(it.model);
        std::copy(m, m + 16, v);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // scale of (2, 1, 1) gives (0.5, 1, 1).
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        const float* n = glm::value_ptr(nm);
        std::copy(n, n + 9, v + 16);
    }
}

// item is the one that started the draw. Its other instances share its mesh, look and mirroring,
// so its material and determinant serve for them too.
void Renderer::drawInstances(const Item& item, const Draw& d) {
    const GpuMesh& g = meshSlots_[item.gpu];
    if (!applyMaterial(*item.material)) return;
    // A mirrored object (negative scale) turns its triangles around; flip the front face back.
    const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
    // Kept, not asked for: a query would make a threaded driver catch up first.
    if (mirrored) glFrontFace(frontFace_ == GL_CW ? GL_CCW : GL_CW);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    setInstanceAttributes(d.first);
    stats.triangles += drawElements(item, g, d.count);
    if (mirrored) glFrontFace(frontFace_);
}

// Issues the calls for an item whose vertex array is bound and returns the triangles drawn. Draw
// calls are added to the stats here, triangles by the caller.
int Renderer::drawElements(const Item& item, const GpuMesh& g, uint32_t instances) {
    if (item.rangeCount == 0) {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instances));
        ++stats.drawCalls;
        return g.indexCount / 3 * int(instances);
    }
    // Ranges come from a single item, never instanced with others.
    const IndexRange* r = &ranges_[item.rangeFirst];
    // Neither path below is instanced, so both read the attributes of instance 0, which
    // setInstanceAttributes has pointed at this item.
    int triangles = 0;
    if (multiDraw_) {
        rangeCounts_.resize(item.rangeCount);
        rangeOffsets_.resize(item.rangeCount);
        for (uint32_t i = 0; i < item.rangeCount; ++i) {
            rangeCounts_[i] = int32_t(r[i].count);
            // GL takes a byte offset in the guise of a pointer: index 900 lies at byte 3600.
            rangeOffsets_[i] = reinterpret_cast<const void*>(uintptr_t(r[i].first) * sizeof(uint32_t));
            triangles += int(r[i].count / 3);
        }
        glMultiDrawElements(GL_TRIANGLES, rangeCounts_.data(), GL_UNSIGNED_INT, rangeOffsets_.data(),
                            GLsizei(item.rangeCount));
        ++stats.drawCalls;
        return triangles;
    }
    for (uint32_t i = 0; i < item.rangeCount; ++i) {
        glDrawElements(GL_TRIANGLES, GLsizei(r[i].count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(r[i].first) * sizeof(uint32_t)));
        ++stats.drawCalls;
        triangles += int(r[i].count / 3);
    }
    return triangles;
}

// Appends an item's visible clusters to ranges_ as index runs and returns false when none is left.
// Joining runs needs the clusters stored in rising index order, as the gap is an unsigned
// difference.
bool Renderer::cullClusters(Item& it, const GpuMesh& g, const Frustum& frustum, const Vec3& camPos, Pass pass,
                            float drawDistance) {
    const bool casters = pass == Pass::ShadowCasters;
    const bool placed = it.model != Mat4(1.0f);  // merged scenery sits at the origin: no transform
    // Fine detail is for the camera's own view; the shadow map takes what casts whole.
    const float detail = casters ? 0.0f : g.detailDistance;
    // Ranges of earlier items lie before this point and must be neither joined to nor counted.
    const size_t start = ranges_.size();
    uint64_t drawn = 0;
    for (const MeshCluster& c : g.clusters) {
        const Bounds b = placed ? c.bounds.transformed(it.model) : c.bounds;
        const Vec3 centre = b.center(), extents = b.extents();
        if (!frustum.boxVisible(centre, extents)) continue;
        if (casters && !shadowReaches(shadowReceivers_, centre, extents, sunTravel_)) continue;
        const float nearest = glm::length(glm::max(glm::abs(centre - camPos) - extents, Vec3(0.0f)));
        if (drawDistance > 0.0f && nearest > drawDistance) continue;
        // Past the detail distance farCount is used, from the same first index, and 0 drops the
        // cluster. A detail distance of 0 keeps the full count.
        const uint32_t count = detail > 0.0f && nearest > detail ? c.farCount : c.count;
        if (count == 0) continue;
        drawn += count;
        // A short run left out between two drawn ones is drawn too: each range costs the
        // driver about as much as a few hundred triangles.
        if (ranges_.size() > start && ranges_.back().first + ranges_.back().count + ClusterGapIndices >= c.first) {
            // Take a range of 0 to 600 and a cluster of 300 indices at 1200: 600 + 900 reaches
            // past 1200, so the gap of 600 is drawn too and the range becomes 0 to 1500.
            drawn += c.first - (ranges_.back().first + ranges_.back().count);
            ranges_.back().count = c.first + count - ranges_.back().first;
        } else
            ranges_.push_back({c.first, count});
    }
    if (ranges_.size() == start) return false;
    it.rangeFirst = uint32_t(start);
    it.rangeCount = uint32_t(ranges_.size() - start);
    // All of it in view in one run: the plain call.
    if (it.rangeCount == 1 && ranges_[start].first == 0 && drawn == uint64_t(g.indexCount)) {
        // Giving the range back also lets planDraws instance this item with others of its mesh.
        ranges_.resize(start);
        it.rangeCount = 0;
    }
    return true;
}

// Builds a camera-facing quad of two triangles for each particle on the CPU and draws the emitter
// in one call. Depth state and the camera's axes come from drawCamera, so it works only within its
// blended stage.
void Renderer::drawParticles(const Item& item) {
    const ParticleEmitter& e = *item.emitter;
    const auto& ps = e.particles();
    scratch_.resize(ps.size() * 6 * FloatsPerVertex);
    float* v = scratch_.data();
    static const Vec2 corners[6] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (const auto& p : ps) {
        const Vec4 c = colour::srgbToLinear(e.colourOf(p));
        const float h = e.sizeOf(p) * 0.5f;
        for (const Vec2& k : corners) {
            // A particle of size 2 has h = 1, so its corners lie 1 to either side along the
            // camera's axes. The same k, from -1 to 1, becomes a uv from 0 to 1.
            const Vec3 pos = p.position + cameraRight_ * (k.x * h) + cameraUp_ * (k.y * h);
            const float vals[FloatsPerVertex] = {pos.x, pos.y, pos.z, 0, 1, 0, k.x * 0.5f + 0.5f, k.y * 0.5f + 0.5f,
                                                 c.r, c.g, c.b, c.a};
            v = std::copy(vals, vals + FloatsPerVertex, v);
        }
    }
    SurfaceFeatures f;
    f.texture = true;
    f.unlit = true;
    const SurfacePrograms::Uniforms* u = surfaces_.use(f);
    if (!u) return;
    glUniform4f(u->colour, 1, 1, 1, 1);
    glUniform3f(u->emission, 0, 0, 0);
    glUniform1f(u->gloss, 0.0f);
    glUniform1i(u->flipV, 0);
    glBindTexture(GL_TEXTURE_2D, particleTexture_);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (e.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are in world space: their array has no instance data, so the shader reads
    // these constant values as an identity model and normal matrix.
    glBindVertexArray(particleVao_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttrib4f(FirstInstanceAttribute + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f,
                         c == 3 ? 1.0f : 0.0f);
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttrib3f(FirstInstanceAttribute + 4 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                         c == 2 ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    bufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(float), scratch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(ps.size() * 6));
    ++stats.drawCalls;
    stats.triangles += int(ps.size() * 2);
}

// Draws the lists in order over the window, so later commands cover earlier ones. It belongs after
// drawScene: showTarget marks targets with the current frame_, and the next drawScene decides by
// those marks which cameras to draw.
void Renderer::drawUi(const std::vector<const ui::DrawList*>& lists, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    // Premultiplied: UI images are uploaded that way and the shader premultiplies the vertex
    // colour. Render targets already hold premultiplied colour (blended over a clear).
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_.use();
    glUniform2f(uiScreen_, float(width), float(height));
    glUniform1i(uiTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    for (const ui::DrawList* list : lists) {
        if (!list || list->commands.empty() || list->vertices.empty()) continue;
        // The index upload needs uiVao_ bound, as that holds the element buffer. A list overwrites
        // the one before, whose draws have been issued by then.
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        bufferData(GL_ARRAY_BUFFER, list->vertices.size() * sizeof(ui::UiVertex), list->vertices.data(), GL_STREAM_DRAW);
        bufferData(GL_ELEMENT_ARRAY_BUFFER, list->indices.size() * sizeof(uint32_t), list->indices.data(), GL_STREAM_DRAW);
        for (const ui::DrawCommand& cmd : list->commands) {
            // Added as size_t, so that a large firstIndex cannot wrap around and pass the test.
            if (cmd.indexCount == 0 || size_t(cmd.firstIndex) + cmd.indexCount > list->indices.size()) continue;
            // A render target's uvs arrive already flipped (GL stores its bottom row first).
            GLuint tex = whiteTexture_;
            if (cmd.renderTexture) {
                // Out of date: leave what lies under the image showing until it is drawn again.
                if (!showTarget(cmd.renderTexture)) continue;
                tex = cmd.renderTexture;
            } else if (cmd.image) tex = uiTexture(*cmd.image);
            glBindTexture(GL_TEXTURE_2D, tex);
            if (cmd.clipW > 0 && cmd.clipH > 0) {
                glEnable(GL_SCISSOR_TEST);
                // UI clips count from the top and GL's from the bottom: in a window 720 high,
                // clipY 100 and clipH 50 give 720 - 100 - 50 = 570.
                glScissor(cmd.clipX, height - cmd.clipY - cmd.clipH, cmd.clipW, cmd.clipH);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            ++stats.uiCommands;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::flush() { glFlush(); }

// Drains GL's error flags and returns how many it took. The bound of 32 ends the loop if a lost
// context keeps reporting errors. errorsLogged_ is not reset here, so an error repeated every
// frame does not flood the log.
int Renderer::checkErrors() {
    int n = 0;
    for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 32; e = glGetError()) {
        ++n;
        if (errorsLogged_ < 5) {
            ++errorsLogged_;
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
            log::warn("render", std::string("GL error ") + code + " by frame " + std::to_string(frame_));
        }
    }
    return n;
}

// Reads the window's back buffer as RGBA with the top row first, so it has to run before the
// buffers are swapped. After a failed read out has its new size but no usable picture.
bool Renderer::readPixels(int width, int height, std::vector<uint8_t>& out) {
    if (width <= 0 || height <= 0) return false;
    out.resize(size_t(width) * size_t(height) * 4);
    // Errors left by earlier calls are dropped, so that the test below speaks for this read alone;
    // checkErrors will not see them later.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    if (glGetError() != GL_NO_ERROR) {
        log::error("render", "reading the frame back failed");
        return false;
    }
    // The window's alpha holds whatever blending left there, which would make parts of a saved
    // picture see-through.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    const size_t row = size_t(width) * 4;
    // Swaps rows from both ends towards the middle: at height 5, rows 0 and 4, then 1 and 3, while
    // row 2 stays in place.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(out.begin() + long(row * size_t(y)), out.begin() + long(row * size_t(y + 1)),
                         out.begin() + long(row * size_t(height - 1 - y)));
    return true;
}

}  // namespace engine
