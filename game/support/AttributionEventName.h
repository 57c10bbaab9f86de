#pragma once
// The attribution event names. The game sends only "install".

struct AttributionEventName {
    static constexpr const char* install = "install";
};
