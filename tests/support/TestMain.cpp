#include "base/Translations.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    Translations::install(QProcessEnvironment()); // English, as in the C locale, whatever the machine's
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
