// The leak checker must survive a run-time module's thread-local block that starts 16 bytes into a
// page in a thread still alive at exit. The sanitizer runtime takes such a block for one with an old
// glibc header, reads a made-up range from the bytes before it and crashes while scanning it; the
// options built into every sanitizer program turn that guess off. The GL driver's blocks land there
// by chance (the heap layout shifts with its shader cache); here threads are started until one does.
//
// Exit 0: a block landed at the offset and the program ends normally (the leak check then runs).
// Exit 77: none landed, nothing was checked (ctest counts it as skipped).

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Touch = void* (*)();

std::atomic<bool> gLanded{false};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* module = ::dlopen(argv[1], RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], ::dlerror());
        return 2;
    }
    const auto touch = reinterpret_cast<Touch>(::dlsym(module, "TouchBlock"));
    if (touch == nullptr) return 2;
    // Odd-sized allocations between the threads shift where the next block lands.
    std::vector<std::vector<char>> shifts;
    for (int i = 0; i < 400; ++i) {
        std::thread([touch] {
            const auto address = reinterpret_cast<std::uintptr_t>(touch());
            if (address % 4096 == 16) gLanded = true;
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // alive until the process ends
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shifts.emplace_back(48 + (i % 7) * 16);
        if (gLanded) break;
    }
    std::fprintf(stderr, gLanded ? "a block landed 16 bytes into a page; the leak check runs at exit\n"
                                 : "no block landed 16 bytes into a page; nothing checked\n");
    std::fflush(stderr);
    // Leave without unwinding: the waiting threads keep their blocks while the leak check scans.
    std::exit(gLanded ? 0 : 77);
}
