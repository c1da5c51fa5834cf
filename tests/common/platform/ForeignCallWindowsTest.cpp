// The i686 thunk and callback entry against functions of both conventions, called
// often enough that a stack moved by a few bytes a call would show.
#include "common/platform/ForeignCall.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

__attribute__((stdcall)) int StdcallSum(int a, int b, int c)
{
    return a - b * c;
}

int CdeclSum(int a, int b, int c)
{
    return a - b * c;
}

int Handler(void* user, const char* type, const char*)
{
    ++*static_cast<int*>(user);
    return type[0];
}

constexpr int kCalls = 100000;

TEST(ForeignCallWindows, BothConventionsWorkAndShowHowManyBytesTheCalleeRemoved)
{
    const ForeignWord words[] = {static_cast<ForeignWord>(-5), 3, static_cast<ForeignWord>(-2)};
    for (int i = 0; i < kCalls; ++i)
    {
        const ForeignCallOutcome stdcall =
            CallForeign(reinterpret_cast<void*>(&StdcallSum), words, 3, nullptr);
        const ForeignCallOutcome plain =
            CallForeign(reinterpret_cast<void*>(&CdeclSum), words, 3, nullptr);
        ASSERT_EQ(static_cast<int>(stdcall.result), 1);
        ASSERT_EQ(stdcall.calleePopped, 12);
        ASSERT_EQ(static_cast<int>(plain.result), 1);
        ASSERT_EQ(plain.calleePopped, 0);
    }
}

TEST(ForeignCallWindows, TheCallbackEntryReturnsAsItsRecordSays)
{
    int calls = 0;
    ForeignCallbackRecord record;
    record.handler = &Handler;
    record.user = &calls;
    const ForeignCallbackPair pair = ForeignCallbackFor(record);
    EXPECT_EQ(pair.user, &record);
    const ForeignWord words[] = {reinterpret_cast<ForeignWord>(pair.user),
                                 reinterpret_cast<ForeignWord>("YieldChange"),
                                 reinterpret_cast<ForeignWord>("{}")};
    for (const int calleeCleans : {0, 1})
    {
        record.calleeCleans.store(calleeCleans);
        const ForeignCallOutcome outcome =
            CallForeign(reinterpret_cast<void*>(pair.entry), words, 3, nullptr);
        EXPECT_EQ(static_cast<int>(outcome.result), 'Y');
        EXPECT_EQ(outcome.calleePopped, calleeCleans ? 12 : 0);
    }
    EXPECT_EQ(calls, 2);
}

} // namespace
