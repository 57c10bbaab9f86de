// Leak-checker suppressions for sanitizer builds, compiled into every test program and the game.
// The GL driver, SDL and the libraries they pull in keep allocations of their own until the process
// ends; they are suppressed by library name. The project's own code is never suppressed.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:libSDL2\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libfontconfig\n";
}
