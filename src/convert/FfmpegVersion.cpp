/*
 * Runs the program once with -version and passes the first line's leading words to a callback. ask
 * starts the process and returns; the answer, a failed start and the ten second kill come back
 * through the event loop. They meet in settle, which clears the process and stores the result, so
 * a later ask does nothing.
 */
#include "convert/FfmpegVersion.h"

#include <QProcess>
#include <QTimer>
#include <unistd.h>

FfmpegVersion::FfmpegVersion(QString program, std::function<void(const QString&)> known, QObject* parent)
    : QObject(parent), program_(std::move(program)), known_(std::move(known)) {}

FfmpegVersion::~FfmpegVersion() {
    if (probe_) {
        // Disconnected first: the kill would otherwise emit finished and call settle on an object
        // being destroyed.
        probe_->disconnect();
        probe_->kill();
        probe_->waitForFinished(1000);
        delete probe_;
    }
}

QString FfmpegVersion::fromFirstLine(const QString& line) {
    return line.section(QStringLiteral(" Copyright"), 0, 0).trimmed().left(200);
}

void FfmpegVersion::ask() {
    if (version_ || probe_) {
        return;
    }
    probe_ = new QProcess();
    probe_->setProgram(program_);
    probe_->setArguments({QStringLiteral("-version")});
    probe_->setStandardErrorFile(QProcess::nullDevice());
    probe_->setChildProcessModifier([] { ::setpgid(0, 0); }); // like a conversion
    connect(probe_, &QProcess::finished, this, [this] {
        settle(fromFirstLine(QString::fromUtf8(probe_->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0)));
    });
    connect(probe_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start emits no finished; a crash or the kill does, and is settled there.
        if (error == QProcess::FailedToStart) {
            settle(QString()); // no version to name; the first conversion says the program is missing
        }
    });
    probe_->start();
    // A program that does not answer holds nothing up for long.
    QTimer::singleShot(10000, probe_, [probe = probe_] { probe->kill(); });
}

void FfmpegVersion::settle(const QString& version) {
    // Deleted later, because settle runs inside one of the process's own signals.
    probe_->deleteLater();
    probe_ = nullptr;
    version_ = version;
    known_(version);
}
