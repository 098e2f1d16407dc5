// A real data race, planted where the bridge's own threads run: in a QThread, and in a task of
// QtConcurrent's pool. Built and run only under ThreadSanitizer, which must report it: the proof
// that its suppressions leave races in our code reached from Qt's threads visible.
#include <QCoreApplication>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <cstring>

namespace {

class PlantedCounter {
public:
    [[gnu::noinline]] void bump() { ++count_; } // unguarded, on purpose
    long count() const { return count_; }

private:
    long count_ = 0;
};

void bumpMany(PlantedCounter& counter) {
    for (int n = 0; n < 100000; ++n) {
        counter.bump();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: planted-race qthread|qtconcurrent\n");
        return 2;
    }
    PlantedCounter counter;
    if (std::strcmp(argv[1], "qthread") == 0) {
        QThread* thread = QThread::create([&] { bumpMany(counter); });
        thread->start();
        bumpMany(counter);
        thread->wait();
        delete thread;
    } else if (std::strcmp(argv[1], "qtconcurrent") == 0) {
        QFuture<void> task = QtConcurrent::run([&] { bumpMany(counter); });
        bumpMany(counter);
        task.waitForFinished();
    } else {
        return 2;
    }
    std::printf("counted %ld\n", counter.count());
    return 0;
}
