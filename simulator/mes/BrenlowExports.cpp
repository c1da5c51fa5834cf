// The exported functions of libBrenlow.so (Brenlow.dll), with C linkage and the
// default C calling convention, each handing its call to the library's one
// instance and recording it in the journal.
#include "simulator/core/Cp936.h"
#include "simulator/mes/MesLibrary.h"

#include <cstring>
#include <utility>

// VX_EXPORT comes from the build: the platform's way to export a C function.

namespace
{

// A text argument as the journal shows it: decoded from code page 936, null for
// a null pointer, the bytes in hexadecimal when they are no code page 936 text.
Json::Value Arg(const char* text)
{
    if (!text)
    {
        return Json::Value(Json::nullValue);
    }
    if (auto utf8 = DecodeCp936(text))
    {
        return Json::Value(*utf8);
    }
    Json::Value bytes(Json::objectValue);
    bytes["hex"] = CJournal::Hex(text);
    return bytes;
}

// What a buffer holds after the call, up to its size.
Json::Value Written(const char* buffer, int size)
{
    if (!buffer || size <= 0)
    {
        return Json::Value(Json::nullValue);
    }
    const std::string text(buffer, strnlen(buffer, static_cast<size_t>(size)));
    return Arg(text.c_str());
}

// Collects the named arguments of one call for the journal. Set returns the object itself so that
// calls can be chained. The values are built before Journaled runs, so the texts are recorded as
// they were before the call; a plain {} gives an empty "args" object.
struct SArgs
{
    Json::Value m_args{Json::objectValue};
    SArgs& Set(const char* name, Json::Value value)
    {
        m_args[name] = std::move(value);
        return *this;
    }
};

// Runs the call and records it, with what `after` adds once it returned.
template <typename FCall, typename FAfter>
int Journaled(const char* name, SArgs args, FCall call, FAfter after)
{
    // The first export a host calls builds the instance here, which opens the journal and starts
    // the library's threads.
    CMesLibrary& library = CMesLibrary::Instance();
    // The entry follows the call because it holds the result. The callbacks that VX_StopService
    // waits for therefore stand in the journal before the stop itself.
    const int result = call(library);
    if (library.Journaling())
    {
        Json::Value entry(Json::objectValue);
        entry["call"] = name;
        entry["args"] = std::move(args.m_args);
        entry["result"] = result;
        // Out buffers and out pointers have their final content only now. With journaling off this
        // is skipped, so `after` must do nothing but add to the entry.
        after(entry);
        library.Record(std::move(entry));
    }
    return result;
}

// For calls without output: the empty lambda leaves the entry with name, arguments and result.
template <typename FCall> int Journaled(const char* name, SArgs args, FCall call)
{
    return Journaled(name, std::move(args), call, [](Json::Value&) {});
}

// A call that fills a text buffer.
template <typename FCall> int Buffered(const char* name, char* buffer, int size, FCall call)
{
    // The output is recorded whatever the result is. A refused call does not write the buffer, so
    // the entry then shows what the caller had in it.
    return Journaled(name, SArgs().Set("size", size), call,
                     [buffer, size](Json::Value& entry)
                     { entry["output"] = Written(buffer, size); });
}

} // namespace

VX_EXPORT int VX_StartService(void)
{
    return Journaled("VX_StartService", {}, [](CMesLibrary& l) { return l.StartService(true); });
}
VX_EXPORT int VX_StartServiceSimple(void)
{
    return Journaled("VX_StartServiceSimple", {},
                     [](CMesLibrary& l) { return l.StartService(false); });
}
VX_EXPORT int VX_StopService(void)
{
    return Journaled("VX_StopService", {}, [](CMesLibrary& l) { return l.StopService(); });
}
VX_EXPORT int VX_CheckService(void)
{
    return Journaled("VX_CheckService", {}, [](CMesLibrary& l) { return l.CheckService(); });
}
VX_EXPORT int VX_CreateProject(const char* project, const char* chipAndAdapter,
                               const char* dataOrJson, int taskCount, int funcMode)
{
    return Journaled(
        "VX_CreateProject",
        SArgs()
            .Set("project", Arg(project))
            .Set("chipAndAdapter", Arg(chipAndAdapter))
            .Set("dataOrJson", Arg(dataOrJson))
            .Set("taskCount", taskCount)
            .Set("funcMode", funcMode),
        [&](CMesLibrary& l)
        { return l.CreateProject(project, chipAndAdapter, dataOrJson, taskCount, funcMode); });
}
VX_EXPORT int VX_GetChecksum(unsigned long long* checksum)
{
    return Journaled(
        "VX_GetChecksum", {}, [&](CMesLibrary& l) { return l.GetChecksum(checksum); },
        [checksum](Json::Value& entry)
        {
            if (checksum)
            {
                entry["checksum"] = static_cast<Json::UInt64>(*checksum);
            }
        });
}
VX_EXPORT int VX_LoadProject(const char* project)
{
    return Journaled("VX_LoadProject", SArgs().Set("project", Arg(project)),
                     [&](CMesLibrary& l) { return l.LoadProject(project); });
}
VX_EXPORT int VX_LoadProjectWithLot(const char* project, const char* modeName, int taskCount)
{
    return Journaled("VX_LoadProjectWithLot",
                     SArgs()
                         .Set("project", Arg(project))
                         .Set("modeName", Arg(modeName))
                         .Set("taskCount", taskCount),
                     [&](CMesLibrary& l)
                     { return l.LoadProjectWithLot(project, modeName, taskCount); });
}
VX_EXPORT int VX_StartProject(void)
{
    return Journaled("VX_StartProject", {}, [](CMesLibrary& l) { return l.StartProject(); });
}
VX_EXPORT int VX_StopProject(void)
{
    return Journaled("VX_StopProject", {}, [](CMesLibrary& l) { return l.StopProject(); });
}
VX_EXPORT int VX_GetResult(char* buffer, int size)
{
    return Buffered("VX_GetResult", buffer, size,
                    [&](CMesLibrary& l) { return l.GetResult(buffer, size); });
}
VX_EXPORT int VX_GetStatus(char* buffer, int size)
{
    return Buffered("VX_GetStatus", buffer, size,
                    [&](CMesLibrary& l) { return l.GetStatus(buffer, size); });
}
VX_EXPORT int VX_GetStatus_Json(char* buffer, int size)
{
    return Buffered("VX_GetStatus_Json", buffer, size,
                    [&](CMesLibrary& l) { return l.GetStatusJson(buffer, size); });
}
VX_EXPORT int VX_GetProgrammerInfo(char* buffer, int size)
{
    return Buffered("VX_GetProgrammerInfo", buffer, size,
                    [&](CMesLibrary& l) { return l.GetProgrammerInfo(buffer, size); });
}
VX_EXPORT int VX_GetProgrammerInfo_Json(char* buffer, int size)
{
    return Buffered("VX_GetProgrammerInfo_Json", buffer, size,
                    [&](CMesLibrary& l) { return l.GetProgrammerInfoJson(buffer, size); });
}
VX_EXPORT int VX_SetProjectParameter(const char* field, const char* nameAndValue)
{
    return Journaled("VX_SetProjectParameter",
                     SArgs().Set("field", Arg(field)).Set("nameAndValue", Arg(nameAndValue)),
                     [&](CMesLibrary& l) { return l.SetProjectParameter(field, nameAndValue); });
}
VX_EXPORT int VX_LoadPartitionTable(const char* path)
{
    return Journaled("VX_LoadPartitionTable", SArgs().Set("path", Arg(path)),
                     [&](CMesLibrary& l) { return l.LoadPartitionTable(path); });
}
VX_EXPORT int VX_GetReport_Json(char* buffer, int size, int* length)
{
    return Journaled(
        "VX_GetReport_Json", SArgs().Set("size", size),
        [&](CMesLibrary& l) { return l.GetReportJson(buffer, size, length); },
        [&](Json::Value& entry)
        {
            entry["output"] = Written(buffer, size);
            if (length)
            {
                entry["length"] = *length;
            }
        });
}
VX_EXPORT int VX_SetMsgHandle(CMesLibrary::MsgProc proc, void* user)
{
    return Journaled("VX_SetMsgHandle",
                     SArgs().Set("proc", proc != nullptr).Set("user", user != nullptr),
                     [&](CMesLibrary& l) { return l.SetMsgHandle(proc, user); });
}
VX_EXPORT int VX_LoadTaskDataToAutomatic(int kind, const char* taskData)
{
    return Journaled("VX_LoadTaskDataToAutomatic",
                     SArgs().Set("kind", kind).Set("taskData", Arg(taskData)),
                     [&](CMesLibrary& l) { return l.LoadTaskDataToAutomatic(kind, taskData); });
}
VX_EXPORT int VX_GetDllVersion(char* buffer, int size)
{
    return Buffered("VX_GetDllVersion", buffer, size,
                    [&](CMesLibrary& l) { return l.GetDllVersion(buffer, size); });
}
VX_EXPORT int VX_SetStartMode(int mode)
{
    return Journaled("VX_SetStartMode", SArgs().Set("mode", mode),
                     [&](CMesLibrary& l) { return l.SetStartMode(mode); });
}
VX_EXPORT int VX_SetAutoStartResponseTime(int ms)
{
    return Journaled("VX_SetAutoStartResponseTime", SArgs().Set("ms", ms),
                     [&](CMesLibrary& l) { return l.SetAutoStartResponseTime(ms); });
}
VX_EXPORT int VX_GetAutoStartResponseTime(void)
{
    return Journaled("VX_GetAutoStartResponseTime", {},
                     [](CMesLibrary& l) { return l.GetAutoStartResponseTime(); });
}
