/*
 * Turns three payloads into QR images and decodes each one again, so an image that looks right but
 * scans to other text fails.
 */
#include "config/ConnectionInfo.h"
#include "shell/QrImage.h"
#include "shell/WidgetFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(QrImage, DecodesBackToTheExactPayload) {
    for (const QString& payload :
         {ConnectionInfo::connectionPayload("k7m2xq9vtp", "http://192.168.1.20:4747"),
          ConnectionInfo::connectionPayload("Mixed/Case\"Pass", "http://?:4747"), QString::fromUtf8("ünïcode ✓")}) {
        const std::optional<QImage> image = qrImage(payload);
        // Stops the test here because the checks below dereference the optional.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), image->height());
        EXPECT_EQ(image->width() % 8, 0) << "whole 8-pixel modules";
        EXPECT_EQ(decodeQr(*image), payload);
    }
}

} // namespace
