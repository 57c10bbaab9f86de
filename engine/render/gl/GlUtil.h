#pragma once
// Small GL helpers shared by the renderer's GL code. Internal to engine/render/gl.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace engine::gl {

// True when a GL context exists and `generation` is the one alive now.
bool IsCurrentGeneration(std::uint64_t generation);
// Throws std::runtime_error when no GL context exists; `what` names the operation.
void RequireContext(const char* what);

// Compiles and links a program; throws std::runtime_error with the info log and `name`.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

bool HasS3tc();

}  // namespace engine::gl
