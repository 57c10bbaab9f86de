#pragma once
// The size of the render surface in pixels. The app host (or the test world) sets it.

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace engine
