#pragma once
// The store's background durability: a second connection that runs passive
// checkpoints with synchronous=FULL after writes. Only store.cpp uses it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/data/store.hpp"
#include "engine/data/store_sqlite.hpp"

namespace eng {

// Owns a second connection and runs passive checkpoints with synchronous=FULL:
// SQLite fsyncs the WAL, copies it into the database and fsyncs that. Passive
// checkpoints never take the write lock, so main-thread writes never wait on it.
class Store::Flusher {
public:
    Flusher(sqlite3* db, Clock::duration interval, bool sync_dir, std::filesystem::path dir)
        : db_(db),
          interval_(interval),
          dir_(std::move(dir)),
          sync_dir_(sync_dir),
          thread_([this] { run(); }) {}

    ~Flusher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        sqlite3_close(db_);
    }

    void note_write() {
        std::lock_guard lock(mutex_);
        ++written_;
        if (idle_) wake_.notify_one();
    }

    // True once everything written before the call is on disk.
    bool wait_durable(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        uint64_t ticket = ++requested_;
        uint64_t want = written_;
        wake_.notify_one();
        bool served = done_.wait_for(lock, timeout, [&] { return served_ >= ticket; });
        return served && durable_ >= want;
    }

private:
    enum class Pass { done, partial, failed };

    void run() {
        std::unique_lock lock(mutex_);
        Clock::time_point next{};
        while (!stop_) {
            idle_ = true;
            wake_.wait(lock, [&] { return stop_ || requested_ > served_ || written_ > durable_; });
            idle_ = false;
            // One fsync per interval however many writes came; make_durable skips the wait.
            wake_.wait_until(lock, next, [&] { return stop_ || requested_ > served_; });
            if (stop_) break;
            uint64_t ticket = requested_, target = written_;
            lock.unlock();
            Pass result = pass();
            lock.lock();
            auto now = Clock::now();
            if (result == Pass::done) {
                durable_ = std::max(durable_, target);
                next = now + interval_;
            } else {
                next = now + (result == Pass::partial ? std::chrono::milliseconds(50)
                                                      : std::max(interval_, store_detail::seconds(1.0)));
            }
            served_ = ticket;
            done_.notify_all();
        }
    }

    Pass pass() {
        int log_frames = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
        // Busy or not fully copied: a reader held frames back, so the db fsync may not have run.
        if (rc == SQLITE_BUSY || (rc == SQLITE_OK && copied < log_frames)) return Pass::partial;
        if (rc != SQLITE_OK) {
            if (!failure_logged_)
                Log::warning("store: checkpoint of " + dir_.string() + " failed (" + store_detail::describe(db_, rc) +
                             "); retrying");
            failure_logged_ = true;
            return Pass::failed;
        }
        if (sync_dir_) store_detail::fsync_dir(dir_);  // a new file's name must survive a power cut too
        sync_dir_ = false;
        if (failure_logged_) Log::info("store: checkpoints in " + dir_.string() + " work again");
        failure_logged_ = false;
        return Pass::done;
    }

    sqlite3* db_;
    Clock::duration interval_;
    std::filesystem::path dir_;
    bool sync_dir_;
    bool failure_logged_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t written_ = 0, durable_ = 0, requested_ = 0, served_ = 0;
    bool idle_ = false, stop_ = false;
    std::thread thread_;  // last, so it starts with everything above set up
};

}  // namespace eng
