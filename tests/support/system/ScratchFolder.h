#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// Makes a new, empty folder in the test folder, named PREFIX-<random>; the caller
// removes it.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix)
{
    static std::mt19937_64 s_names{std::random_device{}()};
    for (;;)
    {
        const std::filesystem::path dir =
            std::filesystem::path(testing::TempDir()) / (prefix + "-" + std::to_string(s_names()));
        std::error_code error;
        if (std::filesystem::create_directory(dir, error))
        {
            return dir;
        }
        if (error)
        {
            throw std::filesystem::filesystem_error("cannot make a scratch folder", dir, error);
        }
    }
}
