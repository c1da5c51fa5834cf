/*
 * Wraps one CVxsvc for a test: plain C++ arguments become automation variants on the way in, and
 * results and reply bytes are unpacked on the way out. The constructor registers the static
 * OnEvent as the control's sink with the driver as its user pointer, and the destructor clears it,
 * so the control must outlive the driver. OnEvent records an event and its thread at the same
 * index of m_events and m_threads before it runs m_onEvent. Command marks its own duration in
 * shared state, which is how an event knows whether it arrived inside one.
 */
#pragma once

#include "corvane/control/Vxsvc.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Drives one CVxsvc the way Corvane does, recording the events it hands over.
class CVxsvcDriver
{
public:
    struct Event
    {
        std::string name;
        // Tells an event with an empty byte vector from one that came with no data pointer at all;
        // data is empty in both cases.
        bool bBytes = false;
        std::vector<std::uint8_t> data;
        // True only while Command is running; Start and Stop do not set the mark.
        bool bDuringCall = false;
    };

    explicit CVxsvcDriver(CVxsvc& svc) : m_svc(svc)
    {
        svc.SetEventSink(&CVxsvcDriver::OnEvent, this);
    }
    ~CVxsvcDriver() { m_svc.SetEventSink(nullptr, nullptr); }

    // Puts Port and DemoMode, then starts `program`.
    std::int32_t Start(const std::string& program, std::uint32_t port, std::uint32_t demo = 0)
    {
        using namespace automation;
        Variant value;
        value.vt = VT_UI4;
        value.ulVal = port;
        m_svc.SetProperty(vxsvc::DISPID_Port, value);
        value.ulVal = demo;
        m_svc.SetProperty(vxsvc::DISPID_DemoMode, value);
        return LongCall(vxsvc::DISPID_StartServer, program);
    }

    std::int32_t Stop() { return LongCall(vxsvc::DISPID_StopServer, {}); }

    // Command with these input bytes (none: the empty variant); the reply's bytes
    // go to *pOutput when it is given.
    std::int32_t Command(const char* pszName, const std::vector<std::uint8_t>* pInput,
                         std::vector<std::uint8_t>* pOutput, bool* pOutputIsArray = nullptr)
    {
        using namespace automation;
        Variant input;
        if (pInput != nullptr)
        {
            // A pointer to an empty vector still makes a byte array, of zero elements; only a null
            // pointer leaves the variant empty.
            const SafeArrayBound bound{static_cast<std::uint32_t>(pInput->size()), 0};
            input.parray = SafeArrayCreate(VT_UI1, 1, &bound);
            std::copy(pInput->begin(), pInput->end(), input.parray->pvData);
            input.vt = VT_BYTE_ARRAY;
        }
        Variant output;
        // The previous value is kept because m_onEvent may call Command again: the inner call must
        // put back true, not false, for the rest of the outer one.
        const bool bOuterCall = std::exchange(m_bInCall, true);
        const std::int32_t result = m_svc.Command(pszName, input, pOutput ? &output : nullptr);
        m_bInCall = bOuterCall;
        VariantClear(&input);
        if (pOutputIsArray != nullptr)
        {
            *pOutputIsArray = output.vt == VT_BYTE_ARRAY;
        }
        if (pOutput != nullptr)
        {
            // Cleared first, so bytes the caller had there do not pass for a reply when no byte
            // array comes back.
            pOutput->clear();
            if (output.vt == VT_BYTE_ARRAY)
            {
                pOutput->assign(output.parray->pvData,
                                output.parray->pvData + output.parray->cElements);
            }
        }
        VariantClear(&output);
        return result;
    }

    std::vector<Event> m_events;
    std::vector<std::thread::id> m_threads; // each event's handler ran on
    std::string m_strFailEvent;             // the handler stores -1 for this event
    // Runs inside the handler, after the event is recorded.
    std::function<void(const Event&)> m_onEvent;
    int m_nMaxDepth = 0; // of handlers running inside handlers

private:
    std::int32_t LongCall(std::int32_t dispId, const std::string& text)
    {
        using namespace automation;
        std::vector<Variant> args;
        if (dispId == vxsvc::DISPID_StartServer)
        {
            Variant arg;
            arg.vt = VT_BSTR;
            arg.bstrVal = SysAllocString(text);
            args.push_back(arg);
        }
        Variant result;
        const ResultCode code = m_svc.InvokeHelper(dispId, args, &result);
        for (Variant& arg : args)
        {
            VariantClear(&arg);
        }
        // -99 means the invoke failed or gave no VT_I4, which keeps it apart from the -1 that a
        // refused start returns.
        return code == RESULT_OK && result.vt == VT_I4 ? result.lVal : -99;
    }

    static void OnEvent(void* pUser, const char* pszEvent, const std::vector<std::uint8_t>* pData,
                        std::int32_t* pResult)
    {
        auto* self = static_cast<CVxsvcDriver*>(pUser);
        Event event{pszEvent, pData != nullptr, {}, self->m_bInCall};
        if (event.bBytes)
        {
            event.data = *pData;
        }
        self->m_events.push_back(event);
        self->m_threads.push_back(std::this_thread::get_id());
        *pResult = event.name == self->m_strFailEvent ? -1 : 0;
        // A handler running alone already counts as 1; one entered from another's m_onEvent makes
        // it 2.
        self->m_nMaxDepth = std::max(self->m_nMaxDepth, ++self->m_nDepth);
        if (self->m_onEvent)
        {
            // Gets the local copy, since a nested event may reallocate m_events.
            self->m_onEvent(event);
        }
        --self->m_nDepth;
    }

    CVxsvc& m_svc;
    bool m_bInCall = false;
    int m_nDepth = 0;
};
