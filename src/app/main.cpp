#include "activity/DBusSleepInhibitor.h"
#include "activity/SyncLog.h"
#include "config/VividuConfigLoader.h"
#include "core/AppState.h"
#include "library/LibrarySource.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the process exits normally with code 0.
void quitOnTerminationSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") != 0) {
            std::fprintf(stderr, "orvella-vividu: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvella Vividu"));
    std::signal(SIGPIPE, SIG_IGN);
    quitOnTerminationSignals(app);

    AppState::Environment environment;
    environment.settings = std::make_shared<SettingsStore>(SettingsStore::defaultPath());
    environment.loadConfig = [settings = environment.settings] {
        return VividuConfigLoader::load(Keychain::openDefault(), *settings);
    };
    environment.sleepProvider = std::make_shared<DBusSleepInhibitor>(environment.log);
    environment.syncLogPath = SyncLog::defaultPath();
    environment.announcer.relayHost =
        environment.settings->readText(SettingsKeys::relayHost).value_or(QString::fromLatin1(Announcer::defaultRelayHost));
    environment.announcer.relayCAFile =
        environment.settings->readText(SettingsKeys::relayCAFile).value_or(QString());
    environment.loadLibrary = [settings = environment.settings] {
        return LibrarySource(*settings).load();
    };
    AppState state(std::move(environment));
    return app.exec();
}
