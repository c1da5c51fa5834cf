/*
 * Shows that a wait without a request runs out with false and leaves nothing counted.
 */
#include "common/platform/StopRequests.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(StopRequests, WithoutARequestTheWaitEndsEmptyAndNothingIsPending)
{
    CStopRequests requests;
    EXPECT_FALSE(requests.Wait(std::chrono::milliseconds(20)));
    EXPECT_EQ(requests.TakePending(), 0);
}
