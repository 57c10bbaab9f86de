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

// The sanitizer runtime of GCC 12 (and LLVM up to 16) guesses that a dynamic thread-local block
// starting 16 bytes into a page carries the header of glibc 2.18 and older, and takes the two words
// before it as the block's start and size. Since glibc 2.25 there is no such header: a block that
// the GL driver's libraries allocate lands there by chance (how the heap is laid out depends on
// whether the driver's shader cache is warm), the leak checker then scans a made-up range at exit
// and crashes. Not intercepting __tls_get_addr turns the guess off; the project keeps its
// thread-locals in the program's static TLS, which the checker still scans, and what only the
// driver's dynamic TLS holds is suppressed above by library anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
