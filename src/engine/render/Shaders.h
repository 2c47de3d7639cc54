#pragma once
// The renderer's GLSL bodies (render-module internal); GlProgram adds the version header.
namespace engine::shaders {

extern const char* const SurfaceVertex;
extern const char* const SurfaceFragment;
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const UiVertex;
extern const char* const UiFragment;

}  // namespace engine::shaders
