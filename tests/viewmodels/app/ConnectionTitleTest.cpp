/*
 * Checks that ConnectionTitle appends the connection state to the base title after two spaces and
 * "---".
 */
#include <gtest/gtest.h>

#include "viewmodels/app/ConnectionTitle.h"

namespace odrik {
namespace {

TEST(ConnectionTitleTest, AppendsTheStateToTheBaseTitle) {
    EXPECT_EQ(ConnectionTitle("ODRIK Vehicle Monitor", true), "ODRIK Vehicle Monitor  --- Device Connected");
    EXPECT_EQ(ConnectionTitle("ODRIK Vehicle Monitor", false), "ODRIK Vehicle Monitor  --- Device Disconnected");
}

}  // namespace
}  // namespace odrik
