/*
 * Checks how numbers are turned into text and how the small engine services behave. The formatting
 * tests feed values and patterns to the formatter, alone or inside a longer text, and compare the
 * exact result. The service tests create a runtime and then use the static interfaces, which act
 * on that runtime's random state, host and display.
 */
#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/core/runtime.hpp"

namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, MatchesTheGameTexts) {
    auto c = GetParam();
    EXPECT_EQ(eng::format_number(c.value, c.pattern), c.expected) << c.value << " as " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    ::testing::Values(FormatCase{2000, "n0", "2,000"}, FormatCase{-1100, "n0", "-1,100"},
                      FormatCase{1234567.5, "n0", "1,234,568"}, FormatCase{0, "n0", "0"}, FormatCase{5, "00", "05"},
                      FormatCase{-1, "00", "-01"}, FormatCase{65, "00", "65"}, FormatCase{2.5, "00", "03"},
                      FormatCase{-2.5, "00", "-03"}, FormatCase{-0.4, "00", "00"}, FormatCase{3.14159, "0.00", "3.14"},
                      FormatCase{1.5, "0.#", "1.5"}, FormatCase{2, "0.#", "2"}, FormatCase{12.345, "F1", "12.3"},
                      FormatCase{7, "D3", "007"}, FormatCase{42, "", "42"}, FormatCase{9, "x 00 s", "x 09 s"}));

TEST(Format, CompositeFormatsLikeTheTimerDisplay) {
    EXPECT_EQ(eng::format("{0:00}:{1:00}", {1, 5}), "01:05");
    EXPECT_EQ(eng::format("{0:00}:{1:00}", {-1, -1}), "-01:-01");
    // The number before the colon picks the argument and the rest is its pattern; doubled braces
    // stand for single ones.
    EXPECT_EQ(eng::format("XP {0:n0} {{ok}}", {2200}), "XP 2,200 {ok}");
}

TEST(Format, GroupingFollowsTheLocale) {
    // The locale is shared state returned by reference, so it is copied here and put back at the
    // end. The check in between does not end the test when it fails, so the restore is still
    // reached.
    auto saved = eng::number_locale();
    eng::number_locale().group_separator = ".";
    EXPECT_EQ(eng::format_number(2000, "n0"), "2.000");
    eng::number_locale() = saved;
}

TEST(Services, RandomIsSeedableAndInRange) {
    eng::RuntimeOptions seeded;
    seeded.seed = 7;
    // The runtime takes the seed when it is built, so the first loop must draw before anything
    // else does. Setting the same state again later has to repeat the sequence from its start.
    eng::Runtime a(seeded);
    std::vector<int> first;
    // The integers can only be 10 or 11. 50 draws make it practically certain that both turn up,
    // and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 50; ++i) first.push_back(eng::Random::range(10, 12));
    eng::Random::init_state(7);
    std::vector<int> again;
    for (int i = 0; i < 50; ++i) again.push_back(eng::Random::range(10, 12));
    EXPECT_EQ(first, again);
    EXPECT_NE(std::find(first.begin(), first.end(), 10), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), 11), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), 12), first.end()) << "max is exclusive for ints";
    for (int i = 0; i < 1000; ++i) {
        float f = eng::Random::range(1.0f, 2.0f);
        // Unlike the integer version, the upper end is allowed for floats.
        ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    }
}

TEST(Services, RecordingHostRecordsAndMemoryCanBeOverridden) {
    eng::Runtime rt;
    eng::Application::open_url("https://example.invalid/game");
    eng::Application::compose_mail("help@example.invalid", "Subject", "Body");
    eng::Handheld::vibrate();
    eng::Application::quit();
    // The calls above reach a host that only notes them, so no browser or mail program opens and
    // quit merely sets a flag.
    auto* host = rt.recording_host();
    EXPECT_EQ(host->urls.size(), 1u);
    EXPECT_EQ(host->mails[0].subject, "Subject");
    EXPECT_EQ(host->vibrations, 1);
    EXPECT_TRUE(host->quit_requested);
    EXPECT_GT(eng::SystemInfo::system_memory_size(), 0) << "real memory from the OS";
    // Until this is set the size comes from the operating system; afterwards the host's figure is
    // reported instead.
    host->memory_mb = 4096;
    EXPECT_EQ(eng::SystemInfo::system_memory_size(), 4096);
    // The second argument is recorded along with the level and comes back as
    // last_quality_change_expensive.
    eng::QualitySettings::set_quality_level(1, false);
    EXPECT_EQ(rt.display().quality_level, 1);
    EXPECT_FALSE(rt.display().last_quality_change_expensive);
}

}  // namespace
