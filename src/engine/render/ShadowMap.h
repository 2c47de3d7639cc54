#pragma once
// The GL side of the sun's shadow map (render-module internal): a depth texture that
// compares on lookup (hardware PCF) and the framebuffer the shadow pass draws into. Made on
// first use and remade when the quality level asks for another size.
#include <cstdint>

namespace engine {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap() = default;  // release() runs while the context is current
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map `size` texels a side for drawing (making it first if needed), with its
    // viewport set; false when the driver cannot make it (the frame goes without shadows).
    bool bindForDrawing(int size);
    uint32_t texture() const { return texture_; }
    int size() const { return size_; }
    void release();

private:
    uint32_t fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool failed_ = false;  // this size was refused once: not tried again each frame
};

}  // namespace engine
