// Latency of one committed SetInt against the floor of writing a small file safely.
//
// The floor is what any durable save of one value costs without a database: write a small
// temporary file, fsync it, rename it over the old one. Store writes and floor writes alternate,
// so both see the same disk and cache conditions. Goal: p99(store) <= p99(floor).
//
// Usage: bench_store [folder] [writes]   (default: a fresh folder under the temp folder, 2000)

#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
    double median;
    double p99;
    double max;
};

Figures Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const size_t index = std::min(samples.size() - 1, static_cast<size_t>(q * static_cast<double>(samples.size())));
        return samples[index];
    };
    return {at(0.5), at(0.99), samples.back()};
}

void WriteFileSafely(const fs::path& temp, const fs::path& target, int value) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror("open");
        std::exit(1);
    }
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "Level=%d\n", value);
    if (::write(fd, buffer, static_cast<size_t>(length)) != length || ::fsync(fd) != 0) {
        std::perror("write/fsync");
        std::exit(1);
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        std::perror("rename");
        std::exit(1);
    }
}

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    engine::LogToStderr(false);
    fs::path root;
    bool removeRoot = false;
    if (argc > 1 && argv[1][0] != '\0') {
        root = argv[1];
        fs::create_directories(root);
    } else {
        std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        root = pattern;
        removeRoot = true;
    }
    const int writes = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;
    const int warmup = 100;

    const fs::path storeDir = root / "store";
    const fs::path floorDir = root / "floor";
    fs::remove_all(storeDir);
    fs::create_directories(floorDir);
    const fs::path floorTemp = floorDir / "value.tmp";
    const fs::path floorFile = floorDir / "value";

    auto store = engine::SqliteStore::Open(storeDir);
    // A realistic save holds a few dozen keys; the benchmark writes one of them.
    for (int i = 0; i < 50; ++i) {
        store->SetInt("Key" + std::to_string(i), i);
    }

    std::vector<double> storeMicros;
    std::vector<double> floorMicros;
    storeMicros.reserve(writes);
    floorMicros.reserve(writes);
    for (int i = 0; i < warmup + writes; ++i) {
        auto start = Clock::now();
        store->SetInt("Level", i);
        const double storeTime = MicrosSince(start);
        start = Clock::now();
        WriteFileSafely(floorTemp, floorFile, i);
        const double floorTime = MicrosSince(start);
        if (i >= warmup) {
            storeMicros.push_back(storeTime);
            floorMicros.push_back(floorTime);
        }
    }
    if (store->GetInt("Level") != warmup + writes - 1) {
        std::fprintf(stderr, "store lost a write\n");
        return 1;
    }
    // Game code reads the store on every access to player data, so reads are worth a figure too.
    std::vector<double> readMicros;
    readMicros.reserve(writes);
    long long checksum = 0;
    for (int i = 0; i < writes; ++i) {
        const auto start = Clock::now();
        checksum += store->GetInt(i % 2 == 0 ? "Level" : "Key7");
        readMicros.push_back(MicrosSince(start));
    }
    store.reset();

    const Figures s = Summarise(storeMicros);
    const Figures f = Summarise(floorMicros);
    std::printf("bench_store: %d committed writes each, after %d warm-up writes, in %s\n", writes, warmup,
                root.c_str());
    std::printf("store SetInt (SQLite WAL, synchronous=FULL): median %8.1f us   p99 %8.1f us   max %8.1f us\n",
                s.median, s.p99, s.max);
    std::printf("floor write+fsync+rename of a small file:    median %8.1f us   p99 %8.1f us   max %8.1f us\n",
                f.median, f.p99, f.max);
    const Figures r = Summarise(readMicros);
    std::printf("store GetInt (for reference, no goal):       median %8.1f us   p99 %8.1f us   max %8.1f us   (checksum %lld)\n",
                r.median, r.p99, r.max, checksum);
    std::printf("ratio median(store)/median(floor): %.2f\n", s.median / f.median);
    std::printf("ratio p99(store)/p99(floor): %.2f   (goal <= 1.00: %s)\n", s.p99 / f.p99,
                s.p99 <= f.p99 ? "met" : "NOT met");

    if (removeRoot) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return 0;
}
