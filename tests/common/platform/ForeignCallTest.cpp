#include "common/platform/ForeignCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int Sum(int a, int b, int c)
{
    return a - b * c;
}

int Fill(char* buffer, int size, int* length)
{
    const std::string text = "OK";
    for (int i = 0; i < size && i <= static_cast<int>(text.size()); ++i)
    {
        buffer[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : '\0';
    }
    *length = static_cast<int>(text.size());
    return 1;
}

int Handler(void* user, const char* type, const char* data)
{
    *static_cast<std::string*>(user) += std::string(type) + ":" + data + ";";
    return 7;
}

TEST(ForeignCall, ArgumentsAndResultsKeepTheirDeclaredTypes)
{
    const ForeignFunction<int(int, int, int)> sum(&Sum);
    EXPECT_EQ(sum(-5, 3, -2), 1);
    EXPECT_EQ(sum(2147483647, 1, 1), 2147483646);

    char buffer[8] = {'x', 'x', 'x'};
    int length = 0;
    const ForeignFunction<int(char*, int, int*)> fill(&Fill);
    EXPECT_EQ(fill(buffer, 8, &length), 1);
    EXPECT_STREQ(buffer, "OK");
    EXPECT_EQ(length, 2);
}

TEST(ForeignCall, AnUnboundFunctionTestsLikeANullPointer)
{
    ForeignFunction<int()> none;
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(static_cast<bool>(none));
    const ForeignFunction<int(int, int, int)> sum(&Sum);
    EXPECT_TRUE(sum != nullptr);
}

TEST(ForeignCall, ACallWithArgumentsTellsTheBindingOnceWhereConventionsDiffer)
{
    ForeignBinding binding;
    binding.Reset(CallConvention::Unknown);
    int reports = 0;
    binding.m_report = [&](CallConvention convention, const std::string& name, bool fromName)
    {
        ++reports;
        EXPECT_EQ(convention, CallConvention::Cdecl);
        EXPECT_EQ(name, "Sum");
        EXPECT_FALSE(fromName);
    };
    ForeignFunction<int(int, int, int)> sum;
    sum.Bind(reinterpret_cast<void*>(&Sum), &binding, "Sum");
    sum(1, 2, 3);
    sum(1, 2, 3);
    EXPECT_EQ(reports, kConventionsDiffer ? 1 : 0);
    EXPECT_EQ(binding.Learned(),
              kConventionsDiffer ? CallConvention::Cdecl : CallConvention::Unknown);
}

TEST(ForeignCall, PopsThatFitNeitherConventionAreToldOnceAndTellNothing)
{
    ForeignBinding binding;
    binding.Reset(CallConvention::Unknown);
    std::vector<std::string> told;
    binding.m_oddPops = [&](const std::string& name, int popped, int bytes)
    { told.push_back(name + ":" + std::to_string(popped) + "/" + std::to_string(bytes)); };
    binding.Saw("VX_SetStartMode", 8, 4);
    binding.Saw("VX_GetResult", 4, 8);
    EXPECT_EQ(told, std::vector<std::string>{"VX_SetStartMode:8/4"});
    EXPECT_EQ(binding.Learned(), CallConvention::Unknown);
    binding.Saw("VX_GetResult", 8, 8);
    EXPECT_EQ(binding.Learned(), CallConvention::Stdcall);
}

TEST(ForeignCall, ANameThatTellsTheConventionSetsHowTheCallbackReturns)
{
    ForeignBinding binding;
    binding.Reset(CallConvention::Unknown);
    EXPECT_EQ(binding.Callback().calleeCleans.load(), 0);
    binding.LearnFromName(CallConvention::Stdcall, "VX_StartService@0");
    EXPECT_EQ(binding.Learned(), CallConvention::Stdcall);
    EXPECT_EQ(binding.Callback().calleeCleans.load(), 1);

    // A forced convention holds whatever the names show.
    binding.Reset(CallConvention::Cdecl);
    binding.LearnFromName(CallConvention::Stdcall, "VX_StartService@0");
    EXPECT_EQ(binding.Callback().calleeCleans.load(), 0);
}

TEST(ForeignCall, TheRegisteredCallbackReachesTheHandlerWithItsUserValue)
{
    std::string seen;
    ForeignCallbackRecord record;
    record.handler = &Handler;
    record.user = &seen;
    const ForeignCallbackPair pair = ForeignCallbackFor(record);
    EXPECT_EQ(pair.entry(pair.user, "ShowLog", "a"), 7);
    EXPECT_EQ(seen, "ShowLog:a;");
}

TEST(ForeignCall, ConventionNamesReadInAnyCase)
{
    EXPECT_EQ(ConventionFromText("stdcall"), CallConvention::Stdcall);
    EXPECT_EQ(ConventionFromText("CDecl"), CallConvention::Cdecl);
    EXPECT_EQ(ConventionFromText("fastcall"), CallConvention::Unknown);
    EXPECT_EQ(ConventionFromText(""), CallConvention::Unknown);
    EXPECT_EQ(ConventionFromPops(0, 8), CallConvention::Cdecl);
    EXPECT_EQ(ConventionFromPops(8, 8), CallConvention::Stdcall);
    EXPECT_EQ(ConventionFromPops(4, 8), CallConvention::Unknown);
    EXPECT_EQ(ConventionFromPops(-1, 8), CallConvention::Unknown);
    EXPECT_EQ(ConventionFromPops(0, 0), CallConvention::Unknown);
}

} // namespace
