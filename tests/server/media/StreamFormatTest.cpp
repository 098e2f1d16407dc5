#include "server/media/StreamFormat.h"

#include <gtest/gtest.h>

namespace {

// What a client's maxBitRate and format make of a song: the file itself, or a copy's format and
// bit rate.
TEST(StreamFormat, TheFileUnlessTheClientAsksForLessOrForAnotherFormat) {
    struct Case {
        const char* suffix;
        int bitRate;      // as the source said; 0: unknown
        int64_t size;     // with a length of 100 s
        QHash<QString, QString> params;
        std::optional<StreamFormat> expected;
    };
    const Case cases[] = {
        {"flac", 900, 0, {}, std::nullopt}, // the watch: neither parameter
        {"flac", 900, 0, {{"maxBitRate", "0"}}, std::nullopt},
        {"flac", 900, 0, {{"maxBitRate", "128"}}, StreamFormat{"mp3", 128}},
        {"flac", 900, 0, {{"maxBitRate", "100"}}, StreamFormat{"mp3", 96}},  // an MP3 bit rate
        {"flac", 900, 0, {{"maxBitRate", "8"}}, StreamFormat{"mp3", 32}},    // the lowest there is
        {"flac", 900, 0, {{"maxBitRate", "2000"}}, std::nullopt},
        {"mp3", 320, 0, {{"maxBitRate", "320"}}, std::nullopt},
        {"mp3", 320, 0, {{"maxBitRate", "192"}, {"format", "mp3"}}, StreamFormat{"mp3", 192}},
        {"mp3", 128, 0, {{"format", "mp3"}}, std::nullopt}, // already what is asked for
        {"m4a", 256, 0, {{"format", "mp3"}}, StreamFormat{"mp3", 192}},    // the default bit rate
        {"m4a", 128, 0, {{"format", "mp3"}}, StreamFormat{"mp3", 128}},    // never above the file's
        {"flac", 900, 0, {{"format", "opus"}}, StreamFormat{"opus", 128}},
        {"flac", 900, 0, {{"format", "OPUS"}, {"maxBitRate", "99"}}, StreamFormat{"opus", 96}},
        {"flac", 900, 0, {{"format", "opus"}, {"maxBitRate", "1000"}}, StreamFormat{"opus", 256}},
        {"opus", 96, 0, {{"format", "opus"}, {"maxBitRate", "128"}}, std::nullopt},
        {"flac", 900, 0, {{"format", "raw"}, {"maxBitRate", "128"}}, std::nullopt},
        {"flac", 900, 0, {{"format", "aac"}}, std::nullopt},                         // not offered: the file
        {"flac", 900, 0, {{"format", "aac"}, {"maxBitRate", "64"}}, StreamFormat{"mp3", 64}},
        {"flac", 900, 0, {{"maxBitRate", "-5"}}, std::nullopt},
        {"flac", 900, 0, {{"maxBitRate", "lots"}}, std::nullopt},
        // No bit rate from the source: from the size over the length (12,500,000 bytes: 1000 kbit/s).
        {"flac", 0, 12'500'000, {{"maxBitRate", "320"}}, StreamFormat{"mp3", 320}},
        {"mp3", 0, 1'000'000, {{"maxBitRate", "320"}}, std::nullopt}, // 80 kbit/s
        {"flac", 0, 0, {{"maxBitRate", "320"}}, std::nullopt},       // unknown: the file
    };
    for (const Case& c : cases) {
        VividuTrack track;
        track.suffix = c.suffix;
        track.bitRate = c.bitRate;
        track.sizeBytes = c.size;
        track.durationSeconds = 100;
        const std::optional<StreamFormat> got = StreamFormat::of(c.params, track);
        std::string asked = c.suffix;
        for (auto it = c.params.begin(); it != c.params.end(); ++it) {
            asked += " " + it.key().toStdString() + "=" + it.value().toStdString();
        }
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << asked;
        if (got) {
            EXPECT_EQ(got->format, c.expected->format) << asked;
            EXPECT_EQ(got->kbps, c.expected->kbps) << asked;
        }
    }
}

} // namespace
