#include "common/platform/Cp936Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// Fixed bytes are needed beside the round trips, which would still pass if both directions shared
// the same mistake.
TEST(Cp936Codec, KnownBytesBothWays)
{
    const CodecResult encoded = Utf8ToCp936("中文");
    ASSERT_TRUE(encoded.ok) << encoded.error;
    EXPECT_EQ(encoded.text, "\xD6\xD0\xCE\xC4");

    const CodecResult decoded = Cp936ToUtf8("\xD6\xD0\xCE\xC4");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.text, "中文");
}

// Empty text is a success with an empty result, so callers must look at the flag and not at the
// text.
TEST(Cp936Codec, RoundTripsChineseAsciiAndEmptyText)
{
    for (const std::string text :
         {"服务器路径", "D:\\Orvanta\\服务器 v1.2 (测试)", "plain ASCII 0123", "", "，。：“”"})
    {
        const CodecResult encoded = Utf8ToCp936(text);
        ASSERT_TRUE(encoded.ok) << text << ": " << encoded.error;
        EXPECT_TRUE(encoded.error.empty());
        const CodecResult decoded = Cp936ToUtf8(encoded.text);
        ASSERT_TRUE(decoded.ok) << text << ": " << decoded.error;
        EXPECT_EQ(decoded.text, text);
    }
}

// The offset counts input bytes and points at the start of the sequence that cannot be converted.
struct FailureCase
{
    const char* name;
    bool toCp936;
    std::string input;
    std::size_t offset;
};

// For example, 中 takes three bytes in UTF-8, so the cut character after it is reported at byte 3;
// in code page 936 two whole characters fill four bytes, but one puts the lone lead byte at 2.
TEST(Cp936Codec, BadInputFailsWithTheByteOffset)
{
    const FailureCase cases[] = {
        {"byte that is never UTF-8", true, "ab\xFF", 2},
        {"UTF-8 cut inside a character", true, "中\xE6\x96", 3},
        {"overlong UTF-8", true, "x\xC0\xAF", 1},
        {"character without a code page 936 form", true, "ok 😀", 3},
        {"0xFF in code page 936", false, "ab\xFF", 2},
        {"lead byte with a bad trail byte", false, "\xD6\xD0\x81\x20", 2},
        {"lead byte at the end", false, "\xD6\xD0\xD6", 2},
    };
    for (const FailureCase& c : cases)
    {
        const CodecResult result = c.toCp936 ? Utf8ToCp936(c.input) : Cp936ToUtf8(c.input);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.text.empty()) << c.name;
        const std::string expected = c.toCp936
                                         ? "The text cannot be converted from UTF-8 to code page "
                                           "936 at byte " +
                                               std::to_string(c.offset) + "."
                                         : "The text cannot be converted from code page 936 to "
                                           "UTF-8 at byte " +
                                               std::to_string(c.offset) + ".";
        EXPECT_EQ(result.error, expected) << c.name;
    }
}

TEST(Cp936Codec, ConvertsOnManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t, &failures]
            {
                for (int i = 0; i < 500; ++i)
                {
                    const std::string text = "线程" + std::to_string(t) + "第" + std::to_string(i);
                    const CodecResult encoded = Utf8ToCp936(text);
                    const CodecResult decoded = Cp936ToUtf8(encoded.text);
                    if (!encoded.ok || !decoded.ok || decoded.text != text)
                    {
                        ++failures[t];
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Cp936Codec, PrefixNeverEndsInsideADoubleByteCharacter)
{
    struct Case
    {
        std::string text;
        std::size_t maxBytes;
        std::size_t length;
    };
    const std::string zhongwen = "\xD6\xD0\xCE\xC4";
    const Case cases[] = {
        {zhongwen, 4, 4}, {zhongwen, 3, 2},       {zhongwen, 1, 0},
        {zhongwen, 0, 0}, {"a" + zhongwen, 2, 1}, {"a" + zhongwen, 3, 3},
        {"abc", 2, 2},    {"ab\xD6", 3, 3},       {"abc", 10, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Cp936PrefixLength(c.text, c.maxBytes), c.length) << c.text << " " << c.maxBytes;
    }
}

} // namespace
