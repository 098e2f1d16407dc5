#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <vector>

// A program the tests start, by fork(2) and exec: ThreadSanitizer follows a fork, where QProcess's
// vfork-style start (a child in the parent's memory, on the parent thread's state) leaves the
// starting thread's checks switched off for good, and every later report of it false.
class ChildProgram {
public:
    // Starts `program` (looked up in PATH) with `args`, with `environment` added to this process's;
    // its standard output is read here, its standard error goes to this process's.
    ChildProgram(const QString& program, const QStringList& args,
                 const std::vector<std::pair<QByteArray, QByteArray>>& environment = {});
    ~ChildProgram(); // ends it (SIGTERM, then SIGKILL) if it still runs
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Its whole standard output and its exit status, once it ended within `timeoutMs`; none: it
    // did not (it is then killed).
    std::optional<std::pair<QByteArray, int>> finish(int timeoutMs);
    // The first line of its standard output, within `timeoutMs`.
    std::optional<QByteArray> readLine(int timeoutMs);

    // Runs `program` to its end: its standard output and exit status.
    static std::optional<std::pair<QByteArray, int>> run(const QString& program, const QStringList& args,
                                                         int timeoutMs);

private:
    bool readSome(int timeoutMs);
    void end();

    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray read_;
    std::optional<int> status_;
};
