// Frames drawn by the real renderer into a real window (Mesa's software GL under Xvfb;
// scripts/smoke runs this program with xvfb-run). Without a display the tests skip.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "camera/LightManager.h"
#include "camera/LightingPreset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Quality.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/Window.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "maps/MapTestSupport.h"
#include "render/GlTestSupport.h"
#include "scenes/maps/MapWorld.h"

using namespace engine;

namespace {

constexpr int W = 320, H = 240;

struct Rgb {
    int r, g, b;
};

class GlFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        Window::Settings s;
        s.width = W;
        s.height = H;
        s.msaaSamples = 0;  // exact pixel colours
        s.vsync = false;
        s.resizable = false;
        window_ = Window::open(s);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no display; run under xvfb-run";
        module_ = std::make_unique<RenderModule>(*window_);
        engine_.addModule(module_.get());
        auto s = std::make_unique<Scene>("gl");
        scene_ = s.get();
        pending_ = std::move(s);
    }
    void TearDown() override {
        if (module_) engine_.removeModule(module_.get());
        module_.reset();
        EXPECT_FALSE(logs_.contains("GL error", "render"));
    }

    // An orthographic camera 10 m high looking +Z at the origin, black background.
    Camera& orthoCamera() {
        Object& o = scene_->createObject("cam");
        o.transform().localPosition = Vec3(0, 0, -10);
        Camera& c = o.addComponent<Camera>();
        c.projection = Camera::Projection::Orthographic;
        c.orthographicSize = 5.0f;
        c.clear = Camera::Clear::SolidColour;
        c.backgroundColour = Vec4(0, 0, 0, 1);
        return c;
    }
    MeshRenderer& quadAt(const char* name, std::shared_ptr<Mesh> mesh, Vec3 pos, Vec4 colour) {
        Object& o = scene_->createObject(name);
        o.transform().localPosition = pos;
        Material m = Material::opaque(colour);
        m.unlit = true;
        return o.addComponent<MeshRenderer>(std::move(mesh), m);
    }
    // A second orthographic camera off to the side at x = 100, filming into a 64x32 target.
    Camera& targetCamera(Vec4 background) {
        Object& o = scene_->createObject("rtcam");
        o.transform().localPosition = Vec3(100, 0, -10);
        Camera& c = o.addComponent<Camera>();
        c.projection = Camera::Projection::Orthographic;
        c.orthographicSize = 5.0f;
        c.clear = Camera::Clear::SolidColour;
        c.backgroundColour = background;
        c.targetTexture = std::make_shared<RenderTexture>(64, 32);
        return c;
    }
    // A quad whose material shows a target.
    MeshRenderer& screenShowing(const std::shared_ptr<RenderTexture>& target, std::shared_ptr<Mesh> mesh, Vec3 pos,
                                Vec4 colour) {
        MeshRenderer& r = quadAt("screen", std::move(mesh), pos, colour);
        Material m = r.material();
        m.renderTexture = target;
        r.setMaterial(m);
        return r;
    }
    void frame() {
        if (pending_) engine_.scenes().setActive(std::move(pending_));
        engine_.frame(1.0f / 60.0f);
        int w = 0, h = 0;
        ASSERT_TRUE(module_->readPixels(pixels_, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    // Pixel at window coordinates (origin top-left).
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(y) * W + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    static inline std::unique_ptr<Window> window_;
    log::Capture logs_;
    Engine engine_;
    std::unique_ptr<RenderModule> module_;
    std::unique_ptr<Scene> pending_;
    Scene* scene_ = nullptr;
    std::vector<uint8_t> pixels_;
};

::testing::AssertionResult isColour(Rgb got, Rgb want, int tol = 6) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << got.r << "," << got.g << "," << got.b << " wanted " << want.r
                                         << "," << want.g << "," << want.b;
}

}  // namespace

TEST_F(GlFrame, EachRendererDrawsInItsOwnMaterialColour) {
    orthoCamera();
    auto quad = shapes::quad(3.0f, 3.0f);
    MeshRenderer& left = quadAt("left", quad, Vec3(-3, 0, 0), Vec4(1, 0, 0, 1));
    quadAt("right", quad, Vec3(3, 0, 0), Vec4(0, 1, 0, 1));
    frame();
    // 5 m is half the height: 24 px per metre, so x = -3 m sits at 160 - 72.
    EXPECT_TRUE(isColour(at(88, 120), {255, 0, 0}));
    EXPECT_TRUE(isColour(at(232, 120), {0, 255, 0}));
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 0}));

    left.material().colour = Vec4(0, 0, 1, 1);
    frame();
    EXPECT_TRUE(isColour(at(88, 120), {0, 0, 255}));
    EXPECT_TRUE(isColour(at(232, 120), {0, 255, 0}));
}

// Errors are read from the driver only every few frames (reading them stalls a threaded
// driver), yet none goes unreported: within half a second, and before any read-back.
TEST_F(GlFrame, AGlErrorIsReportedWithinHalfASecondAndBeforeAReadBack) {
    orthoCamera();
    frame();
    ASSERT_FALSE(logs_.contains("GL error", "render"));
    glEnable(GLenum(0x7fff));  // no such capability: GL_INVALID_ENUM
    for (int i = 0; i < 30; ++i) engine_.frame(1.0f / 60.0f);
    EXPECT_TRUE(logs_.contains("GL error 0x0500", "render"));
    logs_.clear();
    glEnable(GLenum(0x7fff));
    frame();  // reads the frame back
    EXPECT_TRUE(logs_.contains("GL error 0x0500", "render"));
    logs_.clear();  // raised on purpose: the fixture's own check must not count them
}

// A software rasteriser gets a big mesh flushed to it in parts, and each frame handed on
// with finishFrame is swapped in when the next starts to draw: every frame still reads back
// whole and in its own colour.
TEST_F(GlFrame, FramesFlushedInPartsAndHandedOnEarlyReadBackWhole) {
    orthoCamera();
    auto ball = shapes::sphere(3.0f, 256, 128);  // about 65k triangles: flushed in parts
    MeshRenderer& r = quadAt("ball", ball, Vec3(0, 0, 0), Vec4(1, 0, 0, 1));
    const Vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const Vec4& c : colours) {
        r.material().colour = c;
        frame();
        const Rgb want{int(c.r * 255), int(c.g * 255), int(c.b * 255)};
        EXPECT_TRUE(isColour(at(160, 120), want));
        EXPECT_TRUE(isColour(at(160, 120 - 60), want));  // 2.5 m up: inside the ball
        EXPECT_TRUE(isColour(at(5, 5), {0, 0, 0}));
        EXPECT_GT(module_->stats().triangles, 60000);
        module_->finishFrame();
    }
}

// Copies of one mesh in one look are one instanced draw, each copy where its object is and
// lit as it faces; another look or a mirrored copy is a draw of its own.
TEST_F(GlFrame, CopiesOfAMeshInOneLookDrawInOneCall) {
    orthoCamera();
    auto quad = shapes::quad(1.0f, 1.0f);
    for (int i = 0; i < 8; ++i)
        quadAt("copy", quad, Vec3(float(i % 4) * 2.0f - 3.0f, i < 4 ? 2.0f : -2.0f, 0), i < 4 ? Vec4(1, 0, 0, 1)
                                                                                        : Vec4(0, 1, 0, 1));
    frame();
    EXPECT_EQ(module_->stats().drawCalls, 2);
    for (int i = 0; i < 4; ++i) {
        const int x = 160 + int((float(i) * 2.0f - 3.0f) * 24.0f);
        EXPECT_TRUE(isColour(at(x, 120 - 48), {255, 0, 0})) << i;
        EXPECT_TRUE(isColour(at(x, 120 + 48), {0, 255, 0})) << i;
        EXPECT_TRUE(isColour(at(x + 24, 120 - 48), {0, 0, 0})) << "gaps stay empty";
    }
    // A mirrored copy winds the other way round: its own call, still facing the camera.
    MeshRenderer& flipped = quadAt("flipped", quad, Vec3(0, 0, 0), Vec4(1, 0, 0, 1));
    flipped.transform().localScale = Vec3(-1.0f, 1.0f, 1.0f);
    frame();
    EXPECT_EQ(module_->stats().drawCalls, 3);
    EXPECT_TRUE(isColour(at(160, 120), {255, 0, 0}));
    EXPECT_EQ(module_->stats().triangles, 9 * 2);
}

TEST_F(GlFrame, EditedVerticesReachTheScreenOnceMarkedChanged) {
    orthoCamera();
    auto quad = shapes::quad(2.0f, 2.0f);
    quadAt("q", quad, Vec3(0), Vec4(1, 1, 1, 1));
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
    for (auto& v : quad->vertices) v.x += 4.0f;
    quad->markChanged();
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 0}));
    EXPECT_TRUE(isColour(at(160 + 96, 120), {255, 255, 255}));
}

TEST_F(GlFrame, MeshWithoutNormalsIsLitAsItsFacesPoint) {
    orthoCamera();
    RenderSettings::of(*scene_).ambient = Vec3(0.0f);
    RenderSettings::of(*scene_).fogMode = RenderSettings::FogMode::Off;
    Object& sun = scene_->createObject("sun");  // shining along +Z, straight at the quad's front
    sun.addComponent<Light>(Light::Type::Directional).colour = Vec3(1.0f);
    auto quad = shapes::quad(4.0f, 4.0f);
    quad->normals.clear();
    Object& o = scene_->createObject("q");
    o.addComponent<MeshRenderer>(quad, Material::opaque(Vec4(1, 1, 1, 1)));
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}, 8));
}

TEST_F(GlFrame, DecalsWinOverTheSurfaceTheyLieOn) {
    // A camera low over a road: the far part of the view is where depth precision is worst.
    Object& camObj = scene_->createObject("cam");
    camObj.transform().localPosition = Vec3(0, 1.5f, -5);
    camObj.transform().lookAt(Vec3(0, 0, 30));
    Camera& cam = camObj.addComponent<Camera>();
    cam.clear = Camera::Clear::SolidColour;
    cam.backgroundColour = Vec4(0, 0, 0, 1);
    quadAt("road", shapes::plane(20, 400), Vec3(0), Vec4(0.25f, 0.25f, 0.25f, 1));
    MeshRenderer& mark = quadAt("marking", shapes::plane(2, 300), Vec3(0), Vec4(1, 1, 1, 1));
    mark.material().depthOffset = 1.0f;
    frame();
    // Down the middle of the view, from near the bottom to far away, every pixel is paint.
    int grey = 0, white = 0;
    for (int y = 130; y < 235; ++y) {
        Rgb p = at(160, y);
        if (near(p, {255, 255, 255})) ++white;
        else if (near(p, {64, 64, 64})) ++grey;
    }
    EXPECT_EQ(grey, 0);
    EXPECT_GT(white, 90);
}

TEST_F(GlFrame, TransparentSurfacesBlendBackToFront) {
    orthoCamera();
    auto quad = shapes::quad(4.0f, 4.0f);
    // Created near first, so only sorting by distance puts the far one first.
    Object& nearObj = scene_->createObject("near");
    nearObj.transform().localPosition = Vec3(0, 0, 1);
    nearObj.addComponent<MeshRenderer>(quad, Material::glass(Vec4(0, 1, 0, 0.5f))).material().unlit = true;
    Object& farObj = scene_->createObject("far");
    farObj.transform().localPosition = Vec3(0, 0, 3);
    farObj.addComponent<MeshRenderer>(quad, Material::glass(Vec4(1, 0, 0, 0.5f))).material().unlit = true;
    frame();
    // Far red over black, then near green over that: green half, red a quarter.
    EXPECT_TRUE(isColour(at(160, 120), {64, 128, 0}, 8));
}

TEST_F(GlFrame, MirroredCameraNeedsInvertedCullingToSeeFrontFaces) {
    Camera& cam = orthoCamera();
    cam.setCustomProjection(Camera::mirroredProjection(cam.projectionMatrix(float(W) / float(H))));
    quadAt("q", shapes::quad(4.0f, 4.0f), Vec3(0), Vec4(1, 1, 0, 1));
    cam.invertCulling = true;
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 0}));
    cam.invertCulling = false;  // the mirrored winding now reads as a back face
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 0}));
}

TEST_F(GlFrame, RenderTextureShowsThroughTheUi) {
    orthoCamera().depth = 1;
    Object& rtObj = scene_->createObject("rtcam");
    Camera& rtCam = rtObj.addComponent<Camera>();
    rtCam.targetTexture = std::make_shared<RenderTexture>(64, 32);
    rtCam.clear = Camera::Clear::SolidColour;
    rtCam.backgroundColour = Vec4(0, 0.5f, 1, 1);
    ui::DrawList list;
    // A 100x50 quad at (20, 30) sampling the whole target.
    list.vertices = {{20, 30, 0, 0, 255, 255, 255, 255}, {120, 30, 1, 0, 255, 255, 255, 255},
                     {120, 80, 1, 1, 255, 255, 255, 255}, {20, 80, 0, 1, 255, 255, 255, 255}};
    list.indices = {0, 1, 2, 0, 2, 3};
    ui::DrawCommand cmd;
    cmd.indexCount = 6;
    list.commands.push_back(cmd);
    module_->setUiSource([&](Scene&, std::vector<const ui::DrawList*>& out) {
        list.commands[0].renderTexture = rtCam.targetTexture->textureId();
        out.push_back(&list);
    });
    frame();  // the target gets its GL objects in this frame's camera pass
    ASSERT_NE(rtCam.targetTexture->textureId(), 0u);
    frame();
    EXPECT_TRUE(isColour(at(70, 55), {0, 128, 255}, 8));
    EXPECT_TRUE(isColour(at(200, 150), {0, 0, 0}));
}

TEST_F(GlFrame, MaterialShowsWhatAnotherCameraDrewUprightOnAQuad) {
    orthoCamera().depth = 1;
    // Off to the side, a second camera films red over green into a target.
    Camera& rtCam = targetCamera(Vec4(0, 0, 1, 1));
    quadAt("red", shapes::quad(20.0f, 5.0f), Vec3(100, 2.5f, 0), Vec4(1, 0, 0, 1));
    quadAt("green", shapes::quad(20.0f, 5.0f), Vec3(100, -2.5f, 0), Vec4(0, 1, 0, 1));
    // The screen: image uvs (v = 0 on its top edge), as a CPU texture would use.
    auto screenMesh = shapes::quad(4.0f, 4.0f);
    screenMesh->uvs = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    screenShowing(rtCam.targetTexture, screenMesh, Vec3(0), Vec4(1, 1, 1, 1));

    frame();  // targets draw before the window's cameras: already shown in this frame
    ASSERT_NE(rtCam.targetTexture->textureId(), 0u);
    // The quad covers the middle 96x96 pixels; its top shows the red, its bottom the green.
    EXPECT_TRUE(isColour(at(160, 90), {255, 0, 0}, 8));
    EXPECT_TRUE(isColour(at(160, 150), {0, 255, 0}, 8));
    EXPECT_TRUE(isColour(at(40, 120), {0, 0, 0}));
    rtCam.backgroundColour = Vec4(1, 1, 0, 1);  // what the second camera sees now, where nothing stands
    rtCam.transform().localPosition = Vec3(200, 0, -10);
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 0}, 8));
}

TEST_F(GlFrame, SurfaceInsideTheTargetItShowsDrawsPlainColour) {
    orthoCamera().depth = 1;
    Camera& rtCam = targetCamera(Vec4(0, 0, 1, 1));
    // A red screen filling the second camera's view would show that camera's own image:
    // reading a target while drawing into it is undefined in GL, so there it shows its colour.
    // The window's camera sees a small copy showing the target, so red again.
    for (float x : {100.0f, 0.0f}) {
        const float size = x > 0.0f ? 40.0f : 4.0f;
        screenShowing(rtCam.targetTexture, shapes::quad(size, size), Vec3(x, 0, 0), Vec4(1, 0, 0, 1));
    }
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 0, 0}, 8));
}

// A target drawn only while shown: skipped while its screen is out of view, and on the first
// frame back the screen shows its plain colour rather than the picture from long ago.
TEST_F(GlFrame, TargetDrawnOnlyWhileShownNeverShowsAnOldPicture) {
    orthoCamera().depth = 1;
    Camera& rtCam = targetCamera(Vec4(0, 0, 1, 1));
    rtCam.onlyWhenShown = true;
    MeshRenderer& screen = screenShowing(rtCam.targetTexture, shapes::quad(4.0f, 4.0f), Vec3(0), Vec4(1, 1, 1, 1));

    for (int i = 0; i < 2; ++i) frame();
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 255}, 8));
    EXPECT_EQ(module_->stats().cameras, 2);

    screen.object().setActive(false);  // out of view: the target stops being drawn
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(module_->stats().cameras, 1);
    rtCam.backgroundColour = Vec4(1, 1, 0, 1);
    screen.object().setActive(true);
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}, 8)) << "first frame back: the screen's own colour";
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 0}, 8)) << "then the fresh picture";
}

// A slow screen's camera draws one frame in N; in between the screen keeps its picture,
// and a screen coming back into view gets a fresh one at once.
TEST_F(GlFrame, SlowScreenRedrawsEveryNthFrameAndKeepsItsPicture) {
    orthoCamera().depth = 1;
    Camera& rtCam = targetCamera(Vec4(0, 0, 1, 1));
    rtCam.onlyWhenShown = true;
    rtCam.refreshEvery = 3;
    MeshRenderer& screen = screenShowing(rtCam.targetTexture, shapes::quad(4.0f, 4.0f), Vec3(0), Vec4(1, 1, 1, 1));
    frame();
    int drawn = 0;
    for (int i = 0; i < 9; ++i) {
        frame();
        drawn += module_->stats().cameras - 1;
        EXPECT_TRUE(isColour(at(160, 120), {0, 0, 255}, 8)) << "frame " << i;
    }
    EXPECT_EQ(drawn, 3);
    // A change shows within the refresh period.
    rtCam.backgroundColour = Vec4(0, 1, 0, 1);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(isColour(at(160, 120), {0, 255, 0}, 8));
    // Hidden, then shown again: drawn the first frame it can be, whatever the count says.
    screen.object().setActive(false);
    for (int i = 0; i < 2; ++i) frame();
    rtCam.backgroundColour = Vec4(1, 1, 0, 1);
    screen.object().setActive(true);
    frame();
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 0}, 8));
}

// UI drawn 1:1 in window pixels over a mid-grey clear. Anything drawn in white over it may
// only lighten the grey: a darker pixel is a fringe (the colour of transparent texels leaking
// in through filtering, or blending the wrong way).
class GlUiFrame : public GlFrame {
protected:
    static constexpr int Grey = 128;

    ui::Canvas& greyCanvas() {
        orthoCamera().backgroundColour = Vec4(Vec3(float(Grey) / 255.0f), 1);
        ui::Canvas& canvas = ui::createCanvas(*scene_, "canvas");
        canvas.referenceResolution = Vec2(float(W), float(H));  // one canvas unit per pixel
        module_->setUiSource([](Scene& s, std::vector<const ui::DrawList*>& out) {
            out.push_back(&ui::buildDrawList(s, Vec2(float(W), float(H))));
        });
        return canvas;
    }
    // Blending rounds, so one step below the grey is still a clean edge.
    ::testing::AssertionResult nothingDarkerThanGrey() const {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = at(x, y);
                if (std::min({p.r, p.g, p.b}) < Grey - 2)
                    return ::testing::AssertionFailure()
                           << "dark fringe pixel " << p.r << "," << p.g << "," << p.b << " at " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    }
    int count(int minLevel, int maxLevel) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = at(x, y);
                const int low = std::min({p.r, p.g, p.b});
                n += low >= minLevel && low <= maxLevel;
            }
        return n;
    }
};

struct TextEdgeCase {
    const char* text;
    float size;
};

void PrintTo(const TextEdgeCase& c, std::ostream* os) { *os << '"' << c.text << "\" at " << c.size << " px"; }

class GlTextEdges : public GlUiFrame, public ::testing::WithParamInterface<TextEdgeCase> {};

// Bold white labels from small print up to well past the largest baked glyph size.
TEST_P(GlTextEdges, WhiteTextNeverDarkensTheBackground) {
    if (!FontAtlas::shared(FontStyle::Bold).loaded()) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    const TextEdgeCase& c = GetParam();
    ui::Canvas& canvas = greyCanvas();
    ui::Text& label = ui::createText(canvas.object(), "label", {Vec2(0.5f), Vec2(0.0f), Vec2(float(W), float(H))},
                                     c.text, c.size, ui::TextAlign::MiddleCenter, ui::Color(1.0f));
    label.style = FontStyle::Bold;
    frame();
    EXPECT_TRUE(nothingDarkerThanGrey());
    EXPECT_GT(count(250, 255), int(c.size * c.size * 0.1f)) << "the label was not drawn";
    EXPECT_GT(count(Grey + 8, 249), 0) << "glyph edges are not antialiased";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlTextEdges,
                         ::testing::Values(TextEdgeCase{"TARMAC", 14.0f}, TextEdgeCase{"TARMAC", 40.0f},
                                           TextEdgeCase{"TAR", 64.0f}, TextEdgeCase{"TA", 104.0f},
                                           TextEdgeCase{"W", 180.0f}),
                         [](const ::testing::TestParamInfo<TextEdgeCase>& i) {
                             return "Px" + std::to_string(int(i.param.size));
                         });

// Past the largest baked size glyphs are magnified: their edges must stay a smooth ramp, not
// stretched texels showing as flat bands of one grey.
TEST_F(GlUiFrame, MagnifiedGlyphEdgesRampSmoothly) {
    if (!FontAtlas::shared(FontStyle::Bold).loaded()) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    ui::Canvas& canvas = greyCanvas();
    ui::Text& label = ui::createText(canvas.object(), "label", {Vec2(0.5f), Vec2(0.0f), Vec2(float(W), float(H))},
                                     "I", 200.0f, ui::TextAlign::MiddleCenter, ui::Color(1.0f));
    label.style = FontStyle::Bold;
    frame();
    // Across the stem on the middle row: grey, the left edge, white, the right edge, grey.
    int partial = 0, repeats = 0;
    for (int x = 1; x < W; ++x) {
        const int a = at(x - 1, H / 2).r, b = at(x, H / 2).r;
        const bool edge = b > Grey + 4 && b < 251;
        partial += edge;
        repeats += edge && std::abs(a - b) <= 1;
    }
    EXPECT_GE(partial, 2) << "the stem has no antialiased edges";
    EXPECT_EQ(repeats, 0) << "magnified texels show as flat bands";
}

// Images made elsewhere often leave transparent texels black; filtering them, scaled down or
// up, must not darken what lies underneath.
TEST_F(GlUiFrame, ImagesWithBlackTransparentTexelsLeaveNoFringe) {
    auto disc = std::make_shared<ui::UiImage>();
    disc->width = disc->height = 32;
    disc->rgba.assign(32 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
            const float cover = std::clamp(12.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            uint8_t* p = &disc->rgba[size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(cover * 255.0f + 0.5f);
        }
    ui::Canvas& canvas = greyCanvas();
    // Top-left corners placed: a 19 px disc around (39, 69), a 170 px one around (215, 125).
    ui::createImage(canvas.object(), "small", {Vec2(0.0f), Vec2(30.0f, 60.0f), Vec2(19.0f)}).image = disc;
    ui::createImage(canvas.object(), "large", {Vec2(0.0f), Vec2(130.0f, 40.0f), Vec2(170.0f)}).image = disc;
    frame();
    EXPECT_TRUE(nothingDarkerThanGrey());
    EXPECT_TRUE(isColour(at(39, 69), {255, 255, 255}, 8));
    EXPECT_TRUE(isColour(at(215, 125), {255, 255, 255}, 8));
}

TEST_F(GlFrame, LowQualityShortensTheDrawDistance) {
    Object& camObj = scene_->createObject("cam");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clear = Camera::Clear::SolidColour;
    cam.backgroundColour = Vec4(0, 0, 0, 1);
    quadAt("far", shapes::quad(200.0f, 200.0f), Vec3(0, 0, 500), Vec4(1, 1, 1, 1));
    const int before = platform::Quality::level();
    platform::Quality::setLevel(5);
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
    platform::Quality::setLevel(0);
    frame();
    platform::Quality::setLevel(before);
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 0}));
}

// A camera leaves out the objects it hides with everything under them, and nothing else.
TEST_F(GlFrame, ACameraLeavesOutWhatItHides) {
    Camera& cam = orthoCamera();
    auto quad = shapes::quad(3.0f, 3.0f);
    MeshRenderer& left = quadAt("left", quad, Vec3(-3, 0, 0), Vec4(1, 0, 0, 1));
    Object& child = left.object().createChild("child");
    child.transform().localPosition = Vec3(6, 0, 0);
    Material m = Material::opaque(Vec4(0, 1, 0, 1));
    m.unlit = true;
    child.addComponent<MeshRenderer>(quad, m);
    cam.hiddenObjects = {&left.object()};
    frame();
    EXPECT_TRUE(isColour(at(88, 120), {0, 0, 0}));
    EXPECT_TRUE(isColour(at(232, 120), {0, 0, 0})) << "its children are left out too";
    EXPECT_EQ(module_->stats().drawCalls, 0);

    cam.hiddenObjects = {&child};
    frame();
    EXPECT_TRUE(isColour(at(88, 120), {255, 0, 0}));
    EXPECT_TRUE(isColour(at(232, 120), {0, 0, 0}));
    EXPECT_EQ(module_->stats().drawCalls, 1);
}

// Long flat pieces (a merged street of a map cell) are culled by their box: one lying wholly
// below the view is left out although its bounding sphere reaches into it.
TEST_F(GlFrame, ALongPlankBesideTheViewIsCulledAndOneAcrossItDrawn) {
    Object& camObj = scene_->createObject("cam");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clear = Camera::Clear::SolidColour;
    cam.backgroundColour = Vec4(0, 0, 0, 1);
    MeshRenderer& plank = quadAt("plank", shapes::box(Vec3(200.0f, 0.2f, 1.0f)), Vec3(0, -30, 20), Vec4(1, 1, 1, 1));
    frame();
    EXPECT_EQ(module_->stats().drawCalls, 0);
    plank.transform().localPosition = Vec3(0, 0, 20);
    frame();
    EXPECT_EQ(module_->stats().drawCalls, 1);
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
}

// Measured from the nearest point of the bounds: a long wall reaching past the camera is
// near however far away its middle lies.
TEST_F(GlFrame, StandInsAreDrawnFromTheirDistanceOn) {
    Object& camObj = scene_->createObject("cam");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clear = Camera::Clear::SolidColour;
    auto fine = shapes::sphere(1.0f, 32, 20), coarse = shapes::box(Vec3(2.0f));
    MeshRenderer& ball = quadAt("ball", fine, Vec3(0, 0, 10), Vec4(1, 1, 1, 1));
    ball.setLods({{coarse, 50.0f}});
    const int fineTriangles = int(fine->indices.size() / 3), coarseTriangles = int(coarse->indices.size() / 3);
    frame();
    EXPECT_EQ(module_->stats().triangles, fineTriangles);
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
    ball.transform().localPosition = Vec3(0, 0, 60);  // 59 m to its nearest point
    frame();
    EXPECT_EQ(module_->stats().triangles, coarseTriangles);
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
    ball.transform().localScale = Vec3(1, 1, 60);  // now it reaches back to 0 m
    frame();
    EXPECT_EQ(module_->stats().triangles, fineTriangles);
}

TEST_F(GlFrame, AnEmptyStandInAndATextsDrawDistanceLeaveThemOutFarOff) {
    Object& camObj = scene_->createObject("cam");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clear = Camera::Clear::SolidColour;
    cam.backgroundColour = Vec4(0, 0, 0, 1);
    MeshRenderer& ball = quadAt("ball", shapes::sphere(1.0f, 16, 10), Vec3(0, 0, 10), Vec4(1, 1, 1, 1));
    ball.setLods({{std::make_shared<Mesh>(), 30.0f}});
    Object& label = scene_->createObject("label");
    label.transform().localPosition = Vec3(0, 2.0f, 10);
    auto& text = label.addComponent<TextMesh3D>("AB");
    text.drawDistance = 30.0f;
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {255, 255, 255}));
    const int near = module_->stats().drawCalls;
    EXPECT_GE(near, 2);
    ball.transform().localPosition = Vec3(0, 0, 40);
    label.transform().localPosition = Vec3(0, 2.0f, 40);
    frame();
    EXPECT_TRUE(isColour(at(160, 120), {0, 0, 0})) << "the ball is left out beyond its empty stand-in's distance";
    EXPECT_EQ(module_->stats().drawCalls, near - 2) << "and so is the text";
}

TEST_F(GlFrame, SkyShowsTheSunDiscWhereTheSunLightComesFrom) {
    RenderSettings& env = RenderSettings::of(*scene_);
    env.sky.sunSize = 8.0f;
    env.sky.sunColour = Vec3(1, 1, 1);
    env.sky.zenith = env.sky.horizon = Vec3(0, 0, 0.5f);
    env.sky.clouds = 0.0f;  // they would drift over the plain part of the dome read below
    Object& sun = scene_->createObject("sun");
    sun.transform().setEulerAngles(Vec3(20, 0, 0));  // shines down-forward: the sun is behind, up
    sun.addComponent<Light>(Light::Type::Directional);
    Object& camObj = scene_->createObject("cam");
    camObj.transform().lookAt(-sun.transform().forward());  // look at the sun
    camObj.addComponent<Camera>().clear = Camera::Clear::Sky;
    frame();
    const Rgb centre = at(160, 120);
    EXPECT_GT(centre.r, 200);
    EXPECT_TRUE(isColour(at(5, 5), {0, 0, 128}, 10));  // plain dome away from the disc
    env.sky.rotation = 90.0f;  // the clock turns the dome; the disc stays with the light
    frame();
    EXPECT_GT(at(160, 120).r, 200);
    sun.transform().setEulerAngles(Vec3(20, 90, 0));  // the sun moves: so does the disc
    frame();
    EXPECT_LT(at(160, 120).r, 60);
}

// Counts what the renderer allocates while drawing frames of a busy scene once warmed up.
class CountingRender : public EngineModule {
public:
    explicit CountingRender(RenderModule& inner) : inner_(inner) {}
    void render(Scene& s) override {
        if (counting) render_test::startCountingAllocations();
        inner_.render(s);
        if (counting) allocations += render_test::stopCountingAllocations();
    }
    bool counting = false;
    long allocations = 0;

private:
    RenderModule& inner_;
};

TEST_F(GlFrame, SteadyFramesAllocateNothing) {
    engine_.removeModule(module_.get());
    CountingRender counter(*module_);
    engine_.addModule(&counter);

    Object& camObj = scene_->createObject("cam");
    camObj.transform().localPosition = Vec3(0, 3, -12);
    camObj.transform().lookAt(Vec3(0, 0, 0));
    camObj.addComponent<Camera>();
    Object& mirror = scene_->createObject("mirror");
    Camera& mc = mirror.addComponent<Camera>();
    mc.targetTexture = std::make_shared<RenderTexture>(128, 64);
    mc.invertCulling = true;
    Material mirrorGlass = Material::opaque(Vec4(1.0f));
    mirrorGlass.renderTexture = mc.targetTexture;
    Object& mirrorScreen = scene_->createObject("mirrorScreen");
    mirrorScreen.transform().localPosition = Vec3(0, 2, -4);
    mirrorScreen.addComponent<MeshRenderer>(shapes::quad(1.0f, 0.5f), mirrorGlass);
    scene_->createObject("sun").addComponent<Light>(Light::Type::Directional);
    for (int i = 0; i < 3; ++i) {
        Object& l = scene_->createObject("lamp");
        l.transform().localPosition = Vec3(float(i) * 3 - 3, 2, 0);
        l.addComponent<Light>(i == 0 ? Light::Type::Spot : Light::Type::Point);
    }
    auto box = shapes::box(Vec3(1.0f));
    for (int i = 0; i < 20; ++i) {
        Object& o = scene_->createObject("box");
        o.transform().localPosition = Vec3(float(i % 5) * 2 - 4, 0.5f, float(i / 5) * 2);
        o.addComponent<MeshRenderer>(box, Material::opaque(Vec4(0.2f * float(i % 5), 0.5f, 0.7f, i % 3 ? 1.0f : 0.5f)));
    }
    shapes::addBlobShadow(scene_->createObject("car"), 2, 4);
    scene_->createObject("sign").addComponent<TextMesh3D>("STEADY");
    ParticleEmitter& smoke = scene_->createObject("smoke").addComponent<ParticleEmitter>();
    smoke.rate = 60.0f;
    smoke.lifetime = 0.5f;
    smoke.playOnStart = true;
    ui::DrawList list;
    list.vertices = {{0, 0, 0, 0, 255, 0, 0, 128}, {50, 0, 1, 0, 255, 0, 0, 128}, {50, 50, 1, 1, 255, 0, 0, 128}};
    list.indices = {0, 1, 2};
    ui::DrawCommand cmd;
    cmd.indexCount = 3;
    list.commands.push_back(cmd);
    module_->setUiSource([&](Scene&, std::vector<const ui::DrawList*>& out) { out.push_back(&list); });

    for (int i = 0; i < 40; ++i) frame();  // warm-up: uploads, first-use growth
    counter.counting = true;
    for (int i = 0; i < 60; ++i) engine_.frame(1.0f / 60.0f);
    counter.counting = false;
    EXPECT_EQ(counter.allocations, 0);
    EXPECT_GT(module_->stats().drawCalls, 20);
    EXPECT_GT(smoke.aliveCount(), 10u);
    engine_.removeModule(&counter);
    engine_.addModule(module_.get());
}

TEST_F(GlFrame, StaticBatchesDrawTheSamePictureInFewerCalls) {
    Object& camObj = scene_->createObject("cam");
    camObj.transform().localPosition = Vec3(2, 6, -14);
    camObj.transform().lookAt(Vec3(0, 0, 4));
    camObj.addComponent<Camera>().farClip = 200.0f;
    Object& sun = scene_->createObject("sun");
    sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    sun.addComponent<Light>(Light::Type::Directional).colour = Vec3(0.9f);
    Object& root = scene_->createObject("scenery");
    // Turned, stretched, mirrored, without normals, in two colours and over several cells;
    // each a mesh of its own, as buildings are (shared meshes are drawn instanced instead).
    for (int i = 0; i < 24; ++i) {
        auto box = shapes::box(Vec3(1.0f, 2.0f, 1.5f));
        auto bare = shapes::box(Vec3(1.2f));
        bare->normals.clear();
        Object& o = scene_->createObject("prop", &root);
        o.transform().localPosition = Vec3(float(i % 6) * 2.5f - 6.0f, 0.0f, float(i / 6) * 3.0f);
        o.transform().setLocalEulerAngles({0.0f, float(i) * 23.0f, float(i % 3) * 10.0f});
        o.transform().localScale = Vec3(i % 4 == 1 ? -1.0f : 1.0f, 1.0f + 0.1f * float(i % 5), 1.0f);
        const Vec4 colour = i % 2 ? Vec4(0.8f, 0.3f, 0.2f, 1.0f) : Vec4(0.3f, 0.6f, 0.9f, 1.0f);
        o.addComponent<MeshRenderer>(i % 7 == 3 ? bare : box, Material::opaque(colour));
    }
    Object& ground = scene_->createObject("ground", &root);
    ground.addComponent<MeshRenderer>(shapes::plane(40, 40), Material::opaque(Vec4(0.4f, 0.45f, 0.4f, 1.0f)));
    frame();
    frame();
    const std::vector<uint8_t> before = pixels_;
    const int callsBefore = module_->stats().drawCalls;

    batchStatic(*scene_, {&root}, 20.0f);
    frame();
    const int callsAfter = module_->stats().drawCalls;
    EXPECT_LT(callsAfter * 2, callsBefore) << callsBefore << " calls before, " << callsAfter << " after";
    // Rounding may move an edge by a pixel; the picture itself stays.
    int differing = 0, lit = 0;
    for (size_t i = 0; i + 3 < before.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(before[i + k]) - int(pixels_[i + k])));
        if (d > 8) ++differing;
        if (before[i] + before[i + 1] + before[i + 2] > 60) ++lit;
    }
    EXPECT_GT(lit, W * H / 3) << "the scene fills the view";
    EXPECT_LT(differing, W * H / 500) << differing << " pixels differ";
}

// A clustered mesh draws only its runs in view, and a run's fine detail only within the
// mesh's detail distance; what it draws looks as the whole mesh does.
TEST_F(GlFrame, ClustersOutOfViewOrTooFarForDetailAreLeftOut) {
    // Without the sun's shadow pass, so the triangles counted are the camera's.
    const int level = platform::Quality::level();
    platform::Quality::setLevel(0);
    Object& camObj = scene_->createObject("cam");
    Camera& cam = camObj.addComponent<Camera>();
    cam.farClip = 500.0f;
    Object& sun = scene_->createObject("sun");
    sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    sun.addComponent<Light>(Light::Type::Directional).colour = Vec3(0.9f);
    // Two boxes far apart; the first has a thin "detail" slab after its own triangles.
    auto mesh = std::make_shared<Mesh>();
    mesh->append(*shapes::box(Vec3(2.0f)));
    const uint32_t boxIndices = uint32_t(mesh->indices.size());
    mesh->append(*shapes::box(Vec3(2.4f, 0.2f, 2.4f)), glm::translate(Mat4(1.0f), Vec3(0, 1.1f, 0)));
    const uint32_t firstCount = uint32_t(mesh->indices.size());
    mesh->append(*shapes::box(Vec3(2.0f)), glm::translate(Mat4(1.0f), Vec3(100, 0, 0)));
    Mesh plain = *mesh;
    mesh->clusters = {{0, firstCount, boxIndices, {Vec3(-1.2f, -1.0f, -1.2f), Vec3(1.2f, 1.2f, 1.2f)}},
                      {firstCount, uint32_t(mesh->indices.size()) - firstCount, uint32_t(mesh->indices.size()) - firstCount,
                       {Vec3(99, -1, -1), Vec3(101, 1, 1)}}};
    mesh->detailDistance = 30.0f;
    ASSERT_TRUE(mesh->validate());
    Object& o = scene_->createObject("scenery");
    MeshRenderer& r = o.addComponent<MeshRenderer>(mesh, Material::opaque(Vec4(0.8f, 0.5f, 0.3f, 1.0f)));
    const int boxTriangles = int(boxIndices / 3), slabTriangles = int((firstCount - boxIndices) / 3);

    struct Case {
        const char* name;
        float distance;
        int triangles;  // of the scenery
    };
    const Case cases[] = {{"near: the first box and its detail", 8.0f, boxTriangles + slabTriangles},
                          {"far: the first box without its detail", 60.0f, boxTriangles}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camObj.transform().localPosition = Vec3(0, 3, -c.distance);
        camObj.transform().lookAt(Vec3(0, 0, 0));
        frame();
        EXPECT_EQ(module_->stats().triangles, c.triangles) << "the second box is behind the camera's side";
        const std::vector<uint8_t> clustered = pixels_;
        // The same triangles drawn whole, the left-out ones removed, look the same.
        auto shown = std::make_shared<Mesh>(plain);
        shown->indices.resize(size_t(c.triangles) * 3);
        r.setMesh(shown);
        frame();
        int differing = 0;  // the sky's clouds drift a little between the frames
        for (size_t i = 0; i < clustered.size(); ++i) differing += std::abs(int(clustered[i]) - int(pixels_[i])) > 8;
        EXPECT_EQ(differing, 0);
        r.setMesh(mesh);
    }
    // A cluster past the indices is refused with a warning, not drawn out of range.
    auto bad = std::make_shared<Mesh>(plain);
    bad->clusters = {{0, uint32_t(bad->indices.size()) + 3, 0, {}}};
    EXPECT_FALSE(bad->validate());
    platform::Quality::setLevel(level);
}

// The shipped map's scenery as merged at load against the same scenery drawn piece by
// piece, in the town and on the mountain road, from behind a car and from its seat.
TEST_F(GlFrame, MergedMapSceneryLooksAsBefore) {
    const maps::MapWorld world = maps::buildMapWorld(*scene_, maptest::shippedMap());
    Object* batches = scene_->find("Static Batches");
    ASSERT_NE(batches, nullptr);
    std::vector<MeshRenderer*> pieces;  // what the batches stand in for
    for (const char* name : {"Roads", "Buildings"})
        for (MeshRenderer* r : world.root->findChild(name)->getComponentsInChildren<MeshRenderer>())
            if (!r->enabled()) pieces.push_back(r);
    ASSERT_GT(pieces.size(), 100u);
    Object& sun = scene_->createObject("sun");
    sun.transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<Light>(Light::Type::Directional).colour = Vec3(1.0f);
    Object& eye = scene_->createObject("eye");
    Camera& cam = eye.addComponent<Camera>();
    cam.farClip = 1500.0f;

    struct View {
        const char* name;
        const char* route;
        size_t node;
        bool inCar;
    };
    const View views[] = {{"town chase", "Route Avenue", 3, false},
                          {"town in-car", "Route Avenue", 3, true},
                          {"mountain chase", "Route Mountain Road", 20, false},
                          {"mountain in-car", "Route Mountain Road", 20, true}};
    auto draw = [&](bool merged) {
        batches->setActive(merged);
        for (MeshRenderer* r : pieces) r->setEnabled(!merged);
        frame();
        frame();
        return pixels_;
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        Object* route = world.nodes->findChild(v.route);
        ASSERT_TRUE(route && route->childCount() > v.node + 1);
        const Vec3 a = route->child(v.node)->transform().position();
        const Vec3 dir = glm::normalize(route->child(v.node + 1)->transform().position() - a);
        eye.transform().setPosition(v.inCar ? a + Vec3(0, 1.2f, 0) : a - dir * 6.0f + Vec3(0, 2.6f, 0));
        eye.transform().lookAt(a + dir * 20.0f + Vec3(0, 1.0f, 0));
        // The camera's own calls: a whole cell may reach into the sun's shadow box where
        // none of its pieces does, so the shadow pass is left out of the comparison.
        auto cameraCalls = [&] { return module_->stats().drawCalls - module_->stats().shadowDrawCalls; };
        const std::vector<uint8_t> merged = draw(true);
        const int mergedCalls = cameraCalls();
        const std::vector<uint8_t> pieced = draw(false);
        EXPECT_LT(mergedCalls, cameraCalls());
        int differing = 0;
        for (size_t i = 0; i + 3 < merged.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(merged[i + k]) - int(pieced[i + k])));
            if (d > 12) ++differing;
        }
        EXPECT_LT(differing, W * H / 200) << differing << " pixels differ";
        // After dark the lit windows (merged in a few large cells) and the lamp heads (one
        // instanced mesh) add only a few calls to the town's budget.
        Object* night = world.root->findChild(maps::NightLightsName);
        ASSERT_NE(night, nullptr);
        draw(true);
        const int dayCalls = module_->stats().drawCalls;
        night->setActive(true);
        draw(true);
        EXPECT_LE(module_->stats().drawCalls, dayCalls + 4) << "after dark";
        night->setActive(false);
    }
}

// The map's day-and-night cycle drives the sky: a blue noon, a sunset that glows warm on
// the sun's side of the horizon, a dark night with stars. Read from real frames with the
// camera looking straight up and along the horizon towards and away from the sun.
TEST_F(GlFrame, SkyFollowsTheClockAtTheZenithAndTheHorizon) {
    RenderSettings& env = RenderSettings::of(*scene_);
    env.sky.clouds = 0.0f;  // the dome's own colours; clouds have their own test below
    Object& sunObj = scene_->createObject("sun");
    Light& sun = sunObj.addComponent<Light>(Light::Type::Directional);
    auto& clock = scene_->createObject("clock").addComponent<camera::LightManager>();
    clock.Preset = std::make_shared<const camera::LightingPreset>(camera::LightingPreset::standardDay());
    clock.DirectionalLight = &sun;
    clock.TimeSpeed = 0.0f;
    clock.ResTime = true;  // starts at TimeSet, whatever an earlier test left in the store
    clock.TimeSet = 10;
    Object& eye = scene_->createObject("eye");
    Camera& cam = eye.addComponent<Camera>();
    cam.fieldOfView = 30.0f;

    struct Look {
        Rgb zenith, towardsSun, awayFromSun;
        int stars;  // bright specks in the upward view
    };
    auto lookAt = [&](float hour) {
        clock.TimeOfDay = hour;
        frame();  // the clock sets the sun for this hour
        Vec3 flat = -sunObj.transform().forward();
        flat.y = 0.0f;
        flat = glm::normalize(flat);
        Look l{};
        eye.transform().setRotation(math::lookRotation(Vec3(0, 1, 0), flat));
        frame();
        l.zenith = at(W / 2, H / 2);
        const int dome = l.zenith.r + l.zenith.g + l.zenith.b;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = at(x, y);
                l.stars += p.r + p.g + p.b > dome + 3 * 60;
            }
        // A little above the horizon (4 degrees up: 30 degrees span 240 rows).
        const int row = H / 2 - 32;
        eye.transform().setRotation(math::lookRotation(flat, Vec3(0, 1, 0)));
        frame();
        l.towardsSun = at(W / 2, row);
        eye.transform().setRotation(math::lookRotation(-flat, Vec3(0, 1, 0)));
        frame();
        l.awayFromSun = at(W / 2, row);
        return l;
    };
    auto warmth = [](Rgb c) { return c.r - c.b; };
    // Mid-morning rather than noon: at noon the camera looking up would look at the sun.
    const Look noon = lookAt(10.0f), sunset = lookAt(17.8f), night = lookAt(23.0f);

    EXPECT_GT(noon.zenith.b, 150);
    EXPECT_GT(noon.zenith.b, noon.zenith.r + 80) << "a deep blue overhead";
    EXPECT_LT(warmth(noon.towardsSun), 0) << "a pale blue horizon at noon";
    EXPECT_EQ(noon.stars, 0);

    EXPECT_GT(warmth(sunset.towardsSun), 60) << "orange where the sun goes down";
    EXPECT_GT(warmth(sunset.towardsSun), warmth(sunset.awayFromSun) + 25) << "warmest on the sun's side";
    EXPECT_LT(sunset.zenith.b + sunset.zenith.g, noon.zenith.b + noon.zenith.g) << "the zenith darkens";

    EXPECT_LT(std::max({night.zenith.r, night.zenith.g, night.zenith.b}), 25) << "a dark night sky";
    EXPECT_LT(night.towardsSun.r + night.towardsSun.g + night.towardsSun.b, 60);
    EXPECT_GT(night.stars, 5) << "stars come out at night";
}

// Clouds cover part of the day sky in lighter patches, drift, and go with the setting.
TEST_F(GlFrame, CloudsCoverPartOfTheSkyAndDrift) {
    RenderSettings& env = RenderSettings::of(*scene_);
    env.sky.zenith = Vec3(0.1f, 0.2f, 0.8f);
    env.sky.horizon = Vec3(0.1f, 0.2f, 0.8f);
    env.sky.sunSize = 0.0f;
    Object& sunObj = scene_->createObject("sun");
    sunObj.transform().setEulerAngles(Vec3(30, 0, 0));  // well out of the upward view
    sunObj.addComponent<Light>(Light::Type::Directional);
    Object& eye = scene_->createObject("eye");
    eye.transform().setRotation(math::lookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));
    eye.addComponent<Camera>();
    auto cloudy = [&] {  // share of pixels lighter than the blue dome (grey to white)
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += at(x, y).r > 100;
        return float(n) / float(W * H);
    };
    env.sky.clouds = 0.0f;
    frame();
    EXPECT_EQ(cloudy(), 0.0f);
    env.sky.clouds = 0.5f;
    env.sky.cloudDrift = Vec2(0.0f);
    frame();
    const float some = cloudy();
    EXPECT_GT(some, 0.1f);
    EXPECT_LT(some, 0.9f) << "broken cloud, not a grey lid";
    const std::vector<uint8_t> still = pixels_;
    frame();
    EXPECT_EQ(still, pixels_) << "without wind the clouds stand still";
    env.sky.cloudDrift = Vec2(5.3f, 0.0f);  // a whole texture a frame and more: the shapes move
    frame();
    EXPECT_NE(still, pixels_);
    env.sky.clouds = 1.0f;
    frame();
    EXPECT_GT(cloudy(), some + 0.2f) << "overcast covers more";
}

// Lighting is done in linear light and the result encoded to sRGB once: a white face lit
// square on shows white, one the sun strikes at 60 degrees gets half the light, which is
// sRGB 188, not 128; unlit colours come out exactly as authored.
TEST_F(GlFrame, LightIsAddedInLinearSpaceAndEncodedOnce) {
    orthoCamera();
    RenderSettings::of(*scene_).ambient = Vec3(0.0f);
    RenderSettings::of(*scene_).fogMode = RenderSettings::FogMode::Off;
    Object& sunObj = scene_->createObject("sun");
    Light& sun = sunObj.addComponent<Light>(Light::Type::Directional);
    sun.colour = Vec3(1.0f);
    auto quad = shapes::quad(3.0f, 3.0f);
    scene_->createObject("lit").addComponent<MeshRenderer>(quad, Material::opaque(Vec4(1, 1, 1, 1)));
    struct Case {
        float sunAngle;  // from straight on, degrees
        Rgb want;
    };
    for (const Case& c : {Case{0.0f, {255, 255, 255}}, Case{60.0f, {188, 188, 188}}, Case{75.5f, {137, 137, 137}}}) {
        SCOPED_TRACE(c.sunAngle);
        sunObj.transform().setEulerAngles(Vec3(0, c.sunAngle, 0));
        frame();
        EXPECT_TRUE(isColour(at(160, 120), c.want, 3));
    }
    quadAt("unlit", quad, Vec3(-3.5f, 0, -0.1f), Vec4(0.5f, 0.2f, 0.8f, 1));
    frame();
    EXPECT_TRUE(isColour(at(160 - 84, 120), {128, 51, 204}, 1));
}

// A capture saves the frame the window shows: the PNG's pixels against the window's back
// buffer read straight after, and both against the authored colours of a flat scene.
TEST_F(GlFrame, CaptureSavesTheColoursTheWindowShows) {
    Camera& cam = orthoCamera();
    cam.backgroundColour = Vec4(0.35f, 0.5f, 0.65f, 1);
    auto quad = shapes::quad(3.0f, 3.0f);
    quadAt("left", quad, Vec3(-3, 0, 0), Vec4(0.9f, 0.4f, 0.1f, 1));
    quadAt("right", quad, Vec3(3, 0, 0), Vec4(0.2f, 0.2f, 0.2f, 1));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarmac-capture-" + std::to_string(::getpid()) + ".png")).string();
    ScreenCapture::request(path);
    frame();
    std::vector<uint8_t> png;
    int w = 0, h = 0;
    ASSERT_TRUE(ScreenCapture::loadImage(path, w, h, png));
    std::filesystem::remove(path);
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    ASSERT_EQ(png.size(), pixels_.size());
    int worst = 0;
    for (size_t i = 0; i < png.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(png[i]) - int(pixels_[i])));
    EXPECT_LE(worst, 2) << "the saved picture differs from the window";
    auto pngAt = [&](int x, int y) {
        const uint8_t* p = &png[(size_t(y) * W + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(isColour(pngAt(88, 120), {230, 102, 26}, 2));
    EXPECT_TRUE(isColour(pngAt(232, 120), {51, 51, 51}, 2));
    EXPECT_TRUE(isColour(pngAt(160, 10), {89, 128, 166}, 2));
}

// A 6 m tall box on flat ground under a high sun from the -Z side (60 degrees up), a car's
// blob stand-in beside it, and a screen camera filming it all into a target.
class GlShadow : public GlFrame {
protected:
    void SetUp() override {
        GlFrame::SetUp();
        if (!window_) return;
        levelBefore_ = platform::Quality::level();
        RenderSettings::of(*scene_).fogMode = RenderSettings::FogMode::Off;
        Object& sunObj = scene_->createObject("sun");
        sunObj.transform().setEulerAngles(Vec3(60, 0, 0));
        sun_ = &sunObj.addComponent<Light>(Light::Type::Directional);
        Object& ground = scene_->createObject("ground");
        ground.addComponent<MeshRenderer>(shapes::plane(80.0f, 80.0f), Material::opaque(Vec4(0.8f, 0.8f, 0.8f, 1)));
        Object& box = scene_->createObject("box");
        box.transform().localPosition = Vec3(0, 3, 0);
        box.addComponent<MeshRenderer>(shapes::box(Vec3(2, 6, 2)), Material::opaque(Vec4(0.8f, 0.3f, 0.2f, 1)));
        Object& car = scene_->createObject("car");
        car.transform().localPosition = Vec3(6, 0, -6);
        shapes::addBlobShadow(car, 3.0f, 3.0f, 0.9f);
        // Seen from the side, high up: both sides of the box show.
        Object& camObj = scene_->createObject("cam");
        camObj.transform().localPosition = Vec3(22, 16, 0);
        camObj.transform().lookAt(Vec3(0, 0, 0));
        camera_ = &camObj.addComponent<Camera>();
        Camera& screen = targetCamera(Vec4(0, 0, 0, 1));
        screen.transform().localPosition = Vec3(0, 20, -20);
        screen.transform().lookAt(Vec3(0, 0, 0));
    }
    void TearDown() override {
        if (window_) platform::Quality::setLevel(levelBefore_);
        GlFrame::TearDown();
    }
    // Brightness of the ground at a world point.
    int groundAt(const Vec3& p) const {
        const Vec3 s = camera_->worldToScreenPoint(p, W, H);
        const Rgb c = at(int(s.x), int(s.y));
        return c.r + c.g + c.b;
    }
    int levelBefore_ = 3;
    Light* sun_ = nullptr;
    Camera* camera_ = nullptr;
};

TEST_F(GlShadow, TheSunsShadowFallsBehindCastersAtLevelsThatHaveShadows) {
    struct Case {
        int level;
        bool night;
        bool shadows;
    };
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, true},
                          {4, false, true},  {5, false, true},  {5, true, false}};
    int plainCalls = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.night ? " at night" : " by day"));
        platform::Quality::setLevel(c.level);
        // At night the sun is below the horizon, shining upwards.
        sun_->transform().setEulerAngles(Vec3(c.night ? -30.0f : 60.0f, 0, 0));
        frame();
        frame();
        const RenderModule::Stats st = module_->stats();
        const int open = groundAt({12, 0, 10}), far = groundAt({0, 0, 2.5f}), near = groundAt({0, 0, -2.5f});
        const int blob = groundAt({6, 0, -6});
        if (c.shadows) {
            EXPECT_LT(far, open * 3 / 5) << "the ground behind the box, away from the sun, is in its shadow";
            EXPECT_NEAR(near, open, 12) << "the sunny side is lit, without acne";
            EXPECT_NEAR(blob, open, 12) << "the blob gives way to the real shadow";
            // The ground and the box cast, in one call each; only the main camera's view,
            // never the screen camera's, and the blob is one call fewer.
            EXPECT_EQ(st.shadowDrawCalls, 2);
            EXPECT_EQ(st.drawCalls, plainCalls - 1 + 2);
        } else {
            EXPECT_NEAR(far, open, 12) << "no shadow";
            EXPECT_LT(blob, open * 3 / 5) << "the blob stands in for the shadow";
            EXPECT_EQ(st.shadowDrawCalls, 0);
            if (plainCalls < 0) plainCalls = st.drawCalls;
            EXPECT_EQ(st.drawCalls, plainCalls) << "no shadow pass: as many calls as without shadows";
        }
    }
}

// Casters in the shadow box but beside the view: one whose shadow the sun throws towards the
// view is drawn into the map, its mirror image on the side the shadows leave by is not.
TEST_F(GlShadow, CastersWhoseShadowCannotReachTheViewAreLeftOut) {
    platform::Quality::setLevel(3);
    Object& ball = scene_->createObject("ball");
    ball.addComponent<MeshRenderer>(shapes::sphere(1.0f), Material::opaque(Vec4(1, 1, 1, 1)));
    for (const float z : {-30.0f, 30.0f}) {
        SCOPED_TRACE("ball at z = " + std::to_string(z));
        ball.transform().localPosition = Vec3(0, 1, z);
        frame();
        const float x = camera_->worldToScreenPoint(ball.transform().position(), W, H).x;
        EXPECT_TRUE(x < -20.0f || x > float(W) + 20.0f) << "beside the view, at x = " << x;
        EXPECT_EQ(module_->stats().shadowDrawCalls, z < 0.0f ? 3 : 2);
    }
}
