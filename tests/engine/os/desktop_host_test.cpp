// Links and mails handed to the desktop, and the checks on the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/os/desktop_host.hpp"
#include "engine/os/url.hpp"

namespace {

// A file that does not exist gives an empty list, which is how the refusal test sees that no
// handler ran.
std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// ctest runs each case in its own process, side by side: every case records to a
// file of its own.
std::string record_file() {
    // There is a current test only while one is running, so this must be called from within a test
    // body.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("opened-") + test->name() + "-" + std::to_string(::getpid()) + ".txt";
    return (std::filesystem::path(testing::TempDir()) / name).string();
}

// A host whose opener is a script that writes what it receives to a file, so links can be checked
// without starting a browser. The file name is set before the constructor body uses it.
struct RecordedHost {
    std::string file = record_file();
    eng::DesktopHost host;
    RecordedHost() {
        // Clears a leftover from an earlier run that happened to have the same process id.
        std::filesystem::remove(file);
        // The program comes first, then its leading arguments; the link is handed over after them.
        host.set_opener({BIKERACE_SOURCE_DIR "/tests/fixtures/os/record_args.sh", file});
    }
    ~RecordedHost() { std::filesystem::remove(file); }
};

}  // namespace

TEST(Url, PercentEncodingAndMailLinks) {
    // The tilde stays as it is, while é becomes its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(eng::percent_encode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
    // Both a lone \n and a \r\n turn into a single %0D%0A, so mixed line endings come out alike.
    EXPECT_EQ(eng::mailto_url("help@studio.example", "Bike Race: feedback", "Hi,\nline two\r\nend"),
              "mailto:help@studio.example?subject=Bike%20Race%3A%20feedback&body=Hi%2C%0D%0Aline%20two%0D%0Aend");
    EXPECT_EQ(eng::mailto_url("a+b@x.example", "", ""), "mailto:a+b@x.example");
    // With no subject, the body comes right after the question mark and not after an ampersand.
    EXPECT_EQ(eng::mailto_url("a@x.example", "", "body"), "mailto:a@x.example?body=body");
}

TEST(Url, SafeLinksOnly) {
    EXPECT_TRUE(eng::is_safe_url("https://store.example/app?id=1&x=y;z"));
    EXPECT_FALSE(eng::is_safe_url(""));
    // A leading dash could be taken as an option by the program that receives the link.
    EXPECT_FALSE(eng::is_safe_url("--help"));
    EXPECT_FALSE(eng::is_safe_url("https://x.example/\nrm -rf"));
}

TEST(Url, OnlyWebPagesAndMailAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    // Schemes match in either case, but the scheme alone is not enough: https needs two slashes
    // and a host, and mailto needs an address.
    for (auto [url, openable] : std::vector<Case>{
             {"https://store.example/app?id=1", true},
             {"HTTPS://store.example/", true},
             {"mailto:help@studio.example?subject=Hi", true},
             {"http://store.example/", false},
             {"file:///etc/passwd", false},
             {"/usr/bin/xterm", false},
             {"xterm", false},
             {"https:/usr/bin/xterm", false},
             {"https:///etc/passwd", false},
             {"https://", false},
             {"mailto:", false},
             {"javascript:alert(1)", false},
             {"-https://x.example", false},
             {"https://x.example/\n", false},
         })
        EXPECT_EQ(eng::is_openable_link(url), openable) << url;
}

TEST(DesktopHost, HandsLinksOverAsOneArgumentWithoutAShell) {
    eng::Runtime rt;
    RecordedHost r;
    // Quotes, semicolons and $() would do things in a shell; here they are just text.
    std::string tricky = "https://store.example/app?id=1;echo $(touch pwned) 'x'";
    r.host.open_url(tricky);
    r.host.wait_children();  // two handlers at once would write in either order
    r.host.compose_mail("help@studio.example", "Hi there", "Line 1\nLine 2");
    r.host.wait_children();
    std::vector<std::string> got = lines_of(r.file);
    // Two lines for two calls; a link split at its spaces would not come back as one equal line.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], tricky);
    EXPECT_EQ(got[1], "mailto:help@studio.example?subject=Hi%20there&body=Line%201%0D%0ALine%202");
    // A shell would have run the touch command and left this file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(DesktopHost, RefusesBadLinksAndMissingHandlersWithALogLine) {
    eng::Runtime rt;
    RecordedHost r;
    r.host.open_url("-x");
    r.host.open_url("file:///etc/passwd");
    r.host.open_url("/usr/bin/xterm");
    r.host.compose_mail("", "s", "b");
    // Waits before checking, so that a handler started by mistake would have had time to write its
    // line.
    r.host.wait_children();
    EXPECT_TRUE(lines_of(r.file).empty());
    EXPECT_TRUE(eng::Log::contains("refusing to open a malformed link"));
    EXPECT_TRUE(eng::Log::contains("refusing to open 'file:///etc/passwd': only https: links"));
    EXPECT_TRUE(eng::Log::contains("refusing to open '/usr/bin/xterm'"));
    EXPECT_TRUE(eng::Log::contains("no mail address"));
    r.host.set_opener({"/nonexistent/opener"});
    r.host.open_url("https://x.example");
    // Checked without waiting for children, so the failed start has to be logged before open_url
    // returns.
    EXPECT_TRUE(eng::Log::contains("cannot start '/nonexistent/opener'"));
}

TEST(DesktopHost, QuitVibrateAndMemory) {
    eng::Runtime rt;
    eng::DesktopHost host;
    EXPECT_FALSE(host.quit_requested());
    host.quit();
    EXPECT_TRUE(host.quit_requested());
    int rumbles = 0;
    // The comma expression counts the call and then returns true.
    host.set_rumble([&rumbles] { return ++rumbles, true; });
    host.vibrate();
    EXPECT_EQ(rumbles, 1);
    host.set_rumble(nullptr);
    host.vibrate();  // no controller: only a log line
    EXPECT_GT(host.system_memory_mb(), 0);
}
