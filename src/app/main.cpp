#include "app/BridgeEnvironment.h"
#include "shell/AppDelegate.h"

#include <QApplication>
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

bool haveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void describeApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Orvella Vividu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else {
            std::fprintf(stderr, "orvella-vividu: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    auto settings = std::make_shared<SettingsStore>(SettingsStore::defaultPath());

    if (headless || !haveDisplay()) {
        QCoreApplication app(argc, argv);
        describeApplication();
        quitOnTerminationSignals(app);
        AppState state(BridgeEnvironment::make(settings));
        return app.exec();
    }

    QApplication app(argc, argv);
    describeApplication();
    quitOnTerminationSignals(app);
    AppDelegate::Environment environment;
    environment.state = BridgeEnvironment::make(settings);
    environment.productSiteHost =
        settings->readText(SettingsKeys::productSiteHost).value_or(QStringLiteral("kestrand.dev"));
    environment.updates.feed = QUrl(settings->readText(SettingsKeys::updateFeedURL)
                                        .value_or(QStringLiteral("https://%1/orvella/linux/update.json")
                                                      .arg(environment.productSiteHost)));
    environment.updates.current = QVersionNumber::fromString(QStringLiteral(ORVELLA_VERSION));
    AppDelegate delegate(environment);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
