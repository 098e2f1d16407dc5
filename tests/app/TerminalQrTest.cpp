/*
 * Sends a connection payload through its printed QR form and back: HeadlessFrontEnd::qrBlock draws
 * it as lines of block characters, imageOfBlocks repaints those lines as a picture, and the
 * external zbarimg program reads the picture. What zbarimg prints has to equal the payload that
 * went in.
 */
#include "app/HeadlessFrontEnd.h"
#include "config/ConnectionInfo.h"
#include "support/EventLoop.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns printed block characters back into pixels: each character is two module rows.
QImage imageOfBlocks(const QString& text) {
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    const int width = static_cast<int>(lines.value(0).size());
    const int scale = 6;
    // A module becomes a square of 6 by 6 pixels, so 10 characters by 5 lines give an image of 60
    // by 60.
    QImage image(width * scale, static_cast<int>(lines.size()) * 2 * scale, QImage::Format_Grayscale8);
    for (int row = 0; row < lines.size(); ++row) {
        for (int x = 0; x < width; ++x) {
            const QChar c = lines[row][x];
            const bool top = c == QChar(0x2588) || c == QChar(0x2580);
            const bool bottom = c == QChar(0x2588) || c == QChar(0x2584);
            for (int dy = 0; dy < 2 * scale; ++dy) {
                const bool light = dy < scale ? top : bottom;
                for (int dx = 0; dx < scale; ++dx) {
                    image.setPixel(x * scale + dx, (row * 2) * scale + dy, light ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
                }
            }
        }
    }
    return image;
}

TEST(TerminalQr, PrintedBlocksDecodeToThePayload) {
    const QString payload = ConnectionInfo::connectionPayload("k7m2xq9vtp", "http://192.168.1.20:4747");
    const QString blocks = HeadlessFrontEnd::qrBlock(payload);
    ASSERT_FALSE(blocks.isEmpty());
    // A dark terminal shows the drawn (light) blocks light: invert nothing, decode as printed.
    QTemporaryDir dir;
    imageOfBlocks(blocks).save(dir.filePath("qr.png"));
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "-Sbinary", dir.filePath("qr.png")});
    // Also false when zbarimg could not be started, so a machine without it fails here and not at
    // the comparison.
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), payload);
}

} // namespace
