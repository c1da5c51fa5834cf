#include "tessaly/mes/BrenlowApi.h"
#include "common/platform/SharedLibrary.h"

#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/widgets/MessageBoxes.h"
#include "tests/tessaly/ServerFolder.h"
#include "tests/tessaly/mes/ExportCases.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Length of the unbroken run of bound rows from the top. It stops at the first null pointer, so a
// bound row behind a gap is not counted, and callers that care must check the remaining rows
// themselves.
std::size_t BoundCount(const CBrenlowApi& api)
{
    std::size_t count = 0;
    // The bounds test comes first, because with all 24 rows bound count reaches 24 and must not be
    // used as an index.
    while (count < std::size(kExports) && kExports[count].isBound(api))
    {
        ++count;
    }
    return count;
}

// Looks at all rows instead of testing BoundCount for 0, which would also hold if just the first
// pointer were null and later ones were still set.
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
    // Declared last and therefore destroyed first: a binding that is still loaded calls
    // VX_StopService from its destructor, while the recorders and the owner widget still exist.
    CBrenlowApi m_api;
};

// Comparing the whole list in order catches a pointer bound to the wrong export: if two were
// swapped, the notes at both rows would carry the wrong name. It also shows that Load itself makes
// no recorded call.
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
        // Has to be an assertion that ends the test, since the next line calls through this
        // pointer.
        ASSERT_TRUE(e.isBound(m_api)) << e.record;
        e.call(m_api);
        expected.push_back(e.record);
    }
    EXPECT_EQ(m_full.Calls(), expected);
}

struct LoadCase
{
    const char* name;
    // A function rather than a string, because the temporary folder exists only once the fixture
    // has been built, long after the parameters are listed.
    std::string (*folder)(const BrenlowApiTest&);
    std::vector<std::string> boxPatterns; // regular expressions, in order
    // Rows of kExports that stay bound after the failure, counted from the top.
    std::size_t boundCount;
    // Whether the module handle stays set although Load returned -1. That is so when the library
    // opened but lacks an export.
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
    // BoundCount has shown rows 0 to boundCount - 1 to be set and the next one null; this loop
    // covers what lies behind. For 23 it checks row 23 alone, for 0 it checks all 24.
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
        // The library is there, so only the missing one is named: no export box.
        LoadCase{"LibraryWithAnAbsentDependency",
                 [](const BrenlowApiTest&) { return kBrenlowImportsAbsentFolder; },
                 {"Brenlow\\.dll 依赖的 (lib)?absent\\.(dll|so) 找不到，请把它放到 Brenlow\\.dll "
                  "所在的文件夹（ErrorCode=[0-9]+）。"},
                 0,
                 false},
        LoadCase{"LibraryWithoutLastExport",
                 [](const BrenlowApiTest&) { return kBrenlowNoAutomaticFolder; },
                 {"Export LoadTaskDataToAutomatic failed"},
                 23,
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Unload leaves the pointers set, so it is the next Load that has to clear them, even when it
// cannot open its library.
TEST_F(BrenlowApiTest, FailedLoadAfterABindingKeepsNoAddressOfTheOldLibrary)
{
    m_api.m_strPath = CRecordingLibrary::PathIn(kBrenlowFullFolder);
    ASSERT_EQ(m_api.Load(), 0);
    m_api.Unload();

    m_api.m_strPath = CRecordingLibrary::PathIn(EmptyFolder());
    EXPECT_EQ(m_api.Load(), -1);
    EXPECT_TRUE(NothingBound(m_api));
}

// The second Unload finds no module and must not call the service again. Because the pointers
// survive, a non-null pointer does not prove that the library is loaded; m_hModule tells that.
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
        // A local object in its own block, so that its destructor has run before the calls are
        // read below. Load returns -1 here but keeps the module open, and the stop function was
        // resolved before the missing export.
        CBrenlowApi api;
        api.m_strPath = CRecordingLibrary::PathIn(kBrenlowNoAutomaticFolder);
        EXPECT_EQ(api.Load(), -1);
    }
    EXPECT_EQ(m_noAutomatic.Calls(), std::vector<std::string>{"VX_StopService()"});
}

} // namespace
