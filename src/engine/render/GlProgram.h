#pragma once
// A linked GLSL program (render-module internal). Sources are written once, in the subset
// GLSL 330 core shares with GLSL ES 300, and get their version header prepended here, so a
// phone build only swaps the header.
#include <cstdint>
#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; logs the driver's message and returns false on failure. `defines`
    // (#define lines) go straight after the version header of both stages.
    bool build(const char* name, const char* vertexBody, const char* fragmentBody, const std::string& defines = {});
    void use() const;
    int uniform(const char* name) const;
    uint32_t id() const { return id_; }

    // "#version 330 core" on desktop GL, "#version 300 es" plus precisions on an ES context.
    static std::string header();

private:
    uint32_t id_ = 0;
};

}  // namespace engine
