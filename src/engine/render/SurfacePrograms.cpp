/*
 * Gives each set of surface features its own shader program, built on the first draw that asks for
 * it and kept in an array indexed by the features' key. A draw passes through three steps in
 * use(): find or build the variant, bind it if another is bound, and upload the environment if the
 * variant holds an older one. Changes made through environment() reach the programs only after
 * environmentChanged() moves the stamp on, and forget() must follow any binding done elsewhere, or
 * use() skips a bind it needs.
 */
#include "engine/render/SurfacePrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/Shaders.h"

namespace engine {

struct SurfacePrograms::Variant {
    GlProgram program;
    Uniforms loc{};
    uint64_t stamp = 0;  // the environment its uniforms hold
    bool failed = false;
};

// Packs the features into bits: texture 1, unlit 2, gloss 4, fog from 8, shadow filter from 32.
// Texture, gloss, fog 2 and filter 3 give 1 + 4 + 16 + 96 = 117, the largest key, so the clamps
// keep it inside the 128 slots. Unlit drops the rest, so all unlit draws share keys 2 and 3.
int SurfaceFeatures::key() const {
    if (unlit) return (texture ? 1 : 0) | 2;
    return (texture ? 1 : 0) | (gloss ? 4 : 0) | (std::clamp(fog, 0, 2) << 3) | (std::clamp(shadowFilter, 0, 3) << 5);
}

// Defined here, where Variant is complete, because the array's unique_ptrs must be able to delete
// it.
SurfacePrograms::SurfacePrograms() = default;
SurfacePrograms::~SurfacePrograms() = default;

bool SurfacePrograms::init() { return use(SurfaceFeatures{}) != nullptr; }

int SurfacePrograms::built() const {
    return int(std::count_if(variants_.begin(), variants_.end(), [](const auto& v) { return v && !v->failed; }));
}

const SurfacePrograms::Uniforms* SurfacePrograms::use(const SurfaceFeatures& f) {
    const int key = f.key();
    std::unique_ptr<Variant>& slot = variants_[size_t(key)];
    if (!slot) {
        slot = std::make_unique<Variant>();
        std::string defines;
        if (key & 1) defines += "#define TEXTURE\n";
        if (key & 2) defines += "#define UNLIT\n";
        if (key & 4) defines += "#define GLOSS\n";
        defines += "#define FOG " + std::to_string((key >> 3) & 3) + "\n";
        defines += "#define SHADOW_FILTER " + std::to_string((key >> 5) & 3) + "\n";
        const std::string name = "surface " + std::to_string(key);
        if (!slot->program.build(name.c_str(), shaders::SurfaceVertex, shaders::SurfaceFragment, defines)) {
            // The slot stays filled, so later draws get nullptr without another build.
            slot->failed = true;  // the build logged why
        } else {
            const GlProgram& p = slot->program;
            slot->loc = {p.uniform("uViewProj"),      p.uniform("uColour"),        p.uniform("uEmission"),
                         p.uniform("uGloss"),         p.uniform("uFlipV"),         p.uniform("uAmbient"),
                         p.uniform("uSunDirection"),  p.uniform("uSunColour"),     p.uniform("uLightCount"),
                         p.uniform("uLightPosition"), p.uniform("uLightDirection"), p.uniform("uLightColour"),
                         p.uniform("uCameraPosition"), p.uniform("uFog"),          p.uniform("uFogColour"),
                         p.uniform("uShadowMatrix"),  p.uniform("uShadow"),        p.uniform("uShadowBias")};
            // glUniform1i writes to the bound program, so the bind comes first. A program keeps
            // its uniform values, so the texture units are set just this once.
            p.use();
            current_ = key;
            // Texture units: 0 the material's, 1 the sun's shadow map.
            glUniform1i(p.uniform("uTexture"), 0);
            glUniform1i(p.uniform("uShadowMap"), 1);
        }
    }
    Variant& v = *slot;
    if (v.failed) return nullptr;
    if (current_ != key) {
        v.program.use();
        current_ = key;
    }
    // A new variant has stamp 0 while stamp_ starts at 1, so its first use uploads too.
    if (v.stamp != stamp_) {
        v.stamp = stamp_;
        const Uniforms& u = v.loc;
        const SurfaceEnvironment& e = env_;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(e.viewProj));
        glUniform3fv(u.ambient, 1, glm::value_ptr(e.ambient));
        glUniform3fv(u.sunDirection, 1, glm::value_ptr(e.sunDirection));
        glUniform3fv(u.sunColour, 1, glm::value_ptr(e.sunColour));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(e.cameraPosition));
        glUniform4fv(u.fog, 1, glm::value_ptr(e.fog));
        glUniform3fv(u.fogColour, 1, glm::value_ptr(e.fogColour));
        // Unused in a variant without shadows: the driver ignores location -1.
        glUniform4fv(u.shadow, 1, glm::value_ptr(e.shadow));
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(e.shadowMatrix));
        glUniform2fv(u.shadowBias, 1, glm::value_ptr(e.shadowBias));
        const int count = std::clamp(e.lightCount, 0, SurfaceEnvironment::MaxLights);
        glUniform1i(u.lightCount, count);
        if (count > 0) {
            glUniform4fv(u.lightPosition, count, glm::value_ptr(e.lightPosition[0]));
            glUniform4fv(u.lightDirection, count, glm::value_ptr(e.lightDirection[0]));
            glUniform4fv(u.lightColour, count, glm::value_ptr(e.lightColour[0]));
        }
    }
    return &v.loc;
}

}  // namespace engine
