#pragma once

#include "simulator/core/Journal.h"
#include "simulator/core/ScenarioFile.h"
#include "simulator/core/ServerModel.h"
#include "simulator/mes/AutomationTask.h"

#include <json/value.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The state behind libBrenlow.so: one simulated server, its own thread that
// runs create and load commands, moves the lot on and calls the client's
// callback, and one lock around all of it. Every text in and out is code page
// 936; inside it is UTF-8.
class CMesLibrary
{
public:
    // VX_CALLBACK comes from the build: the calling convention of the library's exports.
    using MsgProc = int(VX_CALLBACK*)(void* user, const char* type, const char* data);

    // How often the thread moves a running lot on.
    static constexpr int kTickMs = 10;

    // Reads its scenario from the file, and again whenever the file changes.
    explicit CMesLibrary(const std::string& scenarioPath);
    ~CMesLibrary();
    CMesLibrary(const CMesLibrary&) = delete;
    CMesLibrary& operator=(const CMesLibrary&) = delete;

    // The library's one instance, with the scenario beside the library.
    static CMesLibrary& Instance();

    // One line of the journal (when there is one).
    bool Journaling() const { return m_journal.IsOpen(); }
    void Record(Json::Value entry);

    int StartService(bool withProgrammers);
    int StopService();
    int CheckService();
    int SetMsgHandle(MsgProc proc, void* user);
    int LoadTaskDataToAutomatic(int kind, const char* taskData);
    int LoadPartitionTable(const char* path);
    int SetProjectParameter(const char* field, const char* nameAndValue);
    int CreateProject(const char* project, const char* chipAndAdapter, const char* dataOrJson,
                      int taskCount, int funcMode);
    int GetChecksum(unsigned long long* checksum);
    int LoadProject(const char* project);
    int LoadProjectWithLot(const char* project, const char* modeName, int taskCount);
    int StartProject();
    int StopProject();
    int GetResult(char* buffer, int size);
    int GetStatus(char* buffer, int size);
    int GetStatusJson(char* buffer, int size);
    int GetProgrammerInfo(char* buffer, int size);
    int GetProgrammerInfoJson(char* buffer, int size);
    int GetReportJson(char* buffer, int size, int* length);
    int GetDllVersion(char* buffer, int size);
    int SetStartMode(int mode);
    int SetAutoStartResponseTime(int ms);
    int GetAutoStartResponseTime();

private:
    // The instance: destroyed when the module unloads, or kept to the process's
    // end where the module stays loaded.
    static CMesLibrary& MakeInstance();

    // A create or load command waiting for the thread.
    struct CCommand
    {
        bool m_bCreate = false;
        std::string m_strProjectPath;
        CProject m_project;             // create: the checked request
        std::string m_strModeName;      // load with lot: the mode to run in
        std::optional<int> m_nLotCount; // load with lot: the task count
        std::string m_strErrorText;     // from the scenario: end with this error
        Clock::time_point m_due;        // not before (DelayMs)
    };
    struct CMessage
    {
        std::string m_strType;
        std::string m_strData; // code page 936
    };

    // Counts the call, reads the scenario again when it changed and applies its
    // switch for the VX_ function: waits DelayMs, then gives 0 when the call is
    // to fail (a set ErrorText becomes the result text). Returns nullopt when the
    // call goes on, with a copy of the switch in `fault`.
    std::optional<int> Enter(const char* operation, std::optional<CFaultSwitch>& fault);
    int Refuse(const std::string& reason);
    // Counts a callback of the type and gives its switch; under the lock.
    const CFaultSwitch* CallbackFault(const std::string& type);
    void Post(std::string type, const std::string& utf8Data);
    // Queues a callback for the delivering threads, as its switch asks.
    void Queue(std::string type, std::string cp936Data, const CFaultSwitch* fault);
    void PostYield(const CYield& delta);
    int AcceptCommand(CCommand command, const std::optional<CFaultSwitch>& fault);
    void RunCommand(CCommand command);
    int PutJson(char* buffer, int size, Json::Value document, const char* key,
                const std::optional<CFaultSwitch>& fault);
    // Runs create and load commands and moves the lot on.
    void Run();
    // Hands queued messages to the callback; several of these may run at once.
    void Deliver();
    bool IsDeliverer(std::thread::id id) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle; // a delivery ended
    CScenarioFile m_source;
    CJournal m_journal;
    std::map<std::string, int, std::less<>> m_calls; // per operation and callback type
    CServerModel m_model;
    bool m_bStarted = false;
    bool m_bQuit = false;
    MsgProc m_proc = nullptr;
    void* m_pUser = nullptr;
    std::string m_strResult; // UTF-8, empty while a command runs
    std::optional<CCommand> m_command;
    bool m_bCommandRunning = false;
    std::optional<std::uint64_t> m_nChecksum;
    std::string m_strProjectPath;
    std::string m_strPartitionTable;
    std::vector<std::pair<std::string, std::string>> m_properties;
    std::optional<CAutomationTask> m_task;
    bool m_bLotWasRunning = false;
    int m_nStartMode = 0;
    int m_nAutoStartResponseMs = 1000;
    std::deque<CMessage> m_messages;
    int m_nDelivering = 0; // callbacks running now
    std::thread m_thread;
    std::vector<std::thread> m_deliverers;
};
