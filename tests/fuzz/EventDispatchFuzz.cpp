// What the server program sends as events reaches Corvane's dispatch with sites
// and their panels present: an event name and a payload of any bytes must never
// crash the dispatch or the panels that its posted messages reach. The first byte
// chooses the name (the known ones, one in other letter case, an unknown one); the
// rest is the payload. Message boxes are answered at once.

#include "common/automation/Variant.h"
#include "common/toolkit/Prompt.h"
#include "common/toolkit/WindowMessage.h"
#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/app/ServerTraits.h"
#include "corvane/app/ServiceEventDispatch.h"
#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/sites/DlgSite.h"

#include <QApplication>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace
{

const char* const kEventNames[] = {"Output",       "SetProgress",  "SetStatus",     "SetLoadResult",
                                   "SetJobResult", "StatusChange", "SetInitResult", "DoCustom",
                                   "setprogress",  "SiteStatus"};

// One server with three connected sites, each with its panel; "ALL" is a site
// alias too, so that the server's own progress and a site's meet.
struct Server
{
    Server() : panel(Server1Traits(), svc, &dialog, nullptr, config, std::string())
    {
        for (const char* alias : {"Site01", "Site02", "ALL"})
        {
            SiteInfo& site = panel.m_sites.emplace_back();
            site.Alias = alias;
            site.Model = "KV6000";
            site.Panel = new CDlgSite(&site, &svc, &dialog);
        }
    }

    QWidget dialog;
    CVxsvc svc;
    DemoConfig config;
    CServerPanel panel;
    CMessageTarget reports{[](WindowMessage&) {}};
    CServiceEventDispatch dispatch{panel, reports.Handle()};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_event_dispatch";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetPromptHandler([](const PromptRequest&) { return PromptAnswer{true, {}}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    static Server* server = new Server;
    const char* name = kEventNames[data[0] % std::size(kEventNames)];

    CSerial payload;
    payload.AppendBuffer(data + 1, static_cast<std::uint32_t>(size - 1));
    automation::Variant bytes;
    if (BytesToVariant(payload, bytes) != 0)
    {
        return 0;
    }
    std::int32_t result = 7;
    server->dispatch.OnServiceEvent(name, &bytes, &result);
    automation::VariantClear(&bytes);
    if (result != 0)
    {
        __builtin_trap();
    }
    // The panels' and the dialog's handlers of what was posted.
    QCoreApplication::sendPostedEvents();
    return 0;
}
