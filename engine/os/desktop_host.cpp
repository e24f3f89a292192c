/*
 * Hands links and mails to an external opener program and answers the engine's quit, rumble and
 * memory requests. open_url and compose_mail both end in launch, which records each started
 * process in children_. Entries leave that list through reap_children, which never blocks, or
 * wait_children, which does; until then a finished handler stays a zombie.
 */
#include "engine/os/desktop_host.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cerrno>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/os/url.hpp"

namespace eng {

DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost() { reap_children(); }

bool DesktopHost::launch(const std::string& argument) {
    if (opener_.empty()) {
        Log::error("no program to open links with");
        return false;
    }
    std::vector<std::string> args = opener_;
    args.push_back(argument);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // These pointers refer into `args`, so it must not change or go away before the spawn call
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. Success means the process was
    // created, not that the link was opened.
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::error("cannot start '" + opener_[0] + "': " + std::strerror(rc));
        return false;
    }
    children_.push_back(int(pid));
    return true;
}

void DesktopHost::open_url(const std::string& url) {
    if (!is_safe_url(url)) {
        Log::warning("refusing to open a malformed link: '" + url + "'");
        return;
    }
    if (!is_openable_link(url)) {
        Log::warning("refusing to open '" + url + "': only https: links and mailto: addresses are opened");
        return;
    }
    if (launch(url)) Log::info("opening " + url);
}

void DesktopHost::compose_mail(const std::string& address, const std::string& subject, const std::string& body) {
    if (address.empty()) {
        Log::warning("no mail address to write to");
        return;
    }
    std::string url = mailto_url(address, subject, body);
    if (launch(url)) Log::info("writing a mail to " + address);
}

// The flag is set even when SDL's events are not running; the SDL_QUIT event additionally reaches
// a loop that polls SDL.
void DesktopHost::quit() {
    quit_requested_ = true;
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

void DesktopHost::vibrate() {
    if (!rumble_ || !rumble_()) Log::info("vibrate (no controller to rumble)");
}

int DesktopHost::system_memory_mb() {
    int mb = read_system_memory_mb();
    return mb > 0 ? mb : SDL_GetSystemRAM();
}

int DesktopHost::reap_children() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
        // waitpid gives 0 for a running child, which stays listed. ECHILD means there is nothing
        // left to collect, so that entry goes as well.
        return r == pid_t(pid) || (r < 0 && errno == ECHILD);
    });
    return int(children_.size());
}

void DesktopHost::wait_children() {
    for (int pid : children_) {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; any other error gives up on this
        // pid.
        while (waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {}
    }
    children_.clear();
}

}  // namespace eng
