/*
 * Creates a depth texture and its framebuffer on demand, then binds them for the shadow pass.
 * size_ and failed_ remember the last size tried and its outcome, so repeated calls with one size
 * skip the setup. Every call that touches GL objects needs the context current.
 */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool ShadowMap::bindForDrawing(int size) {
    if (size != size_) {
        // Must come before size_ is set, because release() resets it to 0.
        release();
        size_ = size;
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Linear filtering of a comparing lookup blends the four nearest tests: soft edges
        // for the price of one fetch.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup passes, meaning lit, when the reference depth is no farther than the stored
        // one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are both turned off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        failed_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        if (failed_)
            log::error("render", "shadow map of " + std::to_string(size) + " texels is incomplete; no shadows");
    }
    if (failed_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    return true;
}

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    // Forgetting the size makes the next bindForDrawing() with a positive size rebuild everything.
    size_ = 0;
    failed_ = false;
}

}  // namespace engine
