#include "engine/audio/audio_clip.hpp"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/audio/clip_file.hpp"
#include "engine/audio/synth.hpp"
#include "engine/audio/synth_version.hpp"
#include "engine/core/log.hpp"

namespace eng {

std::int64_t AudioClip::length_ns() const {
    if (sample_rate <= 0) return 0;
    return frames() * 1'000'000'000LL / sample_rate;
}

namespace {

struct Library {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, ClipPtr, std::less<>> clips;
    std::deque<std::string> queued;                 // for the worker, oldest first
    std::set<std::string, std::less<>> being_made;  // by the worker or a waiting caller
    std::filesystem::path cache;
    bool worker_started = false;
    bool stopping = false;  // the process is ending: the worker does nothing more

    bool is_queued(std::string_view name) const {
        for (auto& q : queued)
            if (q == name) return true;
        return false;
    }
    void unqueue(std::string_view name) {
        std::erase_if(queued, [name](const std::string& q) { return q == name; });
    }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queued.empty(); });
            if (stopping) return;
            std::string name = std::move(queued.front());
            queued.pop_front();
            make_locked(name, lock);
        }
    }

    // Called with `lock` held and `name` neither ready nor being made; holds it again on return.
    void make_locked(const std::string& name, std::unique_lock<std::mutex>& lock) {
        being_made.insert(name);
        std::filesystem::path folder = cache;
        lock.unlock();
        std::vector<std::string> notes;
        ClipPtr clip = make(name, folder, notes);
        lock.lock();
        if (stopping) return;
        for (auto& note : notes) Log::warning(note);
        being_made.erase(name);
        // A clip added meanwhile wins over the made one.
        if (clip) clips.emplace(name, std::move(clip));
        changed.notify_all();
    }

    static ClipPtr make(const std::string& name, const std::filesystem::path& folder, std::vector<std::string>& notes) {
        std::filesystem::path file = folder.empty() ? std::filesystem::path() : folder / (name + ".clip");
        if (!file.empty()) {
            std::string why;
            if (auto kept = read_clip_file(file, name, synth_version, why)) return kept;
            if (!why.empty()) notes.push_back("audio clip cache: " + file.string() + " ignored (" + why + ")");
        }
        std::shared_ptr<AudioClip> made = synthesize_clip(name);
        if (made && !file.empty()) {
            std::string why;
            if (!write_clip_file(file, *made, synth_version, why))
                notes.push_back("audio clip cache: '" + name + "' not kept: " + why);
        }
        return made;
    }
};

// Never destroyed, and its worker never joined: a process that ends while the
// music is being made ends at once. From the exit on, the worker touches nothing
// but the library (it is told before the log goes away).
Library& library() {
    static Library* lib = new Library;
    return *lib;
}

void stop_worker_at_exit() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.stopping = true;
    lib.queued.clear();
}

}  // namespace

ClipPtr ClipLibrary::get(std::string_view name) {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    for (;;) {
        if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
        if (!lib.being_made.contains(name)) break;
        lib.changed.wait(lock);
    }
    // Made on first use: a run that never plays the race music never pays for it.
    if (!is_synth_clip(name)) return nullptr;
    std::string key(name);
    lib.unqueue(key);
    lib.make_locked(key, lock);
    auto it = lib.clips.find(key);
    return it == lib.clips.end() ? nullptr : it->second;
}

ClipPtr ClipLibrary::ready(std::string_view name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    auto it = lib.clips.find(name);
    return it == lib.clips.end() ? nullptr : it->second;
}

void ClipLibrary::request(std::string_view name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (lib.clips.contains(name) || lib.being_made.contains(name) || lib.is_queued(name) || !is_synth_clip(name))
        return;
    lib.queued.emplace_back(name);
    if (!lib.worker_started) {
        lib.worker_started = true;
        Log::lines();  // the log is made before the exit hook, so it goes after it
        std::atexit(stop_worker_at_exit);
        std::thread([&lib] { lib.work(); }).detach();
    }
    lib.changed.notify_all();
}

bool ClipLibrary::known(std::string_view name) {
    Library& lib = library();
    {
        std::lock_guard lock(lib.mutex);
        if (lib.clips.contains(name)) return true;
    }
    return is_synth_clip(name);
}

void ClipLibrary::set_cache_folder(std::filesystem::path folder) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.cache = std::move(folder);
}

std::filesystem::path ClipLibrary::cache_folder() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    return lib.cache;
}

bool ClipLibrary::add(std::shared_ptr<AudioClip> clip) {
    if (!clip || clip->name.empty() || clip->samples.empty() || clip->channels < 1 || clip->channels > 2 ||
        clip->sample_rate <= 0) {
        Log::error("audio clip refused: it needs a name, 1 or 2 channels, a sample rate and samples");
        return false;
    }
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    std::string name = clip->name;
    lib.clips[name] = std::move(clip);
    return true;
}

void ClipLibrary::clear() {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    lib.queued.clear();
    lib.changed.wait(lock, [&lib] { return lib.being_made.empty(); });
    lib.clips.clear();
}

}  // namespace eng
