#include "common/platform/StopRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

// Ctrl-C and a polite kill are taken by the waits, each once, and end nothing.
TEST(StopRequestsPosix, SigintAndSigtermAreTakenOnceEach)
{
    CStopRequests requests;
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(requests.Wait(std::chrono::milliseconds(1000)));
    EXPECT_FALSE(requests.Wait(std::chrono::milliseconds(0)));

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(requests.TakePending(), 2);
    EXPECT_EQ(requests.TakePending(), 0);
}
