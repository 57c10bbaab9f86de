#include "engine/platform/Screen.h"

namespace engine {
namespace {
int gWidth = 1080;
int gHeight = 1920;
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    gWidth = width;
    gHeight = height;
}

}  // namespace engine
