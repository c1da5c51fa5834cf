#pragma once

#include "tests/support/system/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

// Two processes save their own settings into one file, `rounds` times each, while
// this one reads the file over and over: every content read, and the last, must be
// one of `wholeSets` (one writer's whole set of keys), never a mix of both.
inline void ExpectSavesNeverMix(const std::string& path, const std::function<bool()>& saveFirst,
                                const std::function<bool()>& saveSecond,
                                const std::set<std::string>& wholeSets, int rounds)
{
    const auto saveRounds = [rounds](const std::function<bool()>& save)
    {
        return [rounds, &save]
        {
            for (int round = 0; round < rounds; ++round)
            {
                if (!save())
                {
                    return 1;
                }
            }
            return 0;
        };
    };
    const auto read = [&path]
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    ASSERT_TRUE(saveFirst());
    const pid_t writers[] = {StartChild(saveRounds(saveFirst)), StartChild(saveRounds(saveSecond))};
    int running = 2;
    int results[] = {-1, -1};
    std::set<std::string> mixed;
    while (running > 0)
    {
        const std::string content = read();
        if (wholeSets.count(content) == 0)
        {
            mixed.insert(content);
        }
        for (int i = 0; i < 2; ++i)
        {
            int status = 0;
            if (writers[i] > 0 && ::waitpid(writers[i], &status, WNOHANG) == writers[i])
            {
                results[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                --running;
            }
        }
    }
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(wholeSets.count(read()), 1u) << read();
    EXPECT_TRUE(mixed.empty()) << mixed.size() << " mixed contents, one of them:\n"
                               << (mixed.empty() ? "" : *mixed.begin());
}
