// The binding against MES libraries built as a maker's may be and ours is not:
// stdcall functions and callback with plain or decorated names, a library that loads
// a neighbour by bare name, and one that imports a library that is not there.
#include "tessaly/mes/BrenlowApi.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/res/TessalyTemplates.h"

#include "tests/support/doubles/MesLibraryFile.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"
#include "tests/tessaly/mes/ExportCases.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

struct VariantCase
{
    const char* name;
    const char* folder;
    CallConvention convention;
    // The convention line once the library is bound, before any call with arguments
    // (decorated names tell it), or after the first such call.
    const char* lineAtLoad;
    const char* lineAfterCall;
};

class BrenlowVariants : public testing::TestWithParam<VariantCase>
{
public:
    BrenlowVariants()
    {
        m_log.Create();
        m_workflow.m_task.strServerPath = GetParam().folder;
    }

    CScriptedPrompts m_prompts;
    CRecordingLibrary m_library{GetParam().folder};
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CLogCapture m_capture{m_log};
    CMesWorkflow m_workflow{&m_log, &m_owner};
};

TEST_P(BrenlowVariants, EveryFunctionIsCalledWithItsArgumentsAndTheConventionIsSaidOnce)
{
    const VariantCase& c = GetParam();
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    EXPECT_TRUE(m_prompts.Texts().empty());
    EXPECT_EQ(m_capture.ConventionLines(), (c.lineAtLoad[0] ? Lines{c.lineAtLoad} : Lines{}));

    CBrenlowApi& api = m_workflow.m_api;
    Lines expected;
    // Twice round: a stack that the calls damaged would show in the second.
    for (int round = 0; round < 2; ++round)
    {
        for (const ExportCase& e : kExports)
        {
            ASSERT_TRUE(e.isBound(api)) << e.record;
            e.call(api);
            expected.push_back(e.record);
        }
    }
    EXPECT_EQ(m_library.Calls(), expected);
    EXPECT_EQ(api.Convention(), c.convention);
    const std::string line = c.lineAtLoad[0] ? c.lineAtLoad : c.lineAfterCall;
    EXPECT_EQ(m_capture.ConventionLines(), Lines{line});
}

TEST_P(BrenlowVariants, CallbacksFromTheLibrarysThreadsReturnAsItExpects)
{
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    m_workflow.RegisterCallback();
    // Many calls from several threads: an entry that returned the wrong way would
    // move each thread's stack by 12 bytes a call and bring it down.
    ASSERT_EQ(m_library.SendMessageFromThreads("ShowLog", "line", 4, 200), 0);
    ASSERT_EQ(
        m_library.SendMessage("YieldChange", R"({"CurTotal": 2, "CurPass": 1, "CurFail": 1})"), 0);
    EXPECT_EQ(m_workflow.m_nCbPass, 1);
    EXPECT_EQ(m_workflow.m_nCbTotal, 2);
}

TEST_P(BrenlowVariants, AForcedConventionHoldsForTheCallbackFromTheStart)
{
    m_workflow.SetLibraryConvention(ConventionName(GetParam().convention));
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    CBrenlowApi& api = m_workflow.m_api;
    EXPECT_EQ(api.CallbackRecord().calleeCleans.load(),
              GetParam().convention == CallConvention::Stdcall ? 1 : 0);
    ASSERT_EQ(api.RegisterCallback(&CMesWorkflow::OnServerMessage, &m_workflow), 1);
    ASSERT_EQ(m_library.SendMessageFromThreads("ShowLog", "line", 2, 100), 0);
}

const char* const kStdcallByCall =
    "Brenlow.dll 按 stdcall 约定调用（由调用 VX_CreateProject 时栈指针的变化得知）。";

INSTANTIATE_TEST_SUITE_P(
    , BrenlowVariants,
    testing::Values(
        VariantCase{
            "Cdecl", BRENLOW_FULL_DIR, CallConvention::Cdecl, "",
            "Brenlow.dll 按 cdecl 约定调用（由调用 VX_CreateProject 时栈指针的变化得知）。"},
        VariantCase{"StdcallPlainNames", BRENLOW_STDCALL_DIR, CallConvention::Stdcall, "",
                    kStdcallByCall},
        VariantCase{"StdcallDecoratedNames", BRENLOW_STDCALL_DECORATED_DIR, CallConvention::Stdcall,
                    "Brenlow.dll 按 stdcall 约定调用（由导出名 VX_StartService@0 得知）。", ""},
        VariantCase{"StdcallUnderscoreNames", BRENLOW_STDCALL_UNDERSCORE_DIR,
                    CallConvention::Stdcall,
                    "Brenlow.dll 按 stdcall 约定调用（由导出名 _VX_StartService@0 得知）。", ""},
        VariantCase{"CdeclUnderscoreNames", BRENLOW_CDECL_UNDERSCORE_DIR, CallConvention::Cdecl,
                    "Brenlow.dll 按 cdecl 约定调用（由导出名 _VX_StartService 得知）。", ""}),
    [](const testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

class BrenlowNeighbours : public testing::Test
{
public:
    BrenlowNeighbours() { m_log.Create(); }

    CScriptedPrompts m_prompts;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CMesWorkflow m_workflow{&m_log, &m_owner};
};

TEST_F(BrenlowNeighbours, ALibraryLoadedByBareNameIsFoundBesideTheLibraryWhileItIsBound)
{
    m_workflow.m_task.strServerPath = BRENLOW_LOADS_NEIGHBOUR_DIR;
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    EXPECT_EQ(m_workflow.m_api.m_pfnStartService(), 1);

    // The same library in a folder without its neighbour: the folder searched
    // follows the binding, so the first one's neighbour is not found from here.
    QTemporaryDir alone;
    ASSERT_TRUE(QFile::copy(MesLibraryIn(BRENLOW_LOADS_NEIGHBOUR_DIR), MesLibraryIn(alone.path())));
    m_workflow.m_task.strServerPath = alone.path().toStdString();
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    EXPECT_EQ(m_workflow.m_api.m_pfnStartService(), 0);
}

TEST_F(BrenlowNeighbours, AMissingImportIsNamedAndNoExportOrPathBoxFollows)
{
    m_workflow.m_task.strServerPath = BRENLOW_IMPORTS_ABSENT_DIR;
    EXPECT_EQ(m_workflow.BindLibrary(), -1);
    ExpectMessageBoxes(m_prompts,
                       {"Brenlow\\.dll 依赖的 absent\\.dll 找不到，请把它放到 Brenlow\\.dll "
                        "所在的文件夹（ErrorCode=126）。"},
                       &m_owner);
    EXPECT_EQ(m_workflow.m_api.m_hModule, nullptr);
    EXPECT_EQ(m_workflow.m_api.m_pfnStartService, nullptr);
}

} // namespace
