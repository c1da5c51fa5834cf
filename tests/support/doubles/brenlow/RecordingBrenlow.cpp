// A stand-in for the MES interface library that records every call in order and
// answers as a test scripts it. Built twice: with every VX_ name, and without
// VX_LoadTaskDataToAutomatic (BRENLOW_NO_AUTOMATIC); on Windows also with stdcall
// functions and callback (BRENLOW_EXPORT and BRENLOW_CALLBACK from the build), and
// with a check that VX_StartService makes first (BRENLOW_START_CHECK, a function of
// another source: 1 when it passed). The Rec_ functions that tests script it with
// are always of the default convention (RECORDING_EXPORT).

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef int(BRENLOW_CALLBACK* ServerMsgProc)(void* user, const char* type, const char* data);

#ifdef BRENLOW_START_CHECK
extern "C" int BRENLOW_START_CHECK();
#endif

namespace
{

// Results and outputs are scripted per function as a sequence: each call takes
// the next entry, and the last entry stays for every later call.
template <typename T> struct Script
{
    std::deque<T> entries;

    bool Next(T& value)
    {
        if (entries.empty())
        {
            return false;
        }
        value = entries.front();
        if (entries.size() > 1)
        {
            entries.pop_front();
        }
        return true;
    }
};

struct Recorder
{
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<std::string, Script<int>> results;
    std::map<std::string, Script<std::string>> outputs;
    std::set<std::string> unterminated; // functions that fill a buffer without a zero byte
    int reportLength = INT_MIN;         // INT_MIN: the report's own byte count
    ServerMsgProc proc = nullptr;
    void* user = nullptr;
};

Recorder& State()
{
    static Recorder recorder;
    return recorder;
}

// Records the call and returns the result scripted for the function (default 1).
int Record(const char* function, const std::string& arguments)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.calls.push_back(std::string(function) + "(" + arguments + ")");
    int result = 1;
    r.results[function].Next(result);
    return result;
}

std::string Output(const char* function)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    std::string text;
    r.outputs[function].Next(text);
    return text;
}

bool Unterminated(const char* function)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    return r.unterminated.count(function) != 0;
}

std::string Text(const char* text)
{
    return text == nullptr ? std::string("null") : std::string(text);
}

// Copies the next scripted output of `function` into a caller's buffer,
// zero-terminated; a function set to fill without a zero byte copies as much as
// fits and adds none when the text fills the buffer.
int CopyOutput(const char* function, char* buf, int size)
{
    const std::string text = Output(function);
    if (buf != nullptr && size > 0)
    {
        const std::size_t room = static_cast<std::size_t>(size);
        if (Unterminated(function) && text.size() >= room)
        {
            std::memcpy(buf, text.data(), room);
        }
        else
        {
            const std::size_t n = std::min(text.size(), room - 1);
            std::memcpy(buf, text.data(), n);
            buf[n] = '\0';
        }
    }
    return static_cast<int>(text.size());
}

int BufferCall(const char* function, char* buf, int size)
{
    const int result = Record(function, std::to_string(size));
    CopyOutput(function, buf, size);
    return result;
}

} // namespace

BRENLOW_EXPORT int VX_StartService()
{
    const int result = Record("VX_StartService", "");
#ifdef BRENLOW_START_CHECK
    if (BRENLOW_START_CHECK() != 1)
    {
        return 0;
    }
#endif
    return result;
}

BRENLOW_EXPORT int VX_StartServiceSimple()
{
    return Record("VX_StartServiceSimple", "");
}

BRENLOW_EXPORT int VX_StopService()
{
    return Record("VX_StopService", "");
}

BRENLOW_EXPORT int VX_CheckService()
{
    return Record("VX_CheckService", "");
}

BRENLOW_EXPORT int VX_CreateProject(const char* project, const char* chipAndAdapter,
                                    const char* dataOrJson, int taskCount, int funcMode)
{
    return Record("VX_CreateProject", Text(project) + "," + Text(chipAndAdapter) + "," +
                                          Text(dataOrJson) + "," + std::to_string(taskCount) + "," +
                                          std::to_string(funcMode));
}

// The scripted output is the checksum, in any base strtoull reads ("0x12AB").
BRENLOW_EXPORT int VX_GetChecksum(unsigned long long* checksum)
{
    const int result = Record("VX_GetChecksum", "");
    if (checksum != nullptr)
    {
        *checksum = std::strtoull(Output("VX_GetChecksum").c_str(), nullptr, 0);
    }
    return result;
}

BRENLOW_EXPORT int VX_LoadProject(const char* project)
{
    return Record("VX_LoadProject", Text(project));
}

BRENLOW_EXPORT int VX_StartProject()
{
    return Record("VX_StartProject", "");
}

BRENLOW_EXPORT int VX_StopProject()
{
    return Record("VX_StopProject", "");
}

BRENLOW_EXPORT int VX_GetResult(char* buf, int size)
{
    return BufferCall("VX_GetResult", buf, size);
}

BRENLOW_EXPORT int VX_GetStatus(char* buf, int size)
{
    return BufferCall("VX_GetStatus", buf, size);
}

BRENLOW_EXPORT int VX_GetStatus_Json(char* buf, int size)
{
    return BufferCall("VX_GetStatus_Json", buf, size);
}

BRENLOW_EXPORT int VX_GetProgrammerInfo(char* buf, int size)
{
    return BufferCall("VX_GetProgrammerInfo", buf, size);
}

BRENLOW_EXPORT int VX_GetProgrammerInfo_Json(char* buf, int size)
{
    return BufferCall("VX_GetProgrammerInfo_Json", buf, size);
}

BRENLOW_EXPORT int VX_SetProjectParameter(const char* field, const char* nameAndValue)
{
    return Record("VX_SetProjectParameter", Text(field) + "," + Text(nameAndValue));
}

BRENLOW_EXPORT int VX_LoadPartitionTable(const char* path)
{
    return Record("VX_LoadPartitionTable", Text(path));
}

BRENLOW_EXPORT int VX_LoadProjectWithLot(const char* project, const char* modeName, int taskCount)
{
    return Record("VX_LoadProjectWithLot",
                  Text(project) + "," + Text(modeName) + "," + std::to_string(taskCount));
}

// The scripted output is the report, copied as it is (zero bytes included); its
// byte count, or the length set with Rec_SetReportLength, goes to *length.
BRENLOW_EXPORT int VX_GetReport_Json(char* buf, int size, int* length)
{
    const int result = Record("VX_GetReport_Json", std::to_string(size));
    const std::string report = Output("VX_GetReport_Json");
    const std::size_t n = std::min(report.size(), static_cast<std::size_t>(std::max(size, 0)));
    if (buf != nullptr)
    {
        std::memcpy(buf, report.data(), n);
    }
    if (length != nullptr)
    {
        Recorder& r = State();
        std::lock_guard lock(r.mutex);
        *length = r.reportLength != INT_MIN ? r.reportLength : static_cast<int>(n);
    }
    return result;
}

BRENLOW_EXPORT int VX_SetMsgHandle(ServerMsgProc proc, void* user)
{
    const int result = Record("VX_SetMsgHandle", std::string(proc != nullptr ? "proc" : "null") +
                                                     "," + (user != nullptr ? "user" : "null"));
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.proc = proc;
    r.user = user;
    return result;
}

#ifndef BRENLOW_NO_AUTOMATIC
BRENLOW_EXPORT int VX_LoadTaskDataToAutomatic(int kind, const char* taskData)
{
    return Record("VX_LoadTaskDataToAutomatic", std::to_string(kind) + "," + Text(taskData));
}
#endif

BRENLOW_EXPORT int VX_GetDllVersion(char* buf, int size)
{
    return BufferCall("VX_GetDllVersion", buf, size);
}

BRENLOW_EXPORT int VX_SetStartMode(int mode)
{
    return Record("VX_SetStartMode", std::to_string(mode));
}

BRENLOW_EXPORT int VX_SetAutoStartResponseTime(int ms)
{
    return Record("VX_SetAutoStartResponseTime", std::to_string(ms));
}

BRENLOW_EXPORT int VX_GetAutoStartResponseTime()
{
    return Record("VX_GetAutoStartResponseTime", "");
}

// The scripting side, for tests.

RECORDING_EXPORT void Rec_Reset()
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.calls.clear();
    r.results.clear();
    r.outputs.clear();
    r.unterminated.clear();
    r.reportLength = INT_MIN;
    r.proc = nullptr;
    r.user = nullptr;
}

RECORDING_EXPORT void Rec_SetResult(const char* function, int result)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.results[function].entries = {result};
}

// Appends a result to the function's sequence.
RECORDING_EXPORT void Rec_PushResult(const char* function, int result)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.results[function].entries.push_back(result);
}

// Text that the function writes into its buffer (or, for VX_GetChecksum, the value).
RECORDING_EXPORT void Rec_SetOutput(const char* function, const char* text)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.outputs[function].entries = {text};
}

// Appends `size` bytes to the function's sequence of outputs.
RECORDING_EXPORT void Rec_PushOutput(const char* function, const char* bytes, int size)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.outputs[function].entries.emplace_back(bytes, static_cast<std::size_t>(size));
}

// From now on the function fills a buffer that its text does not fit without
// adding a zero byte.
RECORDING_EXPORT void Rec_SetUnterminated(const char* function)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.unterminated.insert(function);
}

// The length that VX_GetReport_Json reports, whatever it copied.
RECORDING_EXPORT void Rec_SetReportLength(int length)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    r.reportLength = length;
}

RECORDING_EXPORT int Rec_CallCount()
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(r.calls.size());
}

// Copies call `index` into buf, zero-terminated; returns its full length, or -1
// when there is no such call.
RECORDING_EXPORT int Rec_Call(int index, char* buf, int size)
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    if (index < 0 || index >= static_cast<int>(r.calls.size()))
    {
        return -1;
    }
    const std::string& call = r.calls[static_cast<std::size_t>(index)];
    if (buf != nullptr && size > 0)
    {
        const std::size_t n = std::min(call.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buf, call.data(), n);
        buf[n] = '\0';
    }
    return static_cast<int>(call.size());
}

// The user value of the callback registered last; null when none is.
RECORDING_EXPORT void* Rec_CallbackUser()
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    return r.user;
}

// The callback and user value registered last, read under the lock.
static std::pair<ServerMsgProc, void*> RegisteredCallback()
{
    Recorder& r = State();
    std::lock_guard lock(r.mutex);
    return {r.proc, r.user};
}

// Calls the registered callback as the library would; -1 when none is registered.
RECORDING_EXPORT int Rec_SendMessage(const char* type, const char* data)
{
    const auto [proc, user] = RegisteredCallback();
    return proc == nullptr ? -1 : proc(user, type, data);
}

// Calls the registered callback `count` times from each of `threads` threads of
// the library's own, all at once; returns when every thread has finished. The
// calls are not recorded. -1 when no callback is registered, else 0.
RECORDING_EXPORT int Rec_SendMessageFromThreads(const char* type, const char* data, int threads,
                                                int count)
{
    // Copies, not a structured binding, so that the senders' lambda can capture them.
    const auto registered = RegisteredCallback();
    const auto proc = registered.first;
    void* const user = registered.second;
    if (proc == nullptr)
    {
        return -1;
    }
    const std::string typeText(type);
    const std::string dataText(data);
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
    {
        senders.emplace_back(
            [&]
            {
                for (int i = 0; i < count; ++i)
                {
                    proc(user, typeText.c_str(), dataText.c_str());
                }
            });
    }
    for (std::thread& sender : senders)
    {
        sender.join();
    }
    return 0;
}
