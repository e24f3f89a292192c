// Clips made off the frame and kept on disk: what a second start reads, what it
// refuses, and what the mixer does with a voice whose clip is still being made.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_file.hpp"
#include "engine/audio/synth.hpp"
#include "engine/audio/synth_version.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/ui/json_scene.hpp"

namespace fs = std::filesystem;
using Kind = eng::NullAudioBackend::Event::Kind;

namespace {

constexpr double dt = 1.0 / 60;

// The clip library is shared by the whole process, so the fixture points it at a folder of its own
// and puts it back afterwards. The process id in the folder's name keeps parallel test processes
// from deleting each other's files.
struct ClipCache : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bikerace-clip-cache-" + std::to_string(getpid()));
    void SetUp() override {
        // Clips held in memory would be returned without a look at the disk, so memory is cleared
        // as well as the folder.
        eng::ClipLibrary::clear();
        fs::remove_all(dir);
        eng::ClipLibrary::set_cache_folder(dir);
        eng::Log::clear();
    }
    void TearDown() override {
        // The folder setting is emptied before the folder is removed, so that tests which run
        // later in this process do not go on using it.
        eng::ClipLibrary::clear();
        eng::ClipLibrary::set_cache_folder({});
        fs::remove_all(dir);
    }
    fs::path file(const std::string& name) const { return dir / (name + ".clip"); }
};

TEST_F(ClipCache, AMadeClipIsKeptAndTheNextStartPlaysTheKeptOne) {
    // By the time get returns, the clip has been made and its file written; the next check depends
    // on that.
    eng::ClipPtr made = eng::ClipLibrary::get("click");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(fs::exists(file("click")));
    std::string why;
    // The reader is told which name and version to expect and refuses a file that disagrees, with
    // the reason in why.
    auto kept = eng::read_clip_file(file("click"), "click", eng::synth_version, why);
    ASSERT_NE(kept, nullptr) << why;
    EXPECT_EQ(kept->samples, made->samples);
    EXPECT_EQ(kept->channels, made->channels);

    // The file is what the next start plays: a marked copy shows it was read, not made.
    auto marked = std::make_shared<eng::AudioClip>(*made);
    // 100 equal samples cannot be mistaken for the real click, so finding them later proves that
    // the file was read.
    marked->samples.assign(100, 7);
    ASSERT_TRUE(eng::write_clip_file(file("click"), *marked, eng::synth_version, why)) << why;
    // Clears memory only. The file stays, and the next get has to go to it.
    eng::ClipLibrary::clear();
    EXPECT_EQ(eng::ClipLibrary::get("click")->samples, marked->samples);
}

TEST_F(ClipCache, ADamagedOrForeignFileIsIgnoredWithALogLineAndMadeAgain) {
    auto good = eng::synthesize_clip("ding");
    std::string why;
    // One way to ruin a good file. The function gets the file's path and the clip it holds; the
    // lambdas below capture nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&, const eng::AudioClip&);
    };
    const Case cases[] = {
        {"other version",
         [](const fs::path& p, const eng::AudioClip& c) {
             // The file is sound in itself and differs only in the version, so the version check
             // alone has to turn it away.
             std::string e;
             eng::write_clip_file(p, c, eng::synth_version + 1, e);
         }},
        {"other clip",
         [](const fs::path& p, const eng::AudioClip& c) {
             auto other = c;
             // A valid clip stored under the wrong file name: the name inside the file must be
             // compared with the one asked for.
             other.name = "click";
             std::string e;
             eng::write_clip_file(p, other, eng::synth_version, e);
         }},
        {"cut short", [](const fs::path& p, const eng::AudioClip&) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"flipped sample",
         [](const fs::path& p, const eng::AudioClip&) {
             // Opening for both reading and writing keeps the existing bytes. One byte near the
             // end is replaced and the length stays the same, so a check of the size alone would
             // not notice.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(-3, std::ios::end);
             f.put('\x55');
         }},
        {"not a clip", [](const fs::path& p, const eng::AudioClip&) { std::ofstream(p) << "{\"json\": true}"; }},
        {"empty", [](const fs::path& p, const eng::AudioClip&) { std::ofstream(p, std::ios::trunc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the clip from the previous round would come from memory and its log line
        // would satisfy the check for this one.
        eng::ClipLibrary::clear();
        eng::Log::clear();
        // Each round starts from a good file, so a refusal can only come from what spoil does to
        // it.
        ASSERT_TRUE(eng::write_clip_file(file("ding"), *good, eng::synth_version, why)) << why;
        c.spoil(file("ding"), *good);
        eng::ClipPtr got = eng::ClipLibrary::get("ding");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->samples, good->samples) << "made again, not played from the file";
        EXPECT_TRUE(eng::Log::contains("audio clip cache: " + file("ding").string() + " ignored"));
        // Falling back to the synthesiser also replaces the bad file, so the damage costs one
        // start and not every one after it.
        EXPECT_NE(eng::read_clip_file(file("ding"), "ding", eng::synth_version, why), nullptr)
            << "and kept again: " << why;
    }
}

TEST_F(ClipCache, AnUnwritableFolderOnlyCostsTheKeeping) {
    fs::create_directories(dir.parent_path());
    // An ordinary file takes the folder's path, so no clip file can be created beneath it. The
    // clip must still be returned, with only a log line about the keeping.
    std::ofstream(dir) << "a file where the folder should be";
    ASSERT_NE(eng::ClipLibrary::get("ding"), nullptr);
    EXPECT_TRUE(eng::Log::contains("audio clip cache: 'ding' not kept"));
    fs::remove(dir);
}

TEST_F(ClipCache, ARequestedClipIsMadeOnTheWorker) {
    eng::ClipLibrary::request("countdown");
    eng::ClipLibrary::request("countdown");  // asked twice, made once
    // get waits for the requested clip, while ready only hands over what is finished and gives
    // null otherwise. Both return the same pointer, so the library holds one clip and not two
    // equal ones.
    eng::ClipPtr a = eng::ClipLibrary::get("countdown");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(eng::ClipLibrary::ready("countdown"), a);
    // An unknown name may be requested; it never becomes ready, and get returns null for it
    // instead of waiting forever.
    eng::ClipLibrary::request("no_such_clip");
    EXPECT_EQ(eng::ClipLibrary::ready("no_such_clip"), nullptr);
    EXPECT_EQ(eng::ClipLibrary::get("no_such_clip"), nullptr);
}

// What the recorder of a headless run sees must not depend on the worker's speed:
// the same run with the clip made beforehand and with it made meanwhile.
struct Recorded {
    std::vector<std::string> events;
    double loop_position = 0;
    // Starts as true, the value the test does not want, so that a result which was never filled in
    // fails.
    bool once_playing = true;
};
// Plays the same scene twice over in the tests: with made_first both clips are in memory before
// the scene loads, without it neither is. The rest of the run is identical, so a difference in the
// result can only come from when the clips became ready.
Recorded record(bool made_first) {
    eng::ClipLibrary::clear();
    if (made_first) {
        eng::ClipLibrary::get("engine");
        eng::ClipLibrary::get("ding");
    }
    eng::Runtime rt;
    std::string error;
    EXPECT_TRUE(test::load_json_scene(rt, R"({"objects": [
        {"name": "Loop", "components": [{"type": "AudioSource", "clip": "engine", "loop": true, "play_on_awake": true}]},
        {"name": "Once", "components": [{"type": "AudioSource", "clip": "ding", "play_on_awake": true}]}]})",
                                      &error))
        << error;
    auto* rec = eng::AudioMixer::get().recorder();
    Recorded out;
    // Asked for after the scene has loaded, so the wait for the clip cannot change how its voice
    // was started.
    const double ding = eng::ClipLibrary::get("ding")->length_seconds();
    // The division is cut down to whole frames, and two more carry the run past the end. A clip of
    // 0.51 s gives 30.6, cut to 30, plus 2: 32 frames or about 0.533 s.
    rt.frames(int(ding / dt) + 2, dt);
    out.once_playing = eng::GameObject::find("/Once")->get_component<eng::AudioSource>()->is_playing();
    rt.frames(200, dt);
    out.loop_position = eng::GameObject::find("/Loop")->get_component<eng::AudioSource>()->time();
    // The kind is written as its number, so a start of the engine clip reads "0 engine /Loop".
    // Source and clip are included so that a change of order between the two voices shows up.
    for (auto& e : rec->events) out.events.push_back(std::to_string(int(e.kind)) + " " + e.clip + " " + e.source);
    return out;
}

TEST_F(ClipCache, HeadlessRecordingsDoNotDependOnWhenTheClipWasMade) {
    Recorded ready = record(true), meanwhile = record(false);
    EXPECT_EQ(meanwhile.events, ready.events);
    EXPECT_DOUBLE_EQ(meanwhile.loop_position, ready.loop_position);
    EXPECT_FALSE(ready.once_playing) << "the one-time clip ended on time";
    // Two starts and the end of the one-time clip. The assertion also guards the index below.
    ASSERT_GE(ready.events.size(), 3u);
    EXPECT_EQ(ready.events[0], "0 engine /Loop") << "started at the call";
}

// A backend that sounds samples only hears of a voice once its clip exists.
struct Sounding : eng::AudioBackend {
    std::vector<std::string>* started;
    explicit Sounding(std::vector<std::string>* s) : started(s) {}
    void start(const eng::VoiceStart& v) override { started->push_back(v.clip ? v.clip->name : "(none)"); }
    void stop(eng::VoiceId) override {}
    void set_volume(eng::VoiceId, float) override {}
    void set_master_volume(float) override {}
};

TEST_F(ClipCache, ASoundingBackendStartsTheVoiceWhenItsClipIsReady) {
    // Declared before the runtime, so it is destroyed after it and the backend's pointer stays
    // valid while the runtime shuts down.
    std::vector<std::string> started;
    eng::Runtime rt;
    eng::AudioMixer::get().set_backend(std::make_unique<Sounding>(&started));
    std::string error;
    ASSERT_TRUE(test::load_json_scene(rt, R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "rain", "loop": true}]}]})",
                                      &error))
        << error;
    auto* music = eng::GameObject::find("/Music")->get_component<eng::AudioSource>();
    music->play();
    // The source counts as playing from the call on, but its clock waits for the clip. Otherwise
    // the opening would be skipped by however long the making took.
    EXPECT_TRUE(music->is_playing()) << "playing, though not heard yet";
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(music->time(), 0);
    eng::ClipLibrary::get("rain");  // waits for the worker
    // The mixer hands the waiting voice to the backend in its step, so a frame is needed even
    // though the clip is ready. That frame does not move the clock, which is still at 0
    // afterwards.
    rt.frame(dt);
    ASSERT_EQ(started, std::vector<std::string>{"rain"});
    EXPECT_EQ(music->time(), 0) << "from its beginning when it starts";
    rt.frames(6, dt);
    EXPECT_NEAR(music->time(), 6 * dt, 1e-6);
}

}  // namespace

namespace {

// Kept clips are trusted by version alone: a change to what the synthesiser makes
// must bump synth_version, or players keep hearing the old sound. When this
// fails, bump synth_version and put the new fingerprint here.
TEST(SynthVersion, StandsForWhatTheSynthesiserMakes) {
    // The version and the fingerprint go together and must be changed together.
    const std::pair<std::uint32_t, std::uint64_t> pinned = {2, 12716104390998851689ULL};
    std::uint64_t h = 1469598103934665603ULL;
    // Folds in one byte at a time, xor and then multiply, so the order of the bytes matters. The
    // product wraps around, which is well defined for an unsigned type.
    auto mix = [&h](const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ULL;
    };
    for (std::string_view name : eng::synth_clip_names()) {
        // Made directly and not through the library, which could answer with a kept file and hide
        // a change in the synthesiser.
        auto clip = eng::synthesize_clip(name);
        ASSERT_NE(clip, nullptr) << name;
        // Name and channel count are part of the fingerprint, so renaming, adding or reordering
        // clips changes it too, not only different samples.
        mix(name.data(), name.size());
        mix(&clip->channels, sizeof clip->channels);
        mix(clip->samples.data(), clip->samples.size() * sizeof(std::int16_t));
    }
    EXPECT_EQ(eng::synth_version, pinned.first);
    EXPECT_EQ(h, pinned.second) << "the synthesiser's output changed: bump synth_version to " << pinned.first + 1
                                << " and pin {" << pinned.first + 1 << ", " << h << "ULL}";
}

}  // namespace
