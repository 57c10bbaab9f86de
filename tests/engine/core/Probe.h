#pragma once
// A component that appends every lifecycle call it receives to a shared journal, so a test can
// compare the whole sequence with the expected one.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine::test {

struct Journal {
    std::vector<std::string> entries;
    void Add(const std::string& entry) { entries.push_back(entry); }
    void Clear() { entries.clear(); }
};

class Probe : public Component {
public:
    Probe() = default;
    Probe(Journal* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}

    Journal* journal = nullptr;
    std::string tag;
    bool throwInUpdate = false;

protected:
    void Record(const char* call) {
        if (journal) journal->Add(tag + "." + call);
    }
    void OnCreate() override { Record("Create"); }
    void OnEnable() override { Record("Enable"); }
    void OnStart() override { Record("Start"); }
    void OnUpdate() override {
        Record("Update");
        if (throwInUpdate) throw std::runtime_error("probe failure");
    }
    void OnLateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("Disable"); }
    void OnDestroy() override { Record("Destroy"); }
};

using Entries = std::vector<std::string>;

}  // namespace engine::test
