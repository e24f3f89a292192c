#pragma once
// The game's platform services on a desktop: links and mails go to the
// desktop's handler (xdg-open, started directly with an argument vector, never
// through a shell), vibration to the game controller's rumble, and the memory
// size is the machine's.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/services.hpp"

namespace eng {

class DesktopHost : public HostServices {
public:
    DesktopHost();
    ~DesktopHost() override;

    void open_url(const std::string& url) override;
    void compose_mail(const std::string& address, const std::string& subject, const std::string& body) override;
    void quit() override;
    void vibrate() override;
    int system_memory_mb() override;

    bool quit_requested() const { return quit_requested_; }
    // The program that opens links, and any arguments before the link
    // (default {"xdg-open"}); tests point it at a recorder.
    void set_opener(std::vector<std::string> command) { opener_ = std::move(command); }
    // How to rumble (the input layer's controller); returns false without one.
    void set_rumble(std::function<bool()> rumble) { rumble_ = std::move(rumble); }
    // Collects handlers that have finished; returns how many are still running.
    int reap_children();
    // Waits for every handler started so far (tests).
    void wait_children();

private:
    bool launch(const std::string& argument);

    std::vector<std::string> opener_{"xdg-open"};
    std::function<bool()> rumble_;
    std::vector<int> children_;
    bool quit_requested_ = false;
};

}  // namespace eng
