/*
 * Checks that md5Hex gives the published digests in lower-case hexadecimal, for an empty input as
 * well as for text.
 */
#include "server/subsonic/SubsonicAuth.h"

#include <gtest/gtest.h>

namespace {

TEST(SubsonicAuth, Md5KnownAnswers) {
    // RFC 1321 test suite.
    EXPECT_EQ(SubsonicAuth::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(SubsonicAuth::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(SubsonicAuth::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

} // namespace
