/*
 * Exercises CSerial, a byte buffer that is appended to at the end and read from the front. Most
 * tests are tables whose lambdas act on a fresh buffer; the bytes left unread are then compared,
 * and ExpectConsistent checks the storage behind them. The fixture receives log calls through a
 * static sink, so a test can pin the exact text of a failure or show that nothing was logged.
 * Together they cover growth in 4096-byte blocks, compaction, wire layout, short reads and sizes
 * that cannot be allocated.
 */
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A null UnreadData() becomes an empty vector, so the result does not tell a buffer without
// storage from one that was read to its end. Tests that care check Buffer() or Size() as well.
Bytes Unread(const CSerial& s)
{
    return s.UnreadData() ? Bytes(s.UnreadData(), s.UnreadData() + s.UnreadCount()) : Bytes{};
}

Bytes Filled(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // The values run 1, 8, 15 and wrap at index 37, where 260 becomes 4. As 7 is odd, the
        // pattern repeats only every 256 bytes, so a copy that is off by a few bytes shows.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

// The buffer's invariant, and the promise that nothing but zeros lies behind the
// unread bytes.
void ExpectConsistent(const CSerial& s)
{
    // Added in 64 bits, so a sum that wraps in 32 bits cannot pass as small.
    ASSERT_LE(std::uint64_t(s.Offset()) + s.UnreadCount(), s.Size());
    if (s.Buffer() == nullptr)
    {
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_EQ(s.Offset(), 0u);
        EXPECT_EQ(s.UnreadCount(), 0u);
        return;
    }
    EXPECT_EQ(s.Size() % 4096, 0u);
    // Covers the tail only, not the bytes in front of Offset() that were already read. With one
    // byte stored in a new block it checks indexes 1 to 4095. ASSERT stops at the first wrong byte
    // instead of reporting thousands.
    for (std::uint32_t i = s.Offset() + s.UnreadCount(); i < s.Size(); ++i)
    {
        ASSERT_EQ(s.Buffer()[i], 0) << "at " << i;
    }
}

// Collects what WriteLog hands to the sink while it exists.
class SerialTest : public testing::Test
{
protected:
    SerialTest() { CLogMsg::SetLogSink(&SerialTest::Collect, this); }
    // Without this, a later log call would reach a fixture that no longer exists.
    ~SerialTest() override { CLogMsg::SetLogSink(nullptr, nullptr); }

    // Static because the sink is a plain function; the fixture comes back through pUser. Level and
    // text are stored in step, so equal indexes belong to one message.
    static void Collect(void* pUser, int nLevel, const char* pszText)
    {
        auto* self = static_cast<SerialTest*>(pUser);
        self->m_levels.push_back(nLevel);
        self->m_texts.emplace_back(pszText);
    }

    std::vector<int> m_levels;
    std::vector<std::string> m_texts;
};

// The steps to run on a new buffer and the state expected after them. size is the whole storage,
// not the number of unread bytes.
struct BlockCase
{
    const char* name;
    std::function<void(CSerial&)> act;
    std::uint32_t size;
    std::uint32_t offset;
    Bytes unread;
};

TEST_F(SerialTest, GrowsAndCompactsInWholeBlocksCountingOnlyUnreadBytes)
{
    const Bytes k5000 = Filled(5000);
    const BlockCase cases[] = {
        {"one byte allocates a block",
         [](CSerial& s) { s << std::uint8_t(0x42); },
         4096,
         0,
         {0x42}},
        {"4097 bytes at once allocate two blocks",
         [&](CSerial& s) { s.AppendBuffer(k5000.data(), 4097); }, 8192, 0,
         Bytes(k5000.begin(), k5000.begin() + 4097)},
        {"a full block moves into a bigger one",
         [&](CSerial& s)
         {
             // Fills the block exactly, so one more byte needs 4097 and the storage becomes two
             // blocks.
             s.AppendBuffer(k5000.data(), 4096);
             s << std::uint8_t(0xEE);
         },
         8192, 0,
         [&]
         {
             Bytes b(k5000.begin(), k5000.begin() + 4096);
             b.push_back(0xEE);
             return b;
         }()},
        {"growth drops the bytes already read",
         [&](CSerial& s)
         {
             // After 10 bytes are read, 4086 are unread, and 4086 + 11 = 4097 is one more than a
             // block holds. With 10 new bytes the total would be just 4096. The unread bytes move
             // to the front, so the offset is 0 again.
             s.AppendBuffer(k5000.data(), 4096);
             s.DeleteBuffer(10);
             s.AppendBuffer(k5000.data(), 11);
         },
         8192, 0,
         [&]
         {
             Bytes b(k5000.begin() + 10, k5000.begin() + 4096);
             b.insert(b.end(), k5000.begin(), k5000.begin() + 11);
             return b;
         }()},
        {"reading up to 4096 bytes moves nothing",
         [&](CSerial& s)
         {
             // 4096 is the last offset that leaves the data in place; the 904 unread bytes stay
             // where they are in the 8192.
             s.AppendBuffer(k5000.data(), 5000);
             s.DeleteBuffer(4096);
         },
         8192, 4096, Bytes(k5000.begin() + 4096, k5000.end())},
        {"reading 4100 of 5000 compacts the rest",
         [&](CSerial& s)
         {
             s.AppendBuffer(k5000.data(), 5000);
             // 4096 bytes leave the block in place; the next four pass the limit.
             std::uint8_t block[32];
             // 128 reads of 32 bytes make 4096, so the offset check below sits exactly on the
             // limit. The 32-bit read then brings it to 4100, and the remaining 900 bytes move
             // into a single block.
             for (int i = 0; i < 128; ++i)
             {
                 s.SerialOutBuffer(block);
             }
             EXPECT_EQ(s.Offset(), 4096u);
             std::uint32_t value = 0;
             s >> value;
         },
         4096, 0, Bytes(k5000.begin() + 4100, k5000.end())},
        {"reading all 5000 at once releases the storage",
         [&](CSerial& s)
         {
             // The offset passes 4096 with nothing left to keep, so the storage goes altogether. A
             // small buffer read to its end keeps its block, as DeleteBufferReportsByItsResult
             // shows.
             s.AppendBuffer(k5000.data(), 5000);
             s.DeleteBuffer(5000);
         },
         0,
         0,
         {}},
        {"Clear releases the storage",
         [&](CSerial& s)
         {
             // 100 bytes are far below the compaction limit, so here it is Clear itself that frees
             // the block.
             s.AppendBuffer(k5000.data(), 100);
             s.Clear();
         },
         0,
         0,
         {}},
    };
    for (const BlockCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSerial s;
        c.act(s);
        EXPECT_EQ(s.Size(), c.size);
        EXPECT_EQ(s.Offset(), c.offset);
        EXPECT_EQ(Unread(s), c.unread);
        ExpectConsistent(s);
    }
    EXPECT_TRUE(m_texts.empty());
}

TEST_F(SerialTest, ATextReadAfterEverythingWasReadRaises)
{
    // 4999 characters and the zero byte make 5000, enough for the first read to pass the 4096
    // limit and release the storage. The second read therefore meets a null buffer, not merely an
    // empty one.
    const std::string text(4999, 'x');
    CSerial s;
    s << text;
    std::string read;
    s >> read;
    EXPECT_EQ(read, text);
    EXPECT_EQ(s.Buffer(), nullptr);
    std::string again = "kept";
    EXPECT_THROW(s >> again, CVXException);
    EXPECT_EQ(again, "kept");
    EXPECT_TRUE(m_texts.empty()) << "a text read without storage logs nothing";
}

struct LayoutCase
{
    const char* name;
    std::function<void(CSerial&)> write;
    Bytes wire;
};

// Fields carry no tag and no length: integers go out low byte first, and text as its own bytes
// followed by one zero byte. A reader has to know the order and the types.
TEST_F(SerialTest, WritesEveryFieldKindInWireOrder)
{
    const std::string chinese = "\xD5\xBE\xB5\xE3 1"; // "站点 1" in code page 936
    const LayoutCase cases[] = {
        {"text then 32-bit value",
         [](CSerial& s) { s << "S1" << std::uint32_t(5); },
         {0x53, 0x31, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"8-bit value", [](CSerial& s) { s << std::uint8_t(0xA5); }, {0xA5}},
        {"-1 as 32-bit value", [](CSerial& s) { s << std::int32_t(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"32-bit little-endian",
         [](CSerial& s) { s << std::uint32_t(0x12345678); },
         {0x78, 0x56, 0x34, 0x12}},
        {"64-bit zero", [](CSerial& s) { s << std::uint64_t(0); }, Bytes(8, 0)},
        {"empty text is one zero byte", [](CSerial& s) { s << std::string(); }, {0x00}},
        {"Chinese text keeps its bytes",
         [&](CSerial& s) { s << chinese; },
         {0xD5, 0xBE, 0xB5, 0xE3, 0x20, 0x31, 0x00}},
        {"raw block unchanged",
         [](CSerial& s)
         {
             // The zeros at both ends show that a raw block is copied by its count and gets no
             // terminator.
             const std::uint8_t raw[] = {0x00, 0xFF, 0x00};
             s.AppendBuffer(raw, 3);
         },
         {0x00, 0xFF, 0x00}},
        {"nothing appended allocates nothing", [](CSerial& s) { s.AppendBuffer(nullptr, 0); }, {}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSerial s;
        c.write(s);
        EXPECT_EQ(Unread(s), c.wire);
        ExpectConsistent(s);
    }
}

TEST_F(SerialTest, ReadsBackWhatWasWritten)
{
    const std::string chinese = "\xB7\xFE\xCE\xF1\xC6\xF7"; // "服务器" in code page 936
    CSerial s;
    // These fields take 1 + 4 + 7 + 4 + 1 = 17 bytes, each text counting its zero byte. With the
    // pair and the raw block that makes 51, which the reads below must use up in the same order.
    s << std::uint8_t(7) << std::int32_t(-1) << chinese << std::uint32_t(0xCAFEBABE) << "";
    // Low byte first, so the 16-bit read must give 0x1234.
    const std::uint8_t pair[] = {0x34, 0x12};
    s.AppendBuffer(pair, 2);
    std::array<std::uint8_t, 32> raw{};
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        // Runs from 0xF0 down to 0xD1: all bytes differ, so a swapped or shifted copy is noticed.
        raw[i] = static_cast<std::uint8_t>(0xF0 - i);
    }
    s.AppendBuffer(raw.data(), 32);

    std::uint8_t u8 = 0;
    std::int32_t i32 = 0;
    // Starts as "x", so the check below proves that reading an empty text overwrites the
    // destination.
    std::string text, empty = "x";
    std::uint32_t u32 = 0;
    std::uint16_t u16 = 0;
    std::array<std::uint8_t, 32> rawRead{};
    s >> u8 >> i32 >> text >> u32 >> empty >> u16;
    s.SerialOutBuffer(rawRead);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(i32, -1);
    EXPECT_EQ(text, chinese);
    EXPECT_EQ(u32, 0xCAFEBABEu);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(rawRead, raw);
    EXPECT_EQ(s.UnreadCount(), 0u);
    EXPECT_TRUE(m_texts.empty());
}

// One read that asks for more than is there, or only just enough. left is compared whether or not
// the read raises, because a failed read must leave its bytes unread.
struct ShortReadCase
{
    const char* name;
    Bytes unread; // empty: a new buffer without storage
    std::function<void(CSerial&)> read;
    bool bRaises;
    Bytes left;
    std::string logged; // "" for nothing; %p of the storage is checked separately
};

TEST_F(SerialTest, ShortReadsRaiseOrStopWithoutLosingBytes)
{
    const ShortReadCase cases[] = {
        {"32-bit value from 3 bytes",
         {1, 2, 3},
         [](CSerial& s)
         {
             std::uint32_t v = 99;
             try
             {
                 s >> v;
             }
             catch (const CVXException&)
             {
                 EXPECT_EQ(v, 99u) << "the destination stays unchanged";
                 // Caught only to look at v; passed on so that the EXPECT_THROW around the case
                 // still sees it.
                 throw;
             }
         },
         true,
         {1, 2, 3},
         "SerialOut Error: Buffer=%p,BytesResidue=3 OutBytes=4"},
        {"16-bit value from 1 byte",
         {9},
         [](CSerial& s)
         {
             std::uint16_t v = 0;
             s >> v;
         },
         true,
         {9},
         "SerialOut Error: Buffer=%p,BytesResidue=1 OutBytes=2"},
        {"8-bit value from a new buffer",
         {},
         [](CSerial& s)
         {
             std::uint8_t v = 0;
             s >> v;
         },
         true,
         {},
         "SerialOut Error: Buffer=%p,BytesResidue=0 OutBytes=1"},
        {"32-byte block from 31 bytes", Bytes(31, 0xAB),
         [](CSerial& s)
         {
             std::uint8_t block[32] = {};
             s.SerialOutBuffer(block);
         },
         true, Bytes(31, 0xAB), "Serial Out Buffer Error: Buffer=%p,BytesResidue=31 OutBytes=32"},
        {"text up to the zero byte",
         {0x61, 0x62, 0x00, 0x63},
         [](CSerial& s)
         {
             // Takes three bytes, "ab" and the zero, and leaves 0x63 for the next read.
             std::string t;
             s >> t;
             EXPECT_EQ(t, "ab");
         },
         false,
         {0x63},
         ""},
        {"text without a zero byte",
         {0x61, 0x62, 0x63},
         [](CSerial& s)
         {
             // The text is delivered, but removing it counts a zero byte too: 3 + 1 = 4 is more
             // than the 3 unread bytes. DeleteBuffer refuses and logs, nothing is raised, and the
             // same bytes remain unread.
             std::string t;
             s >> t;
             EXPECT_EQ(t, "abc");
         },
         false,
         {0x61, 0x62, 0x63},
         "Delete Buffer Error: Buffer Residue=3, Delete Length=4"},
        {"text from a new buffer",
         {},
         [](CSerial& s)
         {
             std::string t;
             s >> t;
         },
         true,
         {},
         ""},
    };
    for (const ShortReadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture lives for the whole table, so messages of the case before must go first.
        m_texts.clear();
        m_levels.clear();
        CSerial s;
        // Skipped for an empty case, so that the read meets a buffer that has never had storage.
        if (!c.unread.empty())
        {
            s.AppendBuffer(c.unread.data(), static_cast<std::uint32_t>(c.unread.size()));
        }
        if (c.bRaises)
        {
            EXPECT_THROW(c.read(s), CVXException);
        }
        else
        {
            EXPECT_NO_THROW(c.read(s));
        }
        EXPECT_EQ(Unread(s), c.left);
        ExpectConsistent(s);
        if (c.logged.empty())
        {
            EXPECT_TRUE(m_texts.empty());
            continue;
        }
        std::string expected = c.logged;
        // The address is only known at run time. It can be taken after the read because a failed
        // read leaves the storage in place; a new buffer gives the null pointer. It is formatted
        // with %p here too, since the spelling of a pointer depends on the C library.
        if (const std::size_t at = expected.find("%p"); at != std::string::npos)
        {
            char address[32];
            std::snprintf(address, sizeof address, "%p", static_cast<const void*>(s.Buffer()));
            expected.replace(at, 2, address);
        }
        EXPECT_EQ(m_texts, std::vector<std::string>{expected});
        // Exactly one message per failure, at level 2.
        EXPECT_EQ(m_levels, std::vector<int>{2});
    }
}

TEST_F(SerialTest, AppendsThatCannotGrowRaiseAndStoreNothing)
{
    const std::uint8_t one = 1;
    // None of these fits in 32 bits beside the 10 bytes already held. 0xFFFFFFFF + 10 would wrap
    // to 9 and 0xFFFFFFF8 + 10 to 2. 0xFFFFF001 + 10 = 0xFFFFF00B does not wrap by itself, but
    // rounding it up to a whole block gives 0x100000000.
    const std::uint32_t requests[] = {0xFFFFFFFF, 0xFFFFF001, 0xFFFFFFF8};
    for (const std::uint32_t n : requests)
    {
        SCOPED_TRACE(n);
        m_texts.clear();
        CSerial s;
        s.AppendBuffer("0123456789", 10);
        // Bytes behind `one` are never read: the size check fails first.
        EXPECT_THROW(s.AppendBuffer(&one, n), CVXException);
        EXPECT_EQ(Unread(s), Bytes({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
        EXPECT_EQ(m_texts, std::vector<std::string>{"IncreaseBuffer Error: dwSize=0"});
        // Called directly, the same refusal is a result of -1 and not an exception. It comes after
        // the log check, so a message from this call would not be counted there.
        EXPECT_EQ(s.IncreaseBuffer(n), -1);
    }
}

TEST_F(SerialTest, DeleteBufferReportsByItsResult)
{
    CSerial s;
    s << "abc";
    // "abc" and its zero byte make 4, so 5 is one too many. Unlike the short reads of values, this
    // does not raise: it returns -1, logs, and removes nothing.
    EXPECT_EQ(s.DeleteBuffer(5), -1);
    EXPECT_EQ(m_texts,
              std::vector<std::string>{"Delete Buffer Error: Buffer Residue=4, Delete Length=5"});
    EXPECT_EQ(s.UnreadCount(), 4u);
    EXPECT_EQ(s.DeleteBuffer(4), 0);
    EXPECT_EQ(s.UnreadCount(), 0u);
    EXPECT_NE(s.Buffer(), nullptr) << "a small read keeps its block";
}

} // namespace
