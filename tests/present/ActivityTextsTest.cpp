/*
 * Gives two functions a fixed clock and checks what they return at the edges of their time ranges.
 * The first turns the age of the last watch request into words; the second decides whether the
 * firewall hint shows.
 */
#include "present/ActivityTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ActivityTexts, LastWatchRequest) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    const std::pair<double, const char*> cases[] = {
        {59.9, "Last watch request: just now"},  {-30, "Last watch request: just now"},
        {60, "Last watch request: 1 min ago"},   {3599, "Last watch request: 59 min ago"},
        {3600, "Last watch request: 1 hr ago"},  {86399, "Last watch request: 23 hr ago"},
        {86400, "Last watch request: 1 day ago"}, {172800, "Last watch request: 2 days ago"},
    };
    for (const auto& [age, text] : cases) {
        // Ages are in seconds and added as milliseconds, so 59.9 keeps its fraction and still
        // reads "just now". A negative age is a request later than now.
        EXPECT_EQ(ActivityTexts::lastWatchRequestText(now.addMSecs(static_cast<qint64>(-age * 1000)), now),
                  QString::fromLatin1(text)) << age;
    }
    EXPECT_EQ(ActivityTexts::lastWatchRequestText(std::nullopt, now), "No watch has connected yet");
}

TEST(ActivityTexts, FirewallHint) {
    const QDateTime approved = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    using ActivityTexts::showsFirewallHint;
    // The hint needs an approval, 300 seconds gone by, and no request at or after the approval.
    EXPECT_FALSE(showsFirewallHint(std::nullopt, std::nullopt, approved.addSecs(1000)));
    EXPECT_FALSE(showsFirewallHint(approved, std::nullopt, approved.addSecs(299)));
    EXPECT_TRUE(showsFirewallHint(approved, std::nullopt, approved.addSecs(300)));
    EXPECT_TRUE(showsFirewallHint(approved, approved.addSecs(-1), approved.addSecs(300)));
    EXPECT_FALSE(showsFirewallHint(approved, approved, approved.addSecs(300)));
    EXPECT_FALSE(showsFirewallHint(approved, approved.addSecs(10), approved.addSecs(300)));
}

} // namespace
