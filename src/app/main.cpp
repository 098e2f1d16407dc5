#include "app/BridgeEnvironment.h"
#include "app/CommandLine.h"
#include "app/HeadlessFrontEnd.h"
#include "app/SingleInstance.h"
#include "app/TerminalPrompt.h"
#include "base/Translations.h"
#include "base/UserSettings.h"
#include "config/ConnectionInfo.h"
#include "config/VividuConfigLoader.h"
#include "host/LanAddress.h"
#include "library/load/LibrarySource.h"
#include "present/BridgeFront.h"
#include "app/AppDelegate.h"
#include "shell/DisplayPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler gets no context, so the pair is global: the handler writes to [1], the event
// loop reads from [0].
int signalPipe[2] = {-1, -1};

// Only calls that are safe in a signal handler may stand here. write() is one; Qt's are not, so
// the real work waits for the event loop.
void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the process exits normally with code 0. exit, not quit:
// a quit asks every window to close first, and the popover shown as a window without a tray
// refuses (a close only minimizes it).
void quitOnTerminationSignals(QCoreApplication& app) {
    // Without the pair no handler is installed, and the signals keep their default effect of
    // ending the process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        app.exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume where possible instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Every watch connection and every file being sent is a descriptor: allow as many as the
// system lets this user have.
void raiseDescriptorLimit() {
    rlimit limit{};
    // Raises the soft limit to the hard one, which needs no privilege: 1024 of 4096 becomes 4096.
    // On failure the old limit simply stays.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A variable that is set but empty counts as no display.
bool haveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Names the application and speaks the user's language from here on.
void describeApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Orvella Vividu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
    Translations::install();
}

void printOut(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    // Into a pipe or journal, stdout is buffered in blocks; without the flush, lines would show up
    // late.
    std::fflush(stdout);
}

// --connection and --qr: the same credentials the bridge uses, shown on demand, with the port of
// the bridge that runs (unless --port says another).
int printCredentials(const CommandLine& options, SettingsStore& settings) {
    const VividuConfig config = VividuConfigLoader::load(PasswordHomes::openDefault(), settings);
    if (config.passwordError) {
        std::fprintf(stderr, "orvella-vividu: %s\n", qPrintable(*config.passwordError));
    }
    if (config.password.isEmpty()) {
        return 1;
    }
    const std::optional<QString> pinned = UserSettings::lanAddress(settings);
    const std::optional<QString> address = LanAddress::localIPv4Address(pinned);
    const int port = options.port ? *options.port
                                  : SingleInstance(SingleInstance::defaultName()).runningPort(2000).value_or(ConnectionInfo::bridgePort);
    const QString baseURL = ConnectionInfo::baseURLFor(address, static_cast<uint16_t>(port));
    if (options.connection) {
        printOut(HeadlessFrontEnd::connectionLine(baseURL, config.password) + QLatin1Char('\n'));
        printOut(HeadlessFrontEnd::addressesLine(
                     LanAddress::candidateAddresses(LanAddress::systemInterfaceAddresses()), address,
                     pinned && !pinned->trimmed().isEmpty()) +
                 QLatin1Char('\n'));
        printOut(HeadlessFrontEnd::appsLine(baseURL) + QLatin1Char('\n'));
    }
    if (options.qr) {
        printOut(HeadlessFrontEnd::qrBlock(ConnectionInfo::connectionPayload(config.password, baseURL)));
    }
    return 0;
}

// --password-store: the same password, in the named home from now on.
int movePassword(const QString& storeName, SettingsStore& settings) {
    const PasswordHomes homes = PasswordHomes::openDefault();
    // The name must be one that homeNamed() knows, since its result is used without a check.
    const PasswordHomes::Home home = *PasswordHomes::homeNamed(storeName);
    const VividuConfig config = VividuConfigLoader::load(homes, settings);
    // With nothing to move, this ends before either home is written to.
    if (config.password.isEmpty()) {
        std::fprintf(stderr, "orvella-vividu: %s\n",
                     qPrintable(QCoreApplication::translate("main", "no password to move: %1")
                                    .arg(config.passwordError.value_or(
                                        QCoreApplication::translate("main", "none is stored")))));
        return 1;
    }
    if (const std::optional<PasswordStoreError> failure = VividuConfigLoader::moveInto(homes, home, config.password, settings)) {
        std::fprintf(stderr, "orvella-vividu: %s\n",
                     qPrintable(QCoreApplication::translate("main", "could not move the password: %1")
                                    .arg(failure->description())));
        return 1;
    }
    printOut(QCoreApplication::translate("main", "The password is now kept in the %1.\n").arg(homes.store(home)->description()));
    return 0;
}

// A pid of 0 means that the lock file gave no readable id, so the number is left out.
QString alreadyRunningText(pid_t pid) {
    return pid > 0 ? QCoreApplication::translate("main", "Orvella Vividu is already running (process %1).").arg(pid)
                   : QCoreApplication::translate("main", "Orvella Vividu is already running.");
}

// A start that would change the running bridge's settings under it changes nothing, and says so.
int refuseWhileRunning(pid_t pid) {
    std::fprintf(stderr, "orvella-vividu: %s %s\n", qPrintable(alreadyRunningText(pid)),
                 qPrintable(QCoreApplication::translate("main", "Nothing was changed: quit it first, or choose the "
                                                                "library in it.")));
    return 1;
}

void warnWithoutLock(const SingleInstance& instance) {
    std::fprintf(stderr, "orvella-vividu: %s\n",
                 qPrintable(QCoreApplication::translate("main", "cannot tell whether another bridge runs (%1); "
                                                                "starting anyway")
                                .arg(instance.error())));
}

// Becomes the one bridge of this user, or says why not: the running bridge is shown (`showRunning`,
// for a desktop start, which gives the exit status) or named. Nothing when this start goes on to
// be the bridge; else the exit status.
std::optional<int> claim(SingleInstance& instance, const CommandLine& options,
                         const std::function<int()>& showRunning) {
    if (instance.acquire()) {
        return std::nullopt;
    }
    if (!instance.error().isEmpty()) {
        warnWithoutLock(instance);
        return std::nullopt;
    }
    if (options.library) {
        return refuseWhileRunning(instance.runningPid());
    }
    if (showRunning) {
        return showRunning();
    }
    std::fprintf(stderr, "orvella-vividu: %s\n", qPrintable(alreadyRunningText(instance.runningPid())));
    return 1;
}

// What a start that serves nothing answers: a mistake on the command line, --help, --version.
std::optional<int> answerAtOnce(int argc, char** argv, const QStringList& arguments, const CommandLine& options) {
    if (!options.error.isEmpty()) {
        // Told in the user's language: read again once the translations are there.
        QCoreApplication app(argc, argv);
        describeApplication();
        std::fprintf(stderr, "orvella-vividu: %s\n", qPrintable(CommandLine::parse(arguments).error));
        return 2;
    }
    if (options.help) {
        QCoreApplication app(argc, argv);
        describeApplication();
        printOut(CommandLine::usage());
        return 0;
    }
    if (options.version) {
        printOut(QStringLiteral("orvella-vividu %1\n").arg(QStringLiteral(ORVELLA_VERSION)));
        return 0;
    }
    return std::nullopt;
}

// Settings are written only by a start that becomes the bridge, or when none runs.
void writeLibrary(const CommandLine& options, SettingsStore& settings) {
    if (options.library) {
        settings.writeText(SettingsKeys::libraryPath, *options.library);
    }
}

// --password-store, --connection, --qr: done, and the program ends.
int runCommand(int argc, char** argv, const CommandLine& options, SettingsStore& settings) {
    QCoreApplication app(argc, argv);
    describeApplication();
    if (options.passwordStore || options.library) {
        if (const pid_t running = SingleInstance(SingleInstance::defaultName()).runningPid(); running > 0) {
            return refuseWhileRunning(running);
        }
    }
    writeLibrary(options, settings);
    return options.passwordStore ? movePassword(*options.passwordStore, settings) : printCredentials(options, settings);
}

// The service: the bridge with the terminal for its output and its questions.
int runHeadless(int argc, char** argv, const CommandLine& options, const std::shared_ptr<SettingsStore>& settings) {
    QCoreApplication app(argc, argv);
    describeApplication();
    SingleInstance instance(SingleInstance::defaultName());
    if (const std::optional<int> status = claim(instance, options, nullptr)) {
        return *status;
    }
    writeLibrary(options, *settings);
    quitOnTerminationSignals(app);
    AppState::Environment environment = BridgeEnvironment::make(settings, true);
    if (options.port) {
        environment.port = *options.port;
    }
    std::shared_ptr<TerminalPrompt> prompt;
    if (isatty(STDIN_FILENO)) {
        prompt = std::make_shared<TerminalPrompt>(STDIN_FILENO, printOut);
        environment.approvalPrompt = prompt;
    }
    AppState state(std::move(environment));
    // Nothing to show: a desktop start is told so; --connection is told the port.
    instance.listen([](const QByteArray&) { return false; }, [&state] { return int(state.port()); });
    BridgeFront front(&state, settings, UserSettings::productSiteHost(*settings));
    HeadlessFrontEnd frontEnd(&front, isatty(STDOUT_FILENO), printOut);
    frontEnd.printStartup();
    return app.exec();
}

// The tray app.
int runTray(int argc, char** argv, const CommandLine& options, const std::shared_ptr<SettingsStore>& settings) {
    if (const QByteArray platform = DisplayPlatform::preferred(DisplayPlatform::current()); !platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    describeApplication();
    // The windows belong to the menu entry: the Wayland app id, and the X11 window's desktop file
    // (its WM_CLASS, "orvella-vividu", is the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.kestrand.OrvellaVividu"));
    // Opened again from the menu while it runs: the running bridge shows itself, this start ends.
    SingleInstance instance(SingleInstance::defaultName());
    const auto showRunning = [&instance] {
        if (instance.showRunning(3000, SingleInstance::launchActivationToken())) {
            return 0;
        }
        // Running without a window to show (headless), or not answering.
        const QString text = alreadyRunningText(instance.runningPid());
        std::fprintf(stderr, "orvella-vividu: %s\n", qPrintable(text));
        QMessageBox::information(nullptr, QStringLiteral("Orvella Vividu"), text);
        return 1;
    };
    if (const std::optional<int> status = claim(instance, options, showRunning)) {
        return *status;
    }
    writeLibrary(options, *settings);
    quitOnTerminationSignals(app);
    AppDelegate::Environment environment;
    environment.state = BridgeEnvironment::make(settings);
    if (options.port) {
        environment.state.port = *options.port;
    }
    environment.productSiteHost = UserSettings::productSiteHost(*settings);
    environment.updates.feed = QUrl(UserSettings::updateFeedURL(*settings));
    environment.updates.current = QVersionNumber::fromString(QStringLiteral(ORVELLA_VERSION));
    environment.libraryLocation = [settings] { return LibrarySource(*settings).location(); };
    AppDelegate delegate(environment);
    delegate.start();
    instance.listen([&delegate](const QByteArray& token) { return delegate.showOnRelaunch(token); },
                    [&delegate] { return int(delegate.state()->port()); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine options = CommandLine::parse(arguments);
    if (const std::optional<int> status = answerAtOnce(argc, argv, arguments, options)) {
        return *status;
    }
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();
    auto settings = std::make_shared<SettingsStore>(SettingsStore::defaultPath());
    if (options.passwordStore || options.qr || options.connection) {
        return runCommand(argc, argv, options, *settings);
    }
    if (options.headless || !haveDisplay()) {
        return runHeadless(argc, argv, options, settings);
    }
    return runTray(argc, argv, options, settings);
}
