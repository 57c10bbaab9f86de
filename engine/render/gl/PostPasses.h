#pragma once
// The renderer's post-effect passes, internal to the GL backend: the one program every effect runs
// (a full-screen triangle reading the source image and the effect's colour table), and the pool of
// scratch images a camera with effects draws into and the passes ping-pong through.

#include <epoxy/gl.h>

#include <memory>
#include <vector>

namespace engine {
class ColorLut;
class RenderTarget;
}  // namespace engine

namespace engine::gl {

struct PostProgram {
    GLuint program = 0;
    GLint source = -1, lut = -1, lutSize = -1, posterize = -1, vignette = -1, grain = -1, seed = -1, size = -1;
    GLuint emptyVertexArray = 0;

    void Build();
    void Delete() const;

    // The program with its inputs on their units; then one pass per Draw into the bound
    // framebuffer; End unbinds them again.
    void Begin() const;
    void Draw(RenderTarget& sourceImage, ColorLut& table) const;
    void End() const;
};

// Scratch images by size, each lent out at most once between two releases.
class ScratchImages {
public:
    RenderTarget& Acquire(int width, int height, int frame);
    // Every image is free again; those nobody used for a while (a camera changed size) are let go.
    void Release(int frame);

private:
    struct Scratch {
        std::shared_ptr<RenderTarget> target;
        int lastUsedFrame = 0;
        bool busy = false;
    };
    std::vector<Scratch> _scratch;
};

}  // namespace engine::gl
