/*
 * Checks the description texts: a given message is used as it is, otherwise the numeric code is
 * shown.
 */
#include "config/KeychainError.h"

#include <gtest/gtest.h>

namespace {

TEST(KeychainError, Descriptions) {
    EXPECT_EQ(KeychainError::itemAlreadyExists().description(), "an item already exists");
    EXPECT_EQ(KeychainError::unhandled(-25293).description(), "Keychain error -25293");
    EXPECT_EQ(KeychainError::unhandled(2, QString("No such secret")).description(), "No such secret");
}

} // namespace
