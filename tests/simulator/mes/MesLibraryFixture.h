#pragma once

#include "common/platform/Cp936Codec.h"
#include "common/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <json/reader.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

// Helpers and the fixture of the simulated library's contract tests.

using Proc = int (*)(void*, const char*, const char*);

// The library's file as the platform names it (libBrenlow.so, Brenlow.dll).
inline constexpr const char* kLibraryFile = SIM_LIBRARY_FILE;

// Code page 936 bytes of a UTF-8 text, as Tessaly hands its texts over.
inline std::string Cp936(const std::string& utf8)
{
    return Utf8ToCp936(utf8).text;
}

// A UTF-8 path for the standard streams (on Windows a narrow path would be read in
// the system's code page).
inline std::filesystem::path Utf8Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

inline std::optional<Json::Value> Parse(const std::string& text)
{
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
    {
        return std::nullopt;
    }
    return value;
}

// What the callback received, from which thread.
struct CReceived
{
    // Guards both lists, which the library's thread fills while the test reads them.
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_messages;
    // Has one entry for each message, at the same index.
    std::vector<std::thread::id> m_threads;

    // Static, so that it fits the plain function pointer of Proc; the object comes back through
    // user. Both texts are copied into strings, so they outlive the call.
    static int Handle(void* user, const char* type, const char* data)
    {
        auto* self = static_cast<CReceived*>(user);
        std::lock_guard lock(self->m_mutex);
        self->m_messages.emplace_back(type, data);
        self->m_threads.push_back(std::this_thread::get_id());
        return 0;
    }
    // Takes the lock itself, so the caller must not hold m_mutex already.
    size_t Count(const std::string& type)
    {
        std::lock_guard lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                                 [&](const auto& m) { return m.first == type; }));
    }
};

// A copy of the built library in a folder of its own, with its scenario beside it,
// loaded as Tessaly loads it.
class MesLibraryTest : public testing::Test
{
protected:
    void Load(const std::string& scenario)
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(SIM_SERVER_DIR "/") + kLibraryFile,
                                m_dir.filePath(kLibraryFile)));
        if (!scenario.empty())
        {
            std::ofstream(Utf8Path(Path("orvanta-sim.json"))) << scenario;
        }
        m_module = LoadSharedLibrary(Path(kLibraryFile), nullptr);
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override { ReleaseSharedLibrary(m_module); }

    std::string Path(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Utf8Path(Path(name)), std::ios::binary) << bytes;
        return Path(name);
    }

    // F has to be the exact signature of the export, because the cast checks nothing.
    template <typename F> F Fn(const char* name)
    {
        auto* address = ResolveFunction(m_module, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<F>(address);
    }
    int Call(const char* name) { return Fn<int (*)()>(name)(); }
    // A text output read through a buffer of the given size, as Tessaly reads it.
    std::pair<int, std::string> Text(const char* name, int size = 4096)
    {
        // The buffer has one byte more than the library is told of, and strnlen stops at the given
        // size, so an answer without a terminator is still read within bounds.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
        const int r = Fn<int (*)(char*, int)>(name)(buffer.data(), size);
        return {r, std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(size)))};
    }
    // Polls VX_GetResult every few milliseconds until the command has ended.
    std::string WaitResult()
    {
        std::string result;
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                const auto [r, text] = Text("VX_GetResult", 64);
                EXPECT_EQ(r, 1);
                result = text;
                // An empty text means that the command is still running. Success and error both
                // end the wait, and the caller tells them apart.
                return !text.empty();
            }));
        return result;
    }
    // Returns whether the command was accepted, not how it ended. The converted texts live until
    // the call returns.
    int Create(const std::string& project, const std::string& chips, const std::string& data,
               int taskCount = 10, int mode = 3)
    {
        return Fn<int (*)(const char*, const char*, const char*, int, int)>("VX_CreateProject")(
            Cp936(project).c_str(), Cp936(chips).c_str(), Cp936(data).c_str(), taskCount, mode);
    }
    int LoadProject(const std::string& project)
    {
        return Fn<int (*)(const char*)>("VX_LoadProject")(Cp936(project).c_str());
    }
    // Starts the service, makes and loads a project of the task count.
    void Prepare(int taskCount)
    {
        ASSERT_EQ(Call("VX_StartService"), 1);
        const std::string data = WriteFile("d.bin", "abc");
        ASSERT_EQ(Create(Path("p.vzp"), "{S34ML}{TSOP48}", data, taskCount), 1);
        // The command writes the project file in the background, so loading has to wait for its
        // end.
        ASSERT_EQ(WaitResult(), "OK");
        ASSERT_EQ(LoadProject(Path("p.vzp")), 1);
        ASSERT_EQ(WaitResult(), "OK");
    }
    std::optional<Json::Value> Status()
    {
        const auto [r, text] = Text("VX_GetStatus_Json");
        EXPECT_EQ(r, 1);
        return Parse(text);
    }

    QTemporaryDir m_dir;
    // Outlives the library, whose thread may still be calling back until TearDown.
    CReceived m_received;
    // Stays null until Load has succeeded.
    ModuleHandle m_module = nullptr;
};

// No waiting between rounds, some failures and a fixed seed: lots end quickly and still have
// something to count.
inline constexpr const char* kFast = R"({"CycleTimeMs": 0, "FailRate": 0.3, "Seed": 5})";
