/*
 * Checks the description texts: a message passed in wins over the code, and without one the code
 * is shown.
 */
#include "config/PasswordStoreError.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordStoreError, Descriptions) {
    EXPECT_EQ(PasswordStoreError::itemAlreadyExists().description(), "an item already exists");
    EXPECT_EQ(PasswordStoreError::unhandled(-25293).description(), "password store error -25293");
    EXPECT_EQ(PasswordStoreError::unhandled(2, QString("No such secret")).description(), "No such secret");
}

} // namespace
