// A module loaded at run time with a thread-local block of its own, like the GL driver's libraries:
// each thread that touches it gets a block that glibc allocates with malloc.

thread_local char gBlock[40];

extern "C" void* TouchBlock() {
    gBlock[0] = 1;
    return gBlock;
}
