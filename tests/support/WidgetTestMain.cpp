#include "base/Translations.h"

#include <QApplication>
#include <csignal>
#include <gtest/gtest.h>

// Widget tests draw on Qt's offscreen platform: no display is needed.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translations::install(QProcessEnvironment()); // English, as in the C locale, whatever the machine's
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
