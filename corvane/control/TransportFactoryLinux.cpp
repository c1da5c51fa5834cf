#include "corvane/control/TransportFactory.h"

#include "common/loopback/LoopbackClient.h"

#include <QtGlobal>

#include <cstring>
#include <utility>
#include <vector>

using namespace automation;

namespace
{

// The loopback client under the service control's contract: the program's variants
// into the client's data and back, and its events to the ServiceEvent sink.
class CLoopbackTransport final : public IControlTransport
{
public:
    CLoopbackTransport()
    {
        m_client.SetEventSink([this](const std::string& strName, const CLoopbackClient::Data& data)
                              { return OnEvent(strName, data); });
    }

    void SetEventSink(ServiceEventProc proc, void* pUser) override
    {
        m_eventSink = proc;
        m_pEventUser = pUser;
    }
    void PutPort(std::uint32_t nPort) override { m_client.PutPort(nPort); }
    void PutDemoMode(std::uint32_t nDemoMode) override { m_client.PutDemoMode(nDemoMode); }
    std::int32_t StartServer(const std::string& strPath) override
    {
        return m_client.StartServer(strPath);
    }
    // The server's own result when it answers; it keeps running when that is not 0.
    std::int32_t StopServer() override { return m_client.StopServer(); }
    std::int32_t Command(const char* pszName, const Variant& input, Variant* pOutput) override;
    void SetMonitor(std::int32_t on) override { m_client.SetMonitor(on); }

    void SetTimeouts(const ControlTimeouts& timeouts) override
    {
        m_client.SetTimeouts({timeouts.callMs, timeouts.connectMs, timeouts.stopMs});
    }
    void SetInterruption(std::function<bool()> interrupted) override
    {
        m_client.SetInterruption(std::move(interrupted));
    }
    std::int64_t ServerProcessId() const override { return m_client.ServerProcessId(); }
    bool IsConnected() const override { return m_client.IsConnected(); }
    std::string LastStartError() const override { return m_client.LastStartError(); }
    // The loopback client is this program's own: what fails is the server's.
    void SetFailureReport(std::function<void(const std::string&)>) override {}

private:
    std::int32_t OnEvent(const std::string& strName, const CLoopbackClient::Data& data);

    ServiceEventProc m_eventSink = nullptr;
    void* m_pEventUser = nullptr;
    CLoopbackClient m_client;
};

// The bytes of an empty or byte-array variant; false for any other kind.
bool ToData(const Variant& value, CLoopbackClient::Data& data)
{
    if (value.vt == VT_EMPTY)
    {
        data.reset();
        return true;
    }
    if (value.vt != VT_BYTE_ARRAY || value.parray == nullptr)
    {
        return false;
    }
    data = QByteArray(reinterpret_cast<const char*>(value.parray->pvData),
                      static_cast<qsizetype>(value.parray->cElements));
    return true;
}

// A byte-array variant holding the data's bytes, or an empty one for none; false
// when the array cannot be made.
bool FromData(const CLoopbackClient::Data& data, Variant& value)
{
    VariantInit(&value);
    if (!data)
    {
        return true;
    }
    const SafeArrayBound bound{static_cast<std::uint32_t>(data->size()), 0};
    SafeArray* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        return false;
    }
    if (!data->isEmpty())
    {
        std::memcpy(psa->pvData, data->constData(), static_cast<std::size_t>(data->size()));
    }
    value.vt = VT_BYTE_ARRAY;
    value.parray = psa;
    return true;
}

std::int32_t CLoopbackTransport::Command(const char* pszName, const Variant& input,
                                         Variant* pOutput)
{
    CLoopbackClient::Data data;
    if (pszName == nullptr || !ToData(input, data))
    {
        return -1;
    }
    CLoopbackClient::Data reply;
    const std::int32_t result =
        m_client.Command(pszName, data, pOutput != nullptr ? &reply : nullptr);
    if (pOutput != nullptr && !FromData(reply, *pOutput))
    {
        return -1;
    }
    return result;
}

std::int32_t CLoopbackTransport::OnEvent(const std::string& strName,
                                         const CLoopbackClient::Data& data)
{
    std::int32_t result = 0;
    if (m_eventSink == nullptr)
    {
        return result;
    }
    if (data)
    {
        const auto* pBytes = reinterpret_cast<const std::uint8_t*>(data->constData());
        const std::vector<std::uint8_t> bytes(pBytes, pBytes + data->size());
        m_eventSink(m_pEventUser, strName.c_str(), &bytes, &result);
    }
    else
    {
        m_eventSink(m_pEventUser, strName.c_str(), nullptr, &result);
    }
    return result;
}

} // namespace

// Linux has no hosted control: the loopback client speaks to the server itself.
std::unique_ptr<IControlTransport> MakeControlTransport(const ControlPlace&)
{
    return std::make_unique<CLoopbackTransport>();
}
