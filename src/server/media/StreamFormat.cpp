/*
 * Decides whether a song is sent as its own file or as a re-encoded copy, and at what bit rate.
 * The wanted format and limit are weighed against the file's own rate, and the outcome is fitted
 * to a rate of the chosen encoder.
 */
#include "server/media/StreamFormat.h"

#include <algorithm>
#include <array>

namespace {

constexpr int defaultMp3Kbps = 192;
constexpr int defaultOpusKbps = 128;

// The largest MPEG-1 Layer III bit rate at or under `kbps`.
int mp3Rate(int kbps) {
    static constexpr std::array<int, 14> rates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    // Starting at the lowest rate gives 32 for anything below it. The table ascends, so the last
    // rate that fits wins: 200 gives 192.
    int chosen = rates.front();
    for (const int rate : rates) {
        if (rate <= kbps) {
            chosen = rate;
        }
    }
    return chosen;
}

// Opus from 16 to 256 kbit/s (beyond it no one hears a difference), in steps of 8.
int opusRate(int kbps) { return std::clamp(kbps / 8 * 8, 16, 256); }

} // namespace

int StreamFormat::fileKbps(const VividuTrack& track) {
    if (track.bitRate > 0) {
        return track.bitRate;
    }
    if (track.durationSeconds > 0 && track.sizeBytes > 0) {
        // 6,000,000 bytes over 240 s are 200,000 bit/s, so 200. The cap keeps the value within int
        // before the cast.
        return static_cast<int>(std::min<int64_t>(track.sizeBytes * 8 / track.durationSeconds / 1000, 100000));
    }
    return 0;
}

std::optional<StreamFormat> StreamFormat::of(const QHash<QString, QString>& params, const VividuTrack& track) {
    const QString asked = params.value(QStringLiteral("format")).trimmed().toLower();
    if (asked == u"raw") {
        return std::nullopt;
    }
    bool ok = false;
    int maxKbps = params.value(QStringLiteral("maxBitRate")).trimmed().toInt(&ok);
    if (!ok || maxKbps < 0) {
        maxKbps = 0;
    }
    const int fileRate = fileKbps(track);
    // With a limit set, an unknown rate (0) does not count as under it, so a file already in the
    // wanted format is still converted.
    const bool underLimit = maxKbps == 0 || (fileRate > 0 && fileRate <= maxKbps);
    std::string format;
    if (asked == u"mp3" || asked == u"opus") {
        format = asked.toStdString();
        const std::string suffix = track.suffix.str();
        if (suffix == format && underLimit) {
            return std::nullopt; // the file is what was asked for
        }
    } else if (maxKbps > 0 && fileRate > maxKbps) {
        format = "mp3";
    } else {
        return std::nullopt;
    }
    int kbps = maxKbps > 0 ? maxKbps : (format == "mp3" ? defaultMp3Kbps : defaultOpusKbps);
    if (fileRate > 0) {
        // A copy richer than its source gains nothing: a 100 kbit/s file asked for as mp3 without
        // a limit takes min(192, 100) = 100, which mp3Rate turns into 96.
        kbps = std::min(kbps, fileRate);
    }
    return StreamFormat{format, format == "mp3" ? mp3Rate(kbps) : opusRate(kbps)};
}

QString StreamFormat::contentType(const std::string& format) {
    return format == "opus" ? QStringLiteral("audio/ogg") : QStringLiteral("audio/mpeg");
}
