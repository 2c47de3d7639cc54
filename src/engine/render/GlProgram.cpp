/*
 * Builds a GLSL program from two stage bodies. build() puts the header and defines before each
 * body, compiles both, links them and takes over the result only on success. Its calls need a
 * current GL context, as does the destructor once a program exists.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Returns 0 on failure, which GL never uses for a real shader, so build() can test the handle
// directly.
GLuint compile(const char* name, GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so the message is a valid empty string when the driver has no
        // log.
        std::vector<char> msg(size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, GLsizei(msg.size()), nullptr, msg.data());
        log::error("render", std::string("shader '") + name + (type == GL_VERTEX_SHADER ? "' vertex" : "' fragment") +
                                 " stage does not compile: " + msg.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string GlProgram::header() {
    if (!epoxy_is_desktop_gl()) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

bool GlProgram::build(const char* name, const char* vertexBody, const char* fragmentBody, const std::string& defines) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, header() + defines + vertexBody);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, header() + defines + fragmentBody);
    // Tested only after both stages have compiled, so errors in both are logged in one go.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[1024] = {0};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log::error("render", std::string("shader '") + name + "' does not link: " + msg);
        glDeleteProgram(p);
        return false;
    }
    // The old program goes only now, so a failed rebuild leaves the previous one usable.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

void GlProgram::use() const { glUseProgram(id_); }

// Gives -1 for a name that is not an active uniform; glUniform calls silently ignore that
// location.
int GlProgram::uniform(const char* n) const { return glGetUniformLocation(id_, n); }

}  // namespace engine
