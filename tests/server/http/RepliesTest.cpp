/*
 * Fixes the exact status texts and reply bytes, which the server and API tests also compare
 * literally.
 */
#include "server/http/Replies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(Replies, StatusTexts) {
    EXPECT_EQ(Replies::statusText(200), QStringLiteral("200 OK"));
    EXPECT_EQ(Replies::statusText(202), QStringLiteral("202 Accepted"));
    EXPECT_EQ(Replies::statusText(400), QStringLiteral("400 Bad Request"));
    EXPECT_EQ(Replies::statusText(404), QStringLiteral("404 Not Found"));
    EXPECT_EQ(Replies::statusText(413), QStringLiteral("413 Payload Too Large"));
    EXPECT_EQ(Replies::statusText(429), QStringLiteral("429 Too Many Requests"));
    // A code without a text of its own falls back to the word "Status".
    EXPECT_EQ(Replies::statusText(500), QStringLiteral("500 Status"));
}

TEST(Replies, ResponseHeadIsExact) {
    // The head ends with the blank line, so a body can be appended directly.
    EXPECT_EQ(Replies::head(404, QStringLiteral("text/plain"), 9),
              QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                         "Content-Length: 9\r\nConnection: close\r\n\r\n"));
    // message() is head plus body; the length 9 is that of "too large".
    EXPECT_EQ(Replies::message(Replies::payloadTooLarge()),
              QByteArray("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\n"
                         "Content-Length: 9\r\nConnection: close\r\n\r\ntoo large"));
}
