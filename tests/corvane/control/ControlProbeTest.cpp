// The probe in process under Wine: the simulator's stand-in (registered by the
// control fixture under the maker's class) and the probe's double, whose classes
// this test registers itself under test-only class identifiers.
#include "corvane/control/probe/ControlProbe.h"
#include "corvane/control/VxsvcContract.h"
#include "corvane/control/probe/ContractCheck.h"
#include "tests/support/doubles/probe_double/ProbeDoubleIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace probe;
using testing::HasSubstr;

namespace
{

// Copies one wide character into one char, which gives UTF-8 for plain ASCII such as the text of a
// class identifier. The text must end in a zero and must not be null, since wcslen reads it.
std::string Utf8(const wchar_t* pszText)
{
    return std::string(pszText, pszText + wcslen(pszText));
}

// Appends to `text`, in the order of the list, the subject of each finding that has `status`, with
// a semicolon after it: StartServer and StopServer give "StartServer;StopServer;". The text is not
// cleared first, so callers pass an empty one. The pointer returned belongs to `text` and lasts
// while that string lives unchanged.
const char* Subjects(const std::vector<Finding>& findings, FindingStatus status, std::string& text)
{
    for (const Finding& finding : findings)
    {
        if (finding.status == status)
        {
            text += finding.strSubject + ";";
        }
    }
    return text.c_str();
}

// Registers the double's classes in the prefix for the test's life.
class ControlProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Register(probedouble::kMismatched, L"Both");
        // Null leaves the ThreadingModel value out, which the probe reports as an empty string.
        Register(probedouble::kUntyped, nullptr);
        Register(probedouble::kLicensed, L"Apartment");
    }

    void TearDown() override
    {
        for (const wchar_t* pszClass :
             {probedouble::kMismatched, probedouble::kUntyped, probedouble::kLicensed})
        {
            const std::wstring key = std::wstring(L"CLSID\\") + pszClass;
            // RegDeleteKeyW refuses a key that still has subkeys, so InprocServer32 below the
            // class has to go first. The results are not looked at.
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
            RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
        }
    }

    // Writes the two values by which COM finds an in-process class: the default value of
    // InprocServer32 holds the library's path, and ThreadingModel, when given, the apartment it
    // wants.
    static void Register(const wchar_t* pszClass, const wchar_t* pszThreading)
    {
        const std::wstring key = std::wstring(L"CLSID\\") + pszClass + L"\\InprocServer32";
        // Wine maps drive Z: to the root of the host's file system by default, so the macro has to
        // be an absolute host path. The two literals are joined at compile time.
        const std::wstring path = L"Z:" PROBE_DOUBLE_PATH_W;
        // A null value name means the key's default value. The size is in bytes and counts the
        // closing zero.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, path.c_str(),
                                  static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        if (pszThreading != nullptr)
        {
            // "Both" is written with (4 + 1) * 2 = 10 bytes, as a wide character takes two on
            // Windows.
            ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel", REG_SZ,
                                      pszThreading,
                                      static_cast<DWORD>((wcslen(pszThreading) + 1) * 2)),
                      ERROR_SUCCESS);
        }
    }
};

TEST_F(ControlProbeTest, TheStandInMatchesWhatCorvaneCallsAndTellsWhereItIs)
{
    const ControlFacts facts = ProbeControl(vxsvc::kClassId);
    // The fatal checks in this test stand before the reads that need them: an empty optional must
    // not be dereferenced, nor a short list indexed.
    ASSERT_TRUE(facts.bRegistered);
    ASSERT_TRUE(facts.inprocServer.has_value());
    EXPECT_THAT(facts.inprocServer->strPath, HasSubstr("orvanta-control.dll"));
    EXPECT_TRUE(facts.inprocServer->bExists);
    // Searching backwards from position 0 can match only at the start, so "1.4" gives 0 and "11.0"
    // gives npos.
    EXPECT_EQ(facts.inprocServer->strVersion.rfind("1.", 0), 0u) << facts.inprocServer->strVersion;
    EXPECT_EQ(facts.threadingModel, "Apartment");
    EXPECT_EQ(facts.strProgId, "Orvanta.ServiceControl.Sim");
    EXPECT_THAT(facts.strTypeLibrary, HasSubstr("{CBFA0C32-0C60-45E2-B303-0CEEF1181D3C} 1.0"));
    // The stand-in's factory is a licensing one; unless told to want a licence it
    // holds this machine's.
    ASSERT_TRUE(facts.licensing.has_value());
    EXPECT_TRUE(facts.licensing->bLicenceVerified);
    ASSERT_TRUE(facts.bCreated) << facts.strNotCreated;
    // The checks below go by position up to index 3, so they rest on the order in which the probe
    // lists its sources.
    ASSERT_GE(facts.typeSources.size(), 4u);
    EXPECT_TRUE(facts.typeSources[0].bGives);  // IProvideClassInfo
    EXPECT_TRUE(facts.typeSources[1].bGives);  // the registered library
    EXPECT_FALSE(facts.typeSources[3].bGives); // IDispatch::GetTypeInfo
    EXPECT_EQ(facts.strHostEvents, "{3ADDCC45-26AD-48F4-8CF8-A0951FCB6EFE}");

    const std::vector<Finding> findings = CompareWithContract(facts);
    // The count is checked apart from the statuses, because the loop below would also pass on an
    // empty list.
    EXPECT_EQ(findings.size(), 7u);
    for (const Finding& finding : findings)
    {
        EXPECT_EQ(finding.status, FindingStatus::Match) << finding.strText;
    }
}

TEST_F(ControlProbeTest, AMismatchingDoubleHasItsDifferencesListedFirstByName)
{
    const ControlFacts facts = ProbeControl(Utf8(probedouble::kMismatched));
    EXPECT_EQ(facts.threadingModel, "Both");
    ASSERT_TRUE(facts.bCreated) << facts.strNotCreated;
    EXPECT_EQ(facts.inprocServer->strVersion.rfind("1.", 0), 0u);
    EXPECT_TRUE(facts.typeSources[0].bGives);
    // SetUp writes no type library for the double, so its type information has to come from the
    // object itself.
    EXPECT_FALSE(facts.typeSources[1].bGives); // nothing registered

    const std::vector<Finding> findings = CompareWithContract(facts);
    std::string mismatches;
    std::string matches;
    // The joined text fixes both which subjects differ and their order; a missing, extra or moved
    // finding changes it.
    EXPECT_STREQ(Subjects(findings, FindingStatus::Mismatch, mismatches),
                 "events;StartServer;StopServer;Command;Port;DemoMode;ServiceEvent;");
    EXPECT_STREQ(Subjects(findings, FindingStatus::Match, matches), "SetMonitor;");
    // The one match stands at the very end, so the seven mismatches all come before it.
    EXPECT_EQ(findings.back().strSubject, "SetMonitor");
    // Gives the text of the first finding about `subject`. The subject has to be in the list, as
    // the end iterator would be dereferenced otherwise; the names asked for below are among the
    // mismatches expected above.
    const auto text = [&](const std::string& subject)
    {
        return std::find_if(findings.begin(), findings.end(),
                            [&](const Finding& finding) { return finding.strSubject == subject; })
            ->strText;
    };
    // In these texts the double's own form comes first and the contract's follows "not".
    EXPECT_THAT(text("StartServer"), HasSubstr("it takes (VARIANT), not (BSTR)"));
    EXPECT_THAT(text("StopServer"), HasSubstr("has the id 7, not 2"));
    EXPECT_THAT(text("Command"), HasSubstr("it takes (BSTR, VARIANT), not"));
    EXPECT_THAT(text("Port"), HasSubstr("it takes long, not unsigned long"));
    EXPECT_THAT(text("DemoMode"), HasSubstr("property get DemoMode() -> unsigned long"));
    EXPECT_THAT(text("ServiceEvent"), HasSubstr("it takes (BSTR, VARIANT*, long*), not"));
}

TEST_F(ControlProbeTest, AnUntypedDoubleGivesNoTypeInformation)
{
    const ControlFacts facts = ProbeControl(Utf8(probedouble::kUntyped));
    EXPECT_EQ(facts.threadingModel, "");
    ASSERT_TRUE(facts.bCreated) << facts.strNotCreated;
    // The object is made, yet it offers nothing to describe its members, so creation and type
    // information are separate facts.
    EXPECT_FALSE(facts.dispatch.has_value());
    for (const TypeSource& source : facts.typeSources)
    {
        EXPECT_FALSE(source.bGives) << source.strName;
    }
    const std::vector<Finding> findings = CompareWithContract(facts);
    const auto unknown = std::find_if(findings.begin(), findings.end(),
                                      [](const Finding& finding)
                                      { return finding.status == FindingStatus::Unknown; });
    // Lacking type information has to show as an Unknown finding and not as an empty list, which
    // could be taken for agreement.
    ASSERT_NE(unknown, findings.end());
    EXPECT_THAT(unknown->strText, HasSubstr("gives no type information"));
}

TEST_F(ControlProbeTest, ALicensedDoubleWithoutItsLicenceIsNotMade)
{
    const ControlFacts facts = ProbeControl(Utf8(probedouble::kLicensed));
    // The factory is reached and asked about its licence before creation fails, so these facts are
    // filled although no object exists.
    EXPECT_TRUE(facts.bFactory);
    ASSERT_TRUE(facts.licensing.has_value());
    EXPECT_FALSE(facts.licensing->bLicenceVerified);
    EXPECT_FALSE(facts.licensing->bRuntimeKeyAvailable);
    EXPECT_FALSE(facts.bCreated);
    EXPECT_THAT(facts.strNotCreated, HasSubstr("CLASS_E_NOTLICENSED"));
    // With no object there is nothing to compare: an empty list here does not mean that the
    // contract is met.
    EXPECT_TRUE(CompareWithContract(facts).empty());
}

TEST_F(ControlProbeTest, AClassThatIsNotRegisteredIsSaidToBeSo)
{
    const ControlFacts facts = ProbeControl("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    // COM itself is there, which tells a class that is not registered from a platform that could
    // not have one.
    EXPECT_TRUE(facts.bPlatformHasCom);
    EXPECT_FALSE(facts.bRegistered);
    EXPECT_FALSE(facts.bCreated);
    EXPECT_FALSE(facts.inprocServer.has_value());
}

} // namespace
