#pragma once
// The GL side of the render module (internal): keeps the GPU copies of meshes, textures
// and render targets in step with their CPU versions, draws a scene's cameras and the UI
// lists, and reads the frame back. Lives only while a GL context does.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ShadowBox.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SurfacePrograms.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class ParticleEmitter;
struct Frustum;
class RenderSettings;
class RenderTexture;
class Scene;
class TextMesh3D;
struct Material;
struct Texture;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the shared buffers; false when the driver refuses.
    bool init();
    void drawScene(Scene& scene, int width, int height);
    void drawUi(const std::vector<const ui::DrawList*>& lists, int width, int height);
    // The window's back buffer as RGBA8, first row at the top, alpha forced opaque.
    bool readPixels(int width, int height, std::vector<uint8_t>& out);
    // Deletes every GL object it made (the context must still be current).
    void release();
    // Logs GL errors raised since the last call (the first few only, so a bad frame does
    // not flood the log); returns how many were pending.
    int checkErrors();
    // Starts the driver on the commands given so far, without waiting for them.
    void flush();

    RenderModule::Stats stats;
    // A software rasteriser starts on a frame's triangles only when the driver is flushed:
    // flushing after every this many of a camera's opaque triangles lets its threads draw
    // the first while the rest are still being set up. 0: never (a tiling GPU would store
    // and reload its tiles at each flush).
    int flushTriangles = 0;

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t version = 0;
        int32_t indexCount = 0;
        Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the uploaded vertices
        std::vector<MeshCluster> clusters;      // as uploaded; empty: drawn whole
        float detailDistance = 0.0f;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> owner;  // empty for UI images
        uint32_t id = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool uiImage = false;  // no owner to watch: dropped once unused for a while
    };
    struct GpuTarget {
        std::weak_ptr<RenderTexture> owner;
        uint32_t fbo = 0, colour = 0, depth = 0;
    };
    struct Item {
        const Mesh* mesh;
        const Material* material;
        Mat4 model;
        float distance;  // squared, to the camera
        uint32_t gpu;    // index into meshSlots_
        int kind;        // 0 mesh, 1 particles
        const ParticleEmitter* emitter;
        // The runs of a clustered mesh in view, in ranges_; none: the whole mesh.
        uint32_t rangeFirst = 0, rangeCount = 0;
    };
    // Where a renderer's mesh stands this frame, worked out by the first pass that looks at
    // it and shared by the others (the shadow map, the camera, the screens).
    struct Placement {
        uint64_t frame = 0;  // frame_ when worked out; another: not yet this frame
        bool drawable = false;
        uint32_t slot = 0;
        Mat4 model{1.0f};
        Vec3 centre{0.0f}, extents{0.0f};  // world box
    };
    struct IndexRange {
        uint32_t first, count;  // in indices
    };

    // This frame's drawables from the scene's render list.
    void collect(Scene& scene);
    // What a gathering of drawables is for: a camera's own pass (with the sun's shadows,
    // which hide the fake ones, or without), or the casters of the sun's shadow map.
    enum class Pass { Camera, CameraWithShadows, ShadowCasters };
    // The camera's drawables inside the clip volume of `cullViewProj` (its own, or the
    // shadow box's), levels of detail picked by distance to the camera: into opaque_ and
    // transparent_, or shadowItems_ for the casters.
    void gather(const Camera& cam, const Mat4& cullViewProj, Pass pass);
    // The sun's depth from the main camera's surroundings, when the quality level has
    // shadows and the sun is up; sets shadowCamera_ when it drew.
    void drawShadowPass(Scene& scene, int width, int height);
    // False when nothing was drawn (a target that cannot be built, an empty viewport).
    bool drawCamera(Camera& cam, const RenderSettings& env, int width, int height);
    // A UI image showing a target's colour texture: marks it shown; false while it is stale.
    bool showTarget(uint32_t colour);
    void drawSky(const Camera& cam, const RenderSettings& env, float aspect);
    void setEnvironment(const Camera& cam, const RenderSettings& env);
    // One draw call: `count` instances of items_[first...] (all the same mesh and look).
    struct Draw {
        uint32_t item;   // index into the pass's item list: the group's first
        uint32_t first;  // first instance in the instance buffer
        uint32_t count;  // 0: a particle system, drawn by itself
    };
    // How items join draw calls: only with equal neighbours (blended surfaces keep their
    // back-to-front order), with equal-looking items from anywhere (opaque), or with any
    // item of the same mesh (depth only: the look does not matter).
    enum class Grouping { Neighbours, ByLook, ByMesh };
    // Orders a pass's items into draw calls, with their instance data appended.
    void planDraws(const std::vector<Item>& items, Grouping grouping, std::vector<Draw>& out);
    void drawInstances(const Item& item, const Draw& d);
    // The item's triangles, `instances` copies (the whole mesh or its ranges in view); the
    // triangles drawn.
    int drawElements(const Item& item, const GpuMesh& g, uint32_t instances);
    // Which clusters of a clustered mesh are in view: appends their ranges (neighbours
    // joined) to ranges_ and sets the item's; false when none is.
    bool cullClusters(Item& it, const GpuMesh& g, const Frustum& frustum, const Vec3& camPos, Pass pass,
                      float drawDistance);
    void setInstanceAttributes(uint32_t firstInstance);
    void drawParticles(const Item& item);
    // Binds the variant the material needs and sets its values; false: nothing can draw it.
    bool applyMaterial(const Material& m);

    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    uint32_t gpuTexture(const std::shared_ptr<Texture>& tex);
    uint32_t uiTexture(const ui::UiImage& img);
    void uploadImage(GpuTexture& t, int w, int h, const uint8_t* rgba, bool smooth, bool repeat);
    bool bindTarget(const std::shared_ptr<RenderTexture>& rt);
    void sweep();

    // The sky with and without stars (1) and clouds (2).
    static constexpr int SkyVariants = 4;
    GlProgram sky_[SkyVariants], ui_, shadow_;
    SurfacePrograms surfaces_;
    // The camera being drawn: its fog mode (0 off, 1 linear, 2 exponential) and its shadow
    // map lookups a side (0: no shadows), which pick the surface variants of its draws.
    int cameraFog_ = 0, cameraShadowFilter_ = 0;
    uint32_t frontFace_ = 0;  // the camera's winding of front faces (GL_CW unless mirrored)
    int shadowViewProj_ = -1;
    struct SkyUniforms {
        int inverseViewProj, skyRotation, zenith, horizon, ground, sunColour, sunDirection, sunCos, exposure, twilight,
            stars, clouds, cloudColour, cloudNoise;
    } sk_[SkyVariants]{};
    int uiScreen_ = -1, uiTexture_ = -1;

    uint32_t emptyVao_ = 0;
    uint32_t whiteTexture_ = 0;
    uint32_t particleTexture_ = 0;
    uint32_t cloudTexture_ = 0;
    uint32_t particleVao_ = 0, particleVbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;

    std::unordered_map<const Mesh*, uint32_t> meshIndex_;
    std::vector<GpuMesh> meshSlots_;
    std::vector<uint32_t> freeMeshSlots_;
    std::unordered_map<const void*, GpuTexture> textures_;
    std::unordered_map<const RenderTexture*, GpuTarget> targets_;

    // Per-frame lists, kept between frames so steady state allocates nothing.
    std::vector<MeshRenderer*> renderers_;
    std::vector<Placement> placements_;  // one per renderer
    std::vector<TextMesh3D*> texts_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Item> opaque_, transparent_;
    std::vector<Draw> opaqueDraws_, transparentDraws_;
    std::vector<Item> shadowItems_;
    std::vector<IndexRange> ranges_;  // this pass's runs of clustered meshes
    std::vector<int32_t> rangeCounts_;
    std::vector<const void*> rangeOffsets_;
    bool multiDraw_ = false;  // one call draws many ranges (desktop GL; an extension on ES)
    std::vector<Draw> shadowDraws_;
    std::vector<float> instances_;        // per instance: model 16 floats, normal matrix 9
    std::vector<int32_t> groupOf_;        // item -> draw, while planning
    std::vector<int32_t> slotFirst_;      // mesh slot -> first draw using it, while planning
    std::vector<int32_t> nextSameSlot_;   // draw -> next draw of the same mesh slot
    std::vector<uint32_t> groupOrder_;    // items by draw, while planning
    uint32_t instanceVbo_ = 0;
    std::vector<float> scratch_;  // vertex upload staging
    std::vector<uint8_t> premultiplied_;  // UI image upload staging
    std::vector<Vec3> derivedNormals_;  // for meshes uploaded without normals
    std::vector<std::pair<float, Light*>> localLights_;
    Vec3 sunDirection_{0, 1, 0};
    Vec3 sunColour_{0.0f};  // linear
    bool sunLight_ = false;  // a directional light gave sunDirection_ (not the fallback)
    Vec3 cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};
    Mat4 viewProj_{1.0f};
    // This frame's shadow map and the one camera it was drawn for (nullptr: none drawn).
    ShadowMap shadowMap_;
    ShadowBox shadowBox_;
    ShadowQuality shadowQuality_;
    const Camera* shadowCamera_ = nullptr;
    float shadowDistance_ = 0.0f;
    float shadowStrength_ = 0.0f;  // fades in as the sun rises
    // While gathering casters: the part of the main view that gets shadows (inward planes)
    // and the way the sunlight travels. A caster whose shadow can never fall into it is left out.
    Vec4 shadowReceivers_[6]{};
    Vec3 sunTravel_{0, -1, 0};
    // The target being drawn into now: a material may not sample it (GL feedback loop).
    const RenderTexture* currentTarget_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t worldPass_ = 0;  // this frame's pass for the transforms' world matrices
    int errorsLogged_ = 0;
};

}  // namespace engine
