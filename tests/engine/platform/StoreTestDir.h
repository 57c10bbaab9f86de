#pragma once
// A fresh folder under the system temp folder, removed with everything in it at the end.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine::test {

class StoreTestDir {
public:
    StoreTestDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "covertake-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("Cannot create a temporary folder from " + pattern);
        }
        _path = pattern;
    }
    ~StoreTestDir() {
        // A test may have made folders read-only; give them back write permission first.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) {
                ::chmod(it->path().c_str(), 0700);
            }
        }
        ::chmod(_path.c_str(), 0700);
        std::filesystem::remove_all(_path, ec);
    }
    StoreTestDir(const StoreTestDir&) = delete;
    StoreTestDir& operator=(const StoreTestDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace engine::test
