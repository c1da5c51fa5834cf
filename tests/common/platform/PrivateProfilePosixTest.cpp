/*
 * Puts the settings file code under two strains that need child processes: several writers on one
 * file at the same time, and a process that runs short of memory. The children report through
 * their exit codes, and the parent judges the file's bytes once they have ended. Wholeness is
 * asked for rather than a given winner, since the scheduler decides the order of the writes.
 */
#include "common/platform/PrivateProfile.h"
#include "tests/common/platform/PrivateProfileFixture.h"
#include "tests/support/system/ChildProcess.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

TEST_F(PrivateProfileTest, WritersInSeveralProcessesLeaveOneWholeFile)
{
    // Writers may replace each other's keys, but a torn or interleaved file would
    // show a missing or doubled key, or a value that no writer stored.
    constexpr int kWriters = 4;
    constexpr int kRounds = 20;
    constexpr int kKeys = 8;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w)
    {
        const pid_t pid = StartChild(
            [this, w]
            {
                bool ok = true;
                for (int r = 0; r < kRounds; ++r)
                {
                    for (int k = 0; k < kKeys; ++k)
                    {
                        // The write stands left of &&, so it is still made after an earlier one
                        // has failed.
                        ok =
                            WriteProfileString("Config", Numbered("K", k),
                                               std::to_string(w) + std::string(200, 'v'), Path()) &&
                            ok;
                    }
                }
                return ok ? 0 : 1;
            });
        ASSERT_GE(pid, 0);
        children.push_back(pid);
    }
    // The writers must have ended before the file is read, or a late write would change it under
    // the checks.
    for (const pid_t pid : children)
    {
        EXPECT_EQ(WaitChild(pid), 0);
    }

    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[Config]");
    std::set<std::string> keys;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        EXPECT_TRUE(keys.insert(key).second) << "doubled " << key;
        EXPECT_EQ(key.size(), 2u) << line;
        EXPECT_EQ(key[0], 'K') << line;
        // One digit for the writer and 200 times 'v' make 201 bytes, so a cut or mixed value shows
        // in its length or its tail.
        ASSERT_EQ(value.size(), 201u) << line;
        EXPECT_TRUE(value[0] >= '0' && value[0] < '0' + kWriters) << line;
        EXPECT_EQ(value.substr(1), std::string(200, 'v')) << line;
    }
    EXPECT_TRUE(keys.count(Numbered("K", kKeys - 1)))
        << "the last key every writer stores is there";
    const QDir folder(QFileInfo(QString::fromStdString(Path())).absolutePath());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"Cfg.ini"})
        << "no temporary file is left behind";
}

TEST_F(PrivateProfileTest, OutOfMemoryGivesDefaultsAndEndsNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory cannot live under an address space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's shadow memory cannot live under an address space limit";
#endif
#endif
    // A full-size file of many keys, read and written in a child whose address space
    // ends a little beyond what it already uses; a bad_alloc that escaped would end
    // it with an abort.
    std::string bytes = "[Config]\nFuncMode=3\n";
    // A line takes 93 bytes and the digits of i, so with up to seven digits it fits in the 100
    // kept free, and the file stays within the limit.
    for (int i = 0; bytes.size() + 100 < kMaxProfileBytes; ++i)
    {
        bytes += Numbered("K", i) + "=" + std::string(90, 'v') + "\n";
    }
    WriteRaw(bytes);

    const pid_t pid = StartChild(
        [this]
        {
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
            {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                {
                    pages = 0;
                }
                std::fclose(statm);
            }
            // The first number in statm is the address space in pages. For example, 2000 pages of
            // 4096 bytes and 1 MiB more give a bound of 8192000 + 1048576 = 9240576 bytes.
            const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (1 << 20);
            const rlimit bound{limit, limit};
            // Without the bound the test would prove nothing, so the child ends with 2, which the
            // parent counts as a failure.
            if (pages == 0 || ::setrlimit(RLIMIT_AS, &bound) != 0)
            {
                return 2;
            }
            const int funcMode = ReadProfileInt("Config", "FuncMode", 7, Path());
            // The result is not looked at: the write may succeed or fail for want of memory, and
            // the parent accepts either as long as the bytes are whole.
            WriteProfileString("Config", "FuncMode", "4", Path());
            return funcMode == 3 || funcMode == 7 ? 0 : 1;
        });
    ASSERT_GE(pid, 0);
    EXPECT_EQ(WaitChild(pid), 0) << "3: an exception escaped; -1: ended by a signal";
    const std::string kept = ReadRaw();
    EXPECT_TRUE(kept == bytes || kept.find("FuncMode=4\n") != std::string::npos)
        << "the file is whole, old or new";
}

} // namespace
