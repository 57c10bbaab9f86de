/*
 * Ties GL names to the context they were made in, and turns shader source into linked programs.
 * Owners store the generation they were built under and compare it before deleting names, which
 * mean nothing in a later context. A failed compile or link frees its GL objects and throws with
 * the driver's log.
 */
#include "engine/render/gl/GlUtil.h"

#include <stdexcept>
#include <vector>

#include "engine/render/gl/GlContext.h"

namespace engine::gl {

bool IsCurrentGeneration(std::uint64_t generation) {
    // Generation 0 stands for "never built", so it fails whatever context exists.
    return generation != 0 && GlContext::Current() && GlContext::CurrentGeneration() == generation;
}

void RequireContext(const char* what) {
    if (!GlContext::Current()) throw std::runtime_error(std::string(what) + " needs a GL context, and none exists");
}

namespace {
GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra byte keeps the text terminated even when the driver reports a log length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("Shader \"") + name + "\" (" +
                                 (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log.data());
    }
    return shader;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // Compile has freed only its own failed fragment shader; the vertex shader is still held
        // here.
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion; GL frees them with the program, including
    // after a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("Shader \"") + name + "\" does not link: " + log.data());
    }
    return program;
}

bool HasS3tc() {
    static std::uint64_t checkedGeneration = 0;
    static bool has = false;
    // Asked once per context generation, as another context may offer other extensions.
    if (checkedGeneration != GlContext::CurrentGeneration()) {
        checkedGeneration = GlContext::CurrentGeneration();
        has = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    }
    return has;
}

}  // namespace engine::gl
