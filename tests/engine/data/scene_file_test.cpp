/*
 * Drives the JSON scene loader end to end: a test writes scene and prefab files into a temporary
 * content folder, loads them through a Runtime and inspects the objects, components, references
 * and event bindings that come out. Gauge, a component with fields of many kinds and a few
 * callable methods, serves good files, overrides and faulty ones alike. A parameterised suite
 * loads a good scene first, then a broken one, and expects an error naming the place while the
 * good scene keeps running. The last tests use the registry directly, for static variables, method
 * calls and field writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/binding.hpp"
#include "engine/data/content_files.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "tests/support/recorder.hpp"

using eng::GameObject;
using eng::Json;

// A field type whose codec trusts its input, as a hasty one might: the JSON
// library throws on anything but a string.
struct Caption {
    std::string text;
};

namespace eng {
// The specialisation must be seen before anything instantiates Codec<Caption>, so it stands ahead
// of Gauge and its registration.
template <>
struct Codec<Caption> {
    static std::string type_name() { return "caption"; }
    // Returns true for a string and leaves the error text alone. For a number such as 5, get
    // throws out of this function, so the caller has to turn the exception into a message with a
    // location; the json_library_exception case checks that.
    static bool read(const Json& j, Caption& v, ReadContext&, std::string&) {
        v.text = j.get<std::string>();
        return true;
    }
    static Json write(const Caption& v) { return v.text; }
};
}  // namespace eng

namespace {

// The initialisers double as expected defaults: a scene that does not mention level must leave it
// at 3. The got_ members are not registered as fields; they record what the callable methods
// received.
struct Gauge : eng::Component {
    int level = 3;
    float speed = 1.5f;
    bool on = false;
    std::string label = "none";
    eng::Vec3 offset{};
    eng::Color tint{};
    std::vector<int> steps;
    eng::Ref<GameObject> target;
    std::vector<eng::Ref<GameObject>> points;
    eng::Ref<test::Recorder> recorder;
    eng::Ref<GameObject> spare;
    Caption caption;
    eng::EventBindings on_click;
    int got_int = 0;
    float got_float = 0;
    std::string got_text;
    void SetLevel(int v) { got_int = v; }
    void SetSpeed(float v) { got_float = v; }
    void Say(std::string t) { got_text = t; }
    void Bump() { ++got_int; }
};

struct Shared {
    static inline int counter = 5;
    static inline std::string label = "first";
};

ENG_REGISTER(Gauge) {
    REG_FIELD(level);
    REG_FIELD(speed);
    REG_FIELD(on);
    REG_FIELD(label);
    REG_FIELD(offset);
    REG_FIELD(tint);
    REG_FIELD(steps);
    REG_FIELD(target);
    REG_FIELD(points);
    REG_FIELD(recorder);
    // Left unset, this reference produces no "not set" line in the log, while target, points and
    // recorder, registered with REG_FIELD, are expected to produce one.
    REG_OPTIONAL(spare);
    REG_FIELD(caption);
    REG_FIELD(on_click);
    // The names registered here are what a binding's "method" refers to, either bare as in
    // "SetLevel" or with the type in front as in "Gauge.SetSpeed".
    REG_METHOD(SetLevel);
    REG_METHOD(SetSpeed);
    REG_METHOD(Say);
    REG_METHOD(Bump);
}
// The name is given with its namespace because this exact string appears as "type" in the JSON, as
// a key in overrides and in the error "has no test::Recorder".
ENG_REGISTER_AS(test::Recorder, "test::Recorder") { REG_FIELD(id); }
// Registration makes a static reachable by type and member name, and has it back at its initial
// value, here 5, when the next Runtime is up.
REG_STATIC(Shared, counter);
REG_STATIC(Shared, label);

// Content files of one test, in a folder of their own.
struct ContentDir {
    // The process id and the test's name keep concurrent processes and successive tests apart. It
    // has to be built while a test is running, since current_test_info() is null otherwise. A
    // parameterised test's name contains a slash, so top is then a folder inside another one.
    std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("bikerace-content-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from top, so it must stay declared after it.
    std::filesystem::path dir = top / "content";  // files outside it are outside the content folder
    ContentDir() {
        // Creating the innermost folder creates top and dir on the way.
        std::filesystem::create_directories(dir / "prefabs");
        eng::set_content_root(dir);
    }
    ~ContentDir() { std::filesystem::remove_all(top); }
    // The name is relative to the content folder and may climb out of it, as "../outside.json"
    // does. The temporary stream closes at the end of the statement, so the text is written out
    // before a loader opens the file.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

struct SceneFiles : ::testing::Test {
    eng::Runtime rt;
    ContentDir content;
    void SetUp() override { eng::install_scene_file_loader(rt); }
    // Rewrites the same scene.json and makes it the sole build entry, so index 0 is the text just
    // given. The error pointer may stay null when a caller needs just the result.
    bool load(const std::string& text, std::string* error = nullptr) {
        content.write("scene.json", text);
        rt.set_build_list({{"scene", "scene.json", {}}});
        return rt.load_scene_now(0, error);
    }
};

TEST_F(SceneFiles, ObjectsComponentsReferencesAndPrefabs) {
    // "Bulb" has no leading slash, so it is looked up from the prefab's own root; a path with a
    // leading slash starts at the scene's roots.
    content.write("prefabs/lamp.json", R"({
        "name": "Lamp", "tag": "Light",
        "components": [{"type": "Gauge", "level": 9, "target": "Bulb"}],
        "children": [{"name": "Bulb", "position": [0, 2, 0], "components": [{"type": "test::Recorder", "id": "bulb"}]}]
    })");
    // Canvas comes before the lamp in the file, so Button's references to /Lamp/Bulb can be
    // resolved only after the later objects exist. The "Bulb" key under overrides is again a path
    // from the prefab's root.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Canvas", "children": [
            {"name": "Button", "active": false, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
             "components": [{"type": "Gauge", "speed": 4, "on": true, "label": "go", "offset": [1, 0, 0],
                             "tint": "#ff000080", "steps": [1, 2, 3], "target": "/Lamp/Bulb",
                             "points": ["/Canvas", "/Lamp"], "recorder": "/Lamp/Bulb",
                             "on_click": [{"target": "/Canvas/Button", "method": "SetLevel", "arg": 4},
                                          {"target": "/Canvas/Button", "method": "Gauge.SetSpeed", "arg": 2},
                                          {"target": "/Canvas/Button", "method": "Say", "arg": "hi"}]}]}]},
        {"prefab": "prefabs/lamp.json", "position": [5, 0, 0],
         "overrides": {"Bulb": {"components": {"test::Recorder": {"id": "changed"}}}}}
    ]})"));
    // The lookup has to return Button even though the file makes it inactive.
    GameObject* button = rt.active_scene().find_path("/Canvas/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->active_self());
    EXPECT_EQ(button->transform().local_position(), (eng::Vec3{1, 2, 3}));
    // The angle is read back from a rotation, hence the tolerance; the position above is stored as
    // given and compared exactly.
    EXPECT_NEAR(button->transform().local_euler_angles().y, 90, 1e-3);
    auto* g = button->get_component<Gauge>();
    EXPECT_EQ(g->level, 3) << "unset fields keep the member initialiser";
    EXPECT_EQ(g->speed, 4.0f);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->label, "go");
    // The last pair of "#ff000080" is the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(g->tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(g->steps, (std::vector<int>{1, 2, 3}));
    GameObject* bulb = GameObject::find("/Lamp/Bulb");
    EXPECT_EQ(g->target.get(), bulb);
    EXPECT_EQ(g->points.size(), 2u);
    EXPECT_EQ(g->recorder.get(), bulb->get_component<test::Recorder>()) << "resolved to the component type";
    EXPECT_EQ(g->recorder->id, "changed") << "prefab override";

    GameObject* lamp = GameObject::find("Lamp");
    EXPECT_EQ(lamp->tag(), "Light");
    EXPECT_EQ(lamp->transform().position(), (eng::Vec3{5, 0, 0}));
    EXPECT_EQ(lamp->get_component<Gauge>()->level, 9);
    EXPECT_EQ(lamp->get_component<Gauge>()->target.get(), bulb) << "prefab paths are relative to the prefab";

    // Runs the three bindings in the file. They reach the Gauge on Button although Button is
    // inactive, and leave 4, 2.0 and "hi" in the got_ members.
    g->on_click.invoke();
    EXPECT_EQ(g->got_int, 4);
    EXPECT_EQ(g->got_float, 2.0f) << "an int argument feeds a float method";
    EXPECT_EQ(g->got_text, "hi");
    // calls_method inspects the bindings without running them. With an argument given, a binding
    // of SetLevel to 4 is looked for; Bump is a registered method too, but nothing here is bound
    // to it.
    eng::MethodArg four = 4;
    EXPECT_TRUE(g->on_click.calls_method("SetLevel", &four));
    EXPECT_FALSE(g->on_click.calls_method("Bump"));
}

TEST_F(SceneFiles, AnOverrideReplacesTheReferencesOfTheFieldsItRewrites) {
    content.write("prefabs/p.json", R"({"name": "P", "children": [{"name": "Inner"}],
        "components": [{"type": "Gauge", "target": "Inner", "points": ["Inner", "Inner", ""],
                        "on_click": [{"target": "Inner", "method": "Bump"}]}]})");
    // The key "." addresses the prefab's root object. Inside an override, "/Elsewhere" reaches out
    // into the scene while "Inner" is still looked up within this instance of the prefab.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Elsewhere"},
        {"prefab": "prefabs/p.json",
         "overrides": {".": {"components": {"Gauge": {"target": "/Elsewhere", "points": [null, "Inner"]}}}}},
        {"prefab": "prefabs/p.json", "name": "Plain"}
    ]})"));
    auto* changed = GameObject::find("/P")->get_component<Gauge>();
    EXPECT_EQ(changed->target.get(), GameObject::find("/Elsewhere"));
    // The overriding list replaces the prefab's three items as a whole, so two remain, and its
    // null leaves the first item unset instead of letting the old reference to Inner show through.
    ASSERT_EQ(changed->points.size(), 2u);
    EXPECT_EQ(changed->points[0].get(), nullptr);
    EXPECT_EQ(changed->points[1].get(), GameObject::find("/P/Inner"));
    EXPECT_EQ(changed->on_click.calls[0].target.get(), GameObject::find("/P/Inner"))
        << "fields not overridden keep theirs";
    // This instance comes from the same file under another name: its references have to follow to
    // /Plain/Inner, and nothing of the first instance's override may show up here.
    auto* plain = GameObject::find("/Plain")->get_component<Gauge>();
    EXPECT_EQ(plain->target.get(), GameObject::find("/Plain/Inner"));
    ASSERT_EQ(plain->points.size(), 3u);
    EXPECT_EQ(plain->points[2].get(), GameObject::find("/Plain"));
}

TEST_F(SceneFiles, EachUnsetRequiredReferenceIsReportedOnceAndTheSceneStillLoads) {
    content.write("prefabs/p.json", R"({"name": "P", "components": [{"type": "Gauge", "target": "", "points": []}]})");
    // A has one set item and two nulls in points, so a single line names items 1 and 2, counted
    // from 0. B's empty list lacks nothing. Q's prefab never mentions recorder, so that line also
    // names the prefab file.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "A", "components": [{"type": "Gauge", "target": "/A", "points": ["/A", null, null], "recorder": "/B"}]},
        {"name": "B", "components": [{"type": "test::Recorder"},
                                     {"type": "Gauge", "target": "/A", "points": [], "recorder": "/B"}]},
        {"prefab": "prefabs/p.json", "name": "Q"}
    ]})"));
    // A report repeated on every frame would show up as extra lines after these two frames.
    rt.frames(2, 1.0 / 60);
    std::vector<std::string> said;
    // Other messages are filtered out, so the exact comparison below fixes the wording, number and
    // order of the "not set" lines alone.
    for (const auto& line : eng::Log::lines())
        if (line.find("not set") != std::string::npos) said.push_back(line);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "scene.json: object '/A': Gauge.points items 1, 2 are not set",
                        "scene.json: object '/Q': Gauge.recorder is not set (from prefabs/p.json)",
                    }))
        << "optional references (Gauge.spare) and bindings are not reported";
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores. Each of message_parts has to occur somewhere in the error, in no particular
// order.
struct BadCase {
    const char* name;
    std::string scene;
    const char* prefab;  // prefabs/p.json, when set
    std::vector<std::string> message_parts;
};

// An object with `levels` levels of children below it.
std::string nested(int levels) {
    std::string s = R"({"objects": [)";
    // nested(1) gives one N whose children hold Leaf. The second loop closes as many brackets as
    // this one opens, so the text stays valid JSON and its depth is the one fault.
    for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// Combines the runtime, content folder and loader of SceneFiles with one BadCase per test.
class BadSceneFile : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, FailsCleanlyWithOneMessageNamingTheFault) {
    auto c = GetParam();
    // Loaded first, to give the failing load a running scene it must leave alone.
    content.write("good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "test::Recorder"}]}]})");
    content.write("scene.json", c.scene);
    if (c.prefab) content.write("prefabs/p.json", c.prefab);
    // Files no prefab may read: outside the folder, behind a link out of it, a pipe, a huge one.
    content.write("../outside.json", R"({"name": "Outside", "components": [{"type": "Gauge", "level": ?}]})");
    // The link itself lies inside the content folder and its target does not, so checking the
    // path's text is not enough: the loader has to look at where the link leads.
    std::filesystem::create_symlink(content.top / "outside.json", content.dir / "prefabs/link.json");
    // Opening a pipe for reading blocks until a writer comes, and none does here, so the type must
    // be checked before the file is opened or the test would hang.
    ASSERT_EQ(::mkfifo((content.dir / "prefabs/pipe.json").c_str(), 0600), 0);
    content.write("prefabs/big.json", "{}");
    // Stretches the two-byte file to one byte over the limit without writing that much data.
    std::filesystem::resize_file(content.dir / "prefabs/big.json", eng::max_content_file_bytes + 1);
    rt.set_build_list({{"good", "good.json", {}}, {"bad", "scene.json", {}}});
    ASSERT_TRUE(rt.load_scene_now(0));
    // Drops what loading good.json recorded, so any call found at the end was caused by the failed
    // load.
    test::calls().clear();
    std::string error;
    EXPECT_FALSE(rt.load_scene_now(1, &error));
    for (const auto& part : c.message_parts) EXPECT_NE(error.find(part), std::string::npos) << error;
    // outside.json contains a "?" where a value belongs, so a loader that did read it would hit a
    // parse error and might quote the text around it. The search is for the object's capitalised
    // name, because the lower-case file name may rightly appear in the message.
    EXPECT_EQ(error.find("Outside"), std::string::npos) << "nothing of a file outside is echoed";
    EXPECT_EQ(eng::Scenes::active_name(), "good") << "the running scene stays";
    EXPECT_NE(GameObject::find("Keep"), nullptr);
    EXPECT_TRUE(test::calls().empty()) << "nothing of the bad file was awoken or destroyed";
    EXPECT_TRUE(eng::Log::contains("scene load failed"));
}

// Items and bindings are counted from 0, so [1, true] fails at item 1. The integers are chosen to
// go wrong quietly if cut to 32 bits: 4294967296 would become 0 and -2147483649 would become
// 2147483647. 1e999 exceeds the range of a double, so it is refused while parsing. nested(7000)
// goes far past the 256 levels allowed, so depth has to be limited before recursion uses up the
// stack. Where a prefab's name cannot be used yet, the object path carries the file instead, as in
// /A/prefabs/p.json. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSceneFile,
    ::testing::Values(
        BadCase{"unknown_type",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                nullptr,
                {"scene.json", "/A/B", "unknown component type 'Nope'"}},
        BadCase{"unknown_field",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "levl": 1}]}]})",
                nullptr,
                {"scene.json", "/A", "Gauge.levl"}},
        BadCase{"wrong_value_type",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": "high"}]}]})",
                nullptr,
                {"/A", "Gauge.level", "whole number"}},
        BadCase{"wrong_array_item",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "steps": [1, true]}]}]})",
                nullptr,
                {"/A", "Gauge.steps", "item 1"}},
        BadCase{"dangling_path",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "target": "/Missing"}]}]})",
                nullptr,
                {"/A", "Gauge.target", "/Missing"}},
        BadCase{"missing_component",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "recorder": "/A"}]}]})",
                nullptr,
                {"/A", "Gauge.recorder", "has no test::Recorder"}},
        BadCase{"cyclic_prefab",
                R"({"objects": [{"prefab": "prefabs/p.json"}]})",
                R"({"name": "P", "children": [{"prefab": "prefabs/p.json"}]})",
                {"cyclic prefab", "prefabs/p.json"}},
        BadCase{"missing_prefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", nullptr, {"prefabs/none.json"}},
        BadCase{"fault_inside_prefab",
                R"({"objects": [{"prefab": "prefabs/p.json"}]})",
                R"({"name": "P", "components": [{"type": "Gauge", "on": 1}]})",
                {"prefabs/p.json", "/P", "Gauge.on"}},
        BadCase{"not_json", R"({"objects": [)", nullptr, {"scene.json", "not valid JSON"}},
        BadCase{"unknown_key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", nullptr, {"/A", "postion"}},
        BadCase{"bad_binding",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "on_click": [{"target": "/A"}]}]}]})",
                nullptr,
                {"/A", "Gauge.on_click", "binding 0"}},
        // Values the JSON library itself refuses, and numbers that do not fit.
        BadCase{"prefab_name_not_a_string",
                R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/p.json", "name": 7}]}]})",
                R"({"name": "P"})",
                {"scene.json", "/A/prefabs/p.json", "'name' must be a string"}},
        BadCase{"json_library_exception",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
                    {"type": "Gauge", "level": 2, "caption": 5}]}]}]})",
                nullptr,
                {"scene.json", "object '/A/B'", "field 'Gauge.caption'", "type must be string"}},
        BadCase{"number_beyond_double",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "speed": 1e999}]}]})",
                nullptr,
                {"scene.json", "not valid JSON", "1e999"}},
        BadCase{"number_beyond_double_in_prefab",
                R"({"objects": [{"prefab": "prefabs/p.json"}]})",
                R"({"name": "P", "position": [0, -1e999, 0]})",
                {"scene.json", "/prefabs/p.json", "prefab prefabs/p.json: not valid JSON"}},
        BadCase{"int_beyond_32_bits",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": 4294967296}]}]})",
                nullptr,
                {"/A", "Gauge.level", "4294967296", "32 bits"}},
        BadCase{"negative_int_beyond_32_bits",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "steps": [1, -2147483649]}]}]})",
                nullptr,
                {"/A", "Gauge.steps", "item 1", "32 bits"}},
        BadCase{"binding_arg_beyond_32_bits",
                R"({"objects": [{"name": "A", "components": [{"type": "Gauge",
                    "on_click": [{"target": "/A", "method": "SetLevel", "arg": 99999999999}]}]}]})",
                nullptr,
                {"/A", "Gauge.on_click", "binding 0", "32 bits"}},
        BadCase{"children_too_deep", nested(7000), nullptr, {"scene.json", "nested deeper than 256 levels"}},
        // Prefabs come from inside the content folders, and only from regular files of a sane size.
        BadCase{"prefab_absolute_path",
                R"({"objects": [{"prefab": "/dev/zero"}]})",
                nullptr,
                {"scene.json", "/dev/zero", "not a path inside the content folders"}},
        BadCase{"prefab_up_and_out",
                R"({"objects": [{"prefab": "../outside.json"}]})",
                nullptr,
                {"../outside.json", "not a path inside the content folders"}},
        BadCase{"prefab_link_out",
                R"({"objects": [{"prefab": "prefabs/link.json"}]})",
                nullptr,
                {"prefabs/link.json", "not a path inside the content folders"}},
        BadCase{"prefab_pipe",
                R"({"objects": [{"prefab": "prefabs/pipe.json"}]})",
                nullptr,
                {"prefabs/pipe.json", "not a regular file"}},
        BadCase{"prefab_folder", R"({"objects": [{"prefab": "prefabs"}]})", nullptr, {"not a regular file"}},
        BadCase{"prefab_too_big",
                R"({"objects": [{"prefab": "prefabs/big.json"}]})",
                nullptr,
                {"prefabs/big.json", "larger than 64 MiB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner scope ends the first Runtime before the second begins. The statics are checked once
// the second exists, so the test leaves open whether the end of one run or the start of the next
// restores them.
TEST(Statics, ReadableSettableByNameAndResetEveryRun) {
    {
        eng::Runtime rt;
        auto* counter = eng::Registry::instance().find_static("Shared", "counter");
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->get(), Json(5));
        std::string error;
        // The registry entry writes through to the variable itself, so Shared::counter is 9
        // straight away.
        EXPECT_TRUE(counter->set(Json(9), error));
        EXPECT_EQ(Shared::counter, 9);
        EXPECT_FALSE(counter->set(Json("x"), error));
        // Assigned directly, past the registry, so the reset cannot rely on having noticed calls
        // to set.
        Shared::label = "changed";
    }
    eng::Runtime next;
    EXPECT_EQ(Shared::counter, 5);
    EXPECT_EQ(Shared::label, "first");
}

TEST(Registry, MethodCallsCoerceArgumentsAndReportMisses) {
    eng::Runtime rt;
    auto* g = GameObject::create("G")->add_component<Gauge>();
    std::string error;
    // An int argument is converted for the float parameter, 3 becoming 3.0, but is not turned into
    // text for Say below, which fails with an explanation.
    EXPECT_TRUE(eng::call_method(g->game_object(), "SetSpeed", eng::MethodArg{3}, &error));
    EXPECT_EQ(g->got_float, 3.0f);
    EXPECT_FALSE(eng::call_method(g->game_object(), "Say", eng::MethodArg{3}, &error));
    EXPECT_NE(error.find("cannot take"), std::string::npos);
    EXPECT_FALSE(eng::call_method(g->game_object(), "Fly", {}, &error));
    EXPECT_NE(error.find("'Fly'"), std::string::npos);
    // The path is resolved during the call: target already refers to G when it returns, with no
    // scene load involved.
    EXPECT_TRUE(eng::set_field_json(*g, "target", Json("/G"), error)) << error;
    EXPECT_EQ(g->target.get(), &g->game_object());
    EXPECT_FALSE(eng::set_field_json(*g, "speed", Json("fast"), error));
}

TEST(Registry, BindingsCanShowAndHideTheirTargetObject) {
    eng::Runtime rt;
    GameObject* panel = GameObject::create("Panel");
    std::string error;
    // The test adds no component to Panel, so this name has to be handled for the object itself.
    EXPECT_TRUE(eng::call_method(*panel, "GameObject.SetActive", eng::MethodArg{false}, &error));
    EXPECT_FALSE(panel->active_self());
    // The call must work on an inactive object too, or a binding could hide a panel but not show
    // it again.
    EXPECT_TRUE(eng::call_method(*panel, "GameObject.SetActive", eng::MethodArg{true}, &error));
    EXPECT_TRUE(panel->active_self());
    // Ints are converted for float parameters but not for this bool: 1 is refused, and the message
    // asks for true or false.
    EXPECT_FALSE(eng::call_method(*panel, "GameObject.SetActive", eng::MethodArg{1}, &error));
    EXPECT_NE(error.find("true or false"), std::string::npos);
    EXPECT_FALSE(eng::call_method(*panel, "SetActive", eng::MethodArg{false}, &error)) << "only by its full name";
}

}  // namespace
