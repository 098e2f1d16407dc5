#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QProcess;

// Which FFmpeg converts: "ffmpeg version 5.1.6-0+deb12u1", asked once of `program -version` in the
// background (a program that does not answer within 10 s, or none, is an empty version). A failure
// note names it, so that another FFmpeg tries the song again. Main thread only.
class FfmpegVersion : public QObject {
    Q_OBJECT
public:
    // `known` is called once, with the version, when it is known.
    FfmpegVersion(QString program, std::function<void(const QString& version)> known, QObject* parent = nullptr);
    ~FfmpegVersion() override; // a probe still running is ended

    // Starts the probe, unless it runs or the version is known.
    void ask();
    const std::optional<QString>& version() const { return version_; }

    // The version in the first line of `ffmpeg -version`: the words before the copyright.
    static QString fromFirstLine(const QString& line);

private:
    void settle(const QString& version);

    QString program_;
    std::function<void(const QString&)> known_;
    std::optional<QString> version_;
    QProcess* probe_ = nullptr; // not a child: the conversions are the converter's processes
};
