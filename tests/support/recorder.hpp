#pragma once
// A component that writes every callback it gets into one shared list, so a test
// can compare the whole sequence.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace test {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

class Recorder : public eng::Component {
public:
    std::string id = "r";
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        if (record_updates) note("update");
    }
    void late_update() override {
        if (record_updates) note("late");
    }
    void on_destroy() override { note("destroy"); }
    bool record_updates = true;

private:
    void note(const char* what) { calls().push_back(id + ":" + what); }
};

inline Recorder* add_recorder(eng::GameObject* o, std::string id, bool updates = true) {
    // Named before it is attached: an active object awakes it at once.
    auto r = std::make_unique<Recorder>();
    r->id = std::move(id);
    r->record_updates = updates;
    return static_cast<Recorder*>(o->attach(std::move(r)));
}

}  // namespace test
