#pragma once
// The floor the frame benchmarks compare against: a bare frame that clears colour, depth and
// stencil of the whole screen (as a camera does) and presents with the same pacing as a real frame.

#include <epoxy/gl.h>

#include "engine/render/gl/GlContext.h"

namespace bench {

inline void BareFrame(engine::GlContext& context, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    context.Swap();
}

}  // namespace bench
