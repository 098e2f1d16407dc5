#include "support/ChildProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProgram::ChildProgram(const QString& program, const QStringList& args,
                           const std::vector<std::pair<QByteArray, QByteArray>>& environment) {
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& arg : args) {
        words.push_back(arg.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        for (const auto& [name, value] : environment) {
            ::setenv(name.constData(), value.constData(), 1);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
}

ChildProgram::~ChildProgram() {
    end();
    if (out_ >= 0) {
        ::close(out_);
    }
}

void ChildProgram::end() {
    if (pid_ <= 0 || status_) {
        return;
    }
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            return;
        }
        ::usleep(20000);
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
}

bool ChildProgram::readSome(int timeoutMs) {
    if (out_ < 0) {
        return false;
    }
    pollfd readable{out_, POLLIN, 0};
    if (::poll(&readable, 1, std::max(0, timeoutMs)) <= 0) {
        return false;
    }
    char buffer[65536];
    const ssize_t got = ::read(out_, buffer, sizeof(buffer));
    if (got <= 0) {
        ::close(out_);
        out_ = -1; // the end of its output
        return false;
    }
    read_.append(buffer, got);
    return true;
}

std::optional<QByteArray> ChildProgram::readLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!read_.contains('\n')) {
        if (!readSome(int(deadline.remainingTime())) && (out_ < 0 || deadline.hasExpired())) {
            return std::nullopt;
        }
    }
    const qsizetype end = read_.indexOf('\n');
    QByteArray line = read_.left(end);
    read_.remove(0, end + 1);
    return line;
}

std::optional<std::pair<QByteArray, int>> ChildProgram::finish(int timeoutMs) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (out_ >= 0 && !deadline.hasExpired()) {
        readSome(int(deadline.remainingTime()));
    }
    while (!deadline.hasExpired()) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            return std::pair(read_, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::usleep(5000);
    }
    end();
    return std::nullopt;
}

std::optional<std::pair<QByteArray, int>> ChildProgram::run(const QString& program, const QStringList& args,
                                                            int timeoutMs) {
    ChildProgram child(program, args);
    return child.finish(timeoutMs);
}
