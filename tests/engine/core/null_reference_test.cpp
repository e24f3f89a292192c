// Scripts call their wired references plainly. An unwired one, used, ends only
// the callback, routine or bound call that used it: logged with the component
// and its object, and the frame goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/binding.hpp"
#include "engine/data/registry.hpp"

using eng::GameObject;
using eng::Routine;

namespace {

// One frame is about 0.0167 s, so three frames cover 0.05 s, enough for the 0.02 s delayed call,
// which falls due on the second frame.
constexpr double dt = 1.0 / 60;

struct Fuel : eng::Component {
    int litres = 3;
};

// A pump whose tank is left unwired in these cases. The reached list shows how far a call got:
// "before" without "after" means that it ended at the use of the reference.
struct Pump : eng::Component {
    eng::Ref<Fuel> tank;
    bool use_in_update = false;
    int updates = 0;
    std::vector<std::string> reached;

    void update() override {
        ++updates;
        // The flag is cleared before Drain runs, so it stays cleared even when Drain throws.
        // Otherwise each later update would throw again and the log would hold more than one line.
        if (std::exchange(use_in_update, false)) Drain();
    }
    void Drain() {
        reached.push_back("before");
        tank->litres -= 1;
        reached.push_back("after");
    }
    Routine drain_steps() {
        // The wait moves the failing use into a later frame, so the exception arises when the
        // routine is resumed and not inside the start_routine call.
        co_await eng::next_frame();
        Drain();
    }
    Routine drain_through_child_steps() {
        co_await drain_steps();
        // Not reached when the child throws: the exception ends the awaiting routine as well, so
        // reached still holds just "before".
        reached.push_back("parent after");
    }
};

ENG_REGISTER(Fuel) { REG_FIELD(litres); }
ENG_REGISTER(Pump) {
    REG_FIELD(tank);
    // Registration makes Drain callable by its name as a string, which the delayed, by-name and
    // binding cases depend on.
    REG_METHOD(Drain);
}

struct PathCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the list and
    // hold only letters, digits and underscores.
    const char* name;
    std::function<void(Pump&)> use;
    const char* logged;  // what names the path in the log line
};

class EmptyRefUsed : public ::testing::TestWithParam<PathCase> {};

TEST_P(EmptyRefUsed, EndsOnlyThatCallLoggedWithTypeAndPathAndTheFrameGoesOn) {
    eng::Runtime rt;
    auto* pump = GameObject::create("Station")->add_component<Pump>();
    auto* other = GameObject::create("Other")->add_component<Pump>();
    // The by-name and binding cases fail inside this very call, before any frame has run, and the
    // exception must not escape from it. The others only set something up that fails during the
    // frames below.
    GetParam().use(*pump);
    rt.frames(3, dt);
    EXPECT_EQ(pump->reached, std::vector<std::string>{"before"}) << "the call stopped at the empty reference";
    EXPECT_EQ(other->updates, 3) << "the frame went on";
    const std::vector<std::string>& lines = eng::Log::lines();
    auto line = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("empty Ref<Fuel> dereferenced") != l.npos; });
    ASSERT_NE(line, lines.end());
    EXPECT_NE(line->find("Pump"), std::string::npos) << *line;
    EXPECT_NE(line->find("'/Station'"), std::string::npos) << *line;
    EXPECT_NE(line->find(GetParam().logged), std::string::npos) << *line;
    // Exactly one line may report the failure, so a path that passes through several layers, such
    // as an awaited routine, must not log it at each one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("dereferenced") != l.npos; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EmptyRefUsed,
    ::testing::Values(
        PathCase{"callback", [](Pump& p) { p.use_in_update = true; }, "update of"},
        PathCase{"routine", [](Pump& p) { p.start_routine(p.drain_steps()); }, "routine"},
        PathCase{"awaited_routine", [](Pump& p) { p.start_routine(p.drain_through_child_steps()); }, "routine"},
        PathCase{"delayed_call", [](Pump& p) { p.invoke("Drain", 0.02f); }, "Pump.Drain"},
        PathCase{"method_by_name", [](Pump& p) { eng::call_method(p.game_object(), "Drain", {}); }, "Pump.Drain"},
        PathCase{"ui_binding",
                 [](Pump& p) {
                     eng::EventBindings click;
                     click.add(&p.game_object(), "Drain");
                     click.invoke();
                 },
                 "Pump.Drain"}),
    [](const auto& info) { return std::string(info.param.name); });

// A system that hands an event to game code at the end of the frame, as the
// advertising client hands over a finished rewarded video.
struct RewardRelay : eng::Service, eng::System {
    Pump* pump = nullptr;
    int frames = 0;
    void frame_end() override {
        ++frames;
        // The pointer is emptied before the call, so a throwing Drain is not tried again on the
        // next frame.
        if (Pump* p = std::exchange(pump, nullptr)) p->Drain();
    }
};

TEST(EmptyRef, UsedInAnEventASystemRaisesItIsLoggedThereAndTheRunGoesOn) {
    eng::Runtime rt;
    auto* pump = GameObject::create("Station")->add_component<Pump>();
    // Asking for the service is all that is needed to have its frame_end called; no separate step
    // registers it as a system.
    auto& relay = rt.service<RewardRelay>();
    relay.pump = pump;
    rt.frames(3, dt);
    // The failure happens in the first frame, so a count of three shows that the system is still
    // called after it has thrown.
    EXPECT_EQ(relay.frames, 3);
    EXPECT_EQ(pump->updates, 3);
    EXPECT_TRUE(eng::Log::contains("frame_end of "));
    EXPECT_TRUE(eng::Log::contains("RewardRelay threw: empty Ref<Fuel> dereferenced"));
}

TEST(EmptyRef, ReadingItNeverThrowsUsingItNamesTheType) {
    eng::Runtime rt;
    eng::Ref<Fuel> empty;
    // Reading the pointer or testing the reference is how a script can check for an unwired field;
    // only -> and * throw.
    EXPECT_NO_THROW(EXPECT_EQ(empty.get(), nullptr));
    EXPECT_FALSE(empty);
    try {
        (void)empty->litres;
        FAIL() << "no exception";
    } catch (const eng::NullReference& e) {
        EXPECT_EQ(e.target(), typeid(Fuel));
        EXPECT_STREQ(e.what(), "empty Ref<Fuel> dereferenced");
    }
    auto* fuel = GameObject::create("Tank")->add_component<Fuel>();
    eng::Ref<Fuel> wired = fuel;
    EXPECT_EQ((*wired).litres, 3);
    // Destruction waits for the end of the next frame. After that the raw pointer fuel dangles and
    // must not be used, while the Ref reads as empty.
    eng::destroy(&fuel->game_object());
    rt.frame(dt);
    EXPECT_THROW((void)*wired, eng::NullReference) << "a destroyed target reads as empty";
}

}  // namespace
