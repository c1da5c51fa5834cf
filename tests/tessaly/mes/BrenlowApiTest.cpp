#include "tessaly/mes/BrenlowApi.h"
#include "common/platform/SharedLibrary.h"

#include "tests/support/MessageBoxes.h"
#include "tests/support/brenlow/RecordingLibrary.h"
#include "tests/support/prompts/ScriptedPrompts.h"
#include "tests/tessaly/ServerFolder.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

template <auto Member> bool IsBound(const CBrenlowApi& api)
{
    return api.*Member != nullptr;
}

// One row per function, in the order the names are resolved: whether its pointer
// is set, a call through it, and what the recording library notes for that call.
struct ExportCase
{
    bool (*isBound)(const CBrenlowApi&);
    void (*call)(CBrenlowApi&);
    const char* record;
};

char g_buf[8];
unsigned long long g_checksum;
int g_length;

const ExportCase kExports[] = {
    {&IsBound<&CBrenlowApi::m_pfnStartService>, [](CBrenlowApi& a) { a.m_pfnStartService(); },
     "VX_StartService()"},
    {&IsBound<&CBrenlowApi::m_pfnStartServiceSimple>,
     [](CBrenlowApi& a) { a.m_pfnStartServiceSimple(); }, "VX_StartServiceSimple()"},
    {&IsBound<&CBrenlowApi::m_pfnStopService>, [](CBrenlowApi& a) { a.m_pfnStopService(); },
     "VX_StopService()"},
    {&IsBound<&CBrenlowApi::m_pfnCheckService>, [](CBrenlowApi& a) { a.m_pfnCheckService(); },
     "VX_CheckService()"},
    {&IsBound<&CBrenlowApi::m_pfnCreateProject>,
     [](CBrenlowApi& a) { a.m_pfnCreateProject("p.vzp", "{c}{a}", "d.bin", 5, 3); },
     "VX_CreateProject(p.vzp,{c}{a},d.bin,5,3)"},
    {&IsBound<&CBrenlowApi::m_pfnGetChecksum>,
     [](CBrenlowApi& a) { a.m_pfnGetChecksum(&g_checksum); }, "VX_GetChecksum()"},
    {&IsBound<&CBrenlowApi::m_pfnLoadProject>, [](CBrenlowApi& a) { a.m_pfnLoadProject("p.vzp"); },
     "VX_LoadProject(p.vzp)"},
    {&IsBound<&CBrenlowApi::m_pfnStartProject>, [](CBrenlowApi& a) { a.m_pfnStartProject(); },
     "VX_StartProject()"},
    {&IsBound<&CBrenlowApi::m_pfnStopProject>, [](CBrenlowApi& a) { a.m_pfnStopProject(); },
     "VX_StopProject()"},
    {&IsBound<&CBrenlowApi::m_pfnGetResult>, [](CBrenlowApi& a) { a.m_pfnGetResult(g_buf, 8); },
     "VX_GetResult(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetStatus>, [](CBrenlowApi& a) { a.m_pfnGetStatus(g_buf, 8); },
     "VX_GetStatus(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetStatus_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetStatus_Json(g_buf, 8); }, "VX_GetStatus_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetProgrammerInfo>,
     [](CBrenlowApi& a) { a.m_pfnGetProgrammerInfo(g_buf, 8); }, "VX_GetProgrammerInfo(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetProgrammerInfo_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetProgrammerInfo_Json(g_buf, 8); },
     "VX_GetProgrammerInfo_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetDllVersion>,
     [](CBrenlowApi& a) { a.m_pfnGetDllVersion(g_buf, 8); }, "VX_GetDllVersion(8)"},
    {&IsBound<&CBrenlowApi::m_pfnSetStartMode>, [](CBrenlowApi& a) { a.m_pfnSetStartMode(2); },
     "VX_SetStartMode(2)"},
    {&IsBound<&CBrenlowApi::m_pfnSetAutoStartResponseTime>,
     [](CBrenlowApi& a) { a.m_pfnSetAutoStartResponseTime(300); },
     "VX_SetAutoStartResponseTime(300)"},
    {&IsBound<&CBrenlowApi::m_pfnGetAutoStartResponseTime>,
     [](CBrenlowApi& a) { a.m_pfnGetAutoStartResponseTime(); }, "VX_GetAutoStartResponseTime()"},
    {&IsBound<&CBrenlowApi::m_pfnSetProjectParameter>,
     [](CBrenlowApi& a) { a.m_pfnSetProjectParameter("f", "n=v"); },
     "VX_SetProjectParameter(f,n=v)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadPartitionTable>,
     [](CBrenlowApi& a) { a.m_pfnLoadPartitionTable("t.mbn"); }, "VX_LoadPartitionTable(t.mbn)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadProjectWithLot>,
     [](CBrenlowApi& a) { a.m_pfnLoadProjectWithLot("p.vzp", "Program", 7); },
     "VX_LoadProjectWithLot(p.vzp,Program,7)"},
    {&IsBound<&CBrenlowApi::m_pfnGetReport_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetReport_Json(g_buf, 8, &g_length); }, "VX_GetReport_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnSetMsgHandle>,
     [](CBrenlowApi& a) { a.m_pfnSetMsgHandle(nullptr, nullptr); }, "VX_SetMsgHandle(null,null)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadTaskDataToAutomatic>,
     [](CBrenlowApi& a) { a.m_pfnLoadTaskDataToAutomatic(1, "t"); },
     "VX_LoadTaskDataToAutomatic(1,t)"},
};

std::size_t BoundCount(const CBrenlowApi& api)
{
    std::size_t count = 0;
    while (count < std::size(kExports) && kExports[count].isBound(api))
    {
        ++count;
    }
    return count;
}

bool NothingBound(const CBrenlowApi& api)
{
    for (const ExportCase& e : kExports)
    {
        if (e.isBound(api))
        {
            return false;
        }
    }
    return true;
}

class BrenlowApiTest : public testing::Test
{
public:
    BrenlowApiTest() { m_api.m_pPromptOwner = &m_owner; }

    std::string EmptyFolder() const { return m_dir.path().toStdString(); }

    std::string FolderWithTextFile() const { return FolderWithTextLibrary(m_dir); }

    CScriptedPrompts m_prompts;
    CRecordingLibrary m_full{kBrenlowFullFolder};
    CRecordingLibrary m_noAutomatic{kBrenlowNoAutomaticFolder};
    QTemporaryDir m_dir;
    QWidget m_owner;
    CBrenlowApi m_api;
};

TEST_F(BrenlowApiTest, FullLibraryBindsEveryFunctionToItsOwnExport)
{
    EXPECT_EQ(m_api.m_hModule, nullptr);
    EXPECT_TRUE(NothingBound(m_api));

    m_api.m_strPath = CRecordingLibrary::PathIn(kBrenlowFullFolder);
    ASSERT_EQ(m_api.Load(), 0);
    EXPECT_TRUE(m_prompts.Texts().empty());
    EXPECT_NE(m_api.m_hModule, nullptr);

    std::vector<std::string> expected;
    for (const ExportCase& e : kExports)
    {
        ASSERT_TRUE(e.isBound(m_api)) << e.record;
        e.call(m_api);
        expected.push_back(e.record);
    }
    EXPECT_EQ(m_full.Calls(), expected);
}

struct LoadCase
{
    const char* name;
    std::string (*folder)(const BrenlowApiTest&);
    std::vector<std::string> boxPatterns; // regular expressions, in order
    std::size_t boundCount;
    bool opened;
};

class BrenlowApiLoadFailure : public BrenlowApiTest, public testing::WithParamInterface<LoadCase>
{
};

TEST_P(BrenlowApiLoadFailure, ShowsTheBoxesInOrderAndKeepsWhatResolved)
{
    const LoadCase& c = GetParam();
    m_api.m_strPath = CRecordingLibrary::PathIn(c.folder(*this));

    EXPECT_EQ(m_api.Load(), -1);

    ExpectMessageBoxes(m_prompts, c.boxPatterns, &m_owner);
    EXPECT_EQ(BoundCount(m_api), c.boundCount);
    for (std::size_t i = c.boundCount; i < std::size(kExports); ++i)
    {
        EXPECT_FALSE(kExports[i].isBound(m_api)) << kExports[i].record;
    }
    EXPECT_EQ(m_api.m_hModule != nullptr, c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    , BrenlowApiLoadFailure,
    testing::Values(
        LoadCase{"FolderWithoutLibrary",
                 [](const BrenlowApiTest& t) { return t.EmptyFolder(); },
                 {"Open Brenlow\\.dll Failed, ErrorCode=" + std::to_string(kMissingLibraryError),
                  "Export StartService failed"},
                 0,
                 false},
        LoadCase{"FileThatIsNotALibrary",
                 [](const BrenlowApiTest& t) { return t.FolderWithTextFile(); },
                 {"Open Brenlow\\.dll Failed, ErrorCode=[1-9][0-9]*", "Export StartService failed"},
                 0,
                 false},
        LoadCase{"LibraryWithoutLastExport",
                 [](const BrenlowApiTest&) { return kBrenlowNoAutomaticFolder; },
                 {"Export LoadTaskDataToAutomatic failed"},
                 23,
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(BrenlowApiTest, FailedLoadAfterABindingKeepsNoAddressOfTheOldLibrary)
{
    m_api.m_strPath = CRecordingLibrary::PathIn(kBrenlowFullFolder);
    ASSERT_EQ(m_api.Load(), 0);
    m_api.Unload();

    m_api.m_strPath = CRecordingLibrary::PathIn(EmptyFolder());
    EXPECT_EQ(m_api.Load(), -1);
    EXPECT_TRUE(NothingBound(m_api));
}

TEST_F(BrenlowApiTest, UnloadStopsTheServiceOnceAndKeepsThePointers)
{
    m_api.m_strPath = CRecordingLibrary::PathIn(kBrenlowFullFolder);
    ASSERT_EQ(m_api.Load(), 0);

    m_api.Unload();
    m_api.Unload();

    EXPECT_EQ(m_api.m_hModule, nullptr);
    EXPECT_EQ(BoundCount(m_api), std::size(kExports));
    EXPECT_EQ(m_full.Calls(), std::vector<std::string>{"VX_StopService()"});
}

TEST_F(BrenlowApiTest, DestructorStopsTheServiceOfAPartialBinding)
{
    {
        CBrenlowApi api;
        api.m_strPath = CRecordingLibrary::PathIn(kBrenlowNoAutomaticFolder);
        EXPECT_EQ(api.Load(), -1);
    }
    EXPECT_EQ(m_noAutomatic.Calls(), std::vector<std::string>{"VX_StopService()"});
}

} // namespace
