#pragma once

#include "common/automation/Variant.h"
#include "common/toolkit/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSerial;
class CServerPanel;

// The ServiceEvent sink of one server: decodes each event's payload, updates the
// server's state, logs, shows the load and initialisation outcomes and posts
// per-site updates to the site panels and the rest to the main dialog.
class CServiceEventDispatch
{
public:
    // `hDialog` receives the server's progress and the custom command results.
    CServiceEventDispatch(CServerPanel& server, WindowHandle hDialog);
    // Stops being the sink of the server's control.
    ~CServiceEventDispatch();

    CServiceEventDispatch(const CServiceEventDispatch&) = delete;
    CServiceEventDispatch& operator=(const CServiceEventDispatch&) = delete;

    // Becomes, or stops being, the sink of the server's control.
    void Attach();
    void Detach();

    // An event with its data in a variant, checked as the control's contract allows:
    // anything but a byte array is no data. *pResult: 0 once the data converted into
    // bytes, whatever the name; the conversion's result otherwise. The control's own
    // events come typed, through the sink.
    void OnServiceEvent(const char* pszEvent, automation::Variant* pData, std::int32_t* pResult);

    // "StatusChange" of server 1: the site's serial number and each socket's status.
    void LogStatusChange(const std::string& strJson);
    // "DoCustom": the unique ID and margin test results go to the dialog. Always 0.
    int RouteCustomResult(std::int32_t tag, const void* pData, std::uint32_t nLength);

    // For a program without site panels: called with each event's name once it was
    // handled, with the name of each event dropped because its data ended early,
    // and with each "SetJobResult" (the site's alias, the job's result).
    std::function<void(const std::string&)> m_onEvent;
    std::function<void(const std::string&)> m_onDroppedEvent;
    std::function<void(const std::string&, std::int32_t)> m_onJobResult;

private:
    static void Sink(void* pUser, const char* pszEvent, const std::vector<std::uint8_t>* pData,
                     std::int32_t* pResult);
    // The event as the control's sink hands it on: its data's bytes (null for none).
    // *pResult: 0 once the bytes are in the payload, whatever the name; -1 when they
    // do not fit.
    void OnEventBytes(const char* pszEvent, const std::vector<std::uint8_t>* pData,
                      std::int32_t* pResult);
    // Handles the event whose data is in `payload`.
    void OnPayload(const char* pszEvent, CSerial& payload);
    // Reads the fields and handles the event; raises CVXException for a payload
    // that ends too soon.
    void Handle(const std::string& strEvent, CSerial& payload);
    void PostToSite(const std::string& strAlias, std::uint32_t message, std::uint32_t wParam,
                    std::int32_t lParam);
    void OnSetInitResult(CSerial& payload);

    CServerPanel& m_server;
    WindowHandle m_hDialog;
    bool m_bAttached = false;
};

// A progress bar's position: current × 100 / total as unsigned 64-bit arithmetic,
// the fraction dropped; 0 for a total of 0, and at most 100, where the bar ends.
int ProgressPercent(std::uint32_t current, std::uint32_t total);
