// Starts a server through CVxsvc, prints the server's process id and waits to be
// killed: lets a test check that the server does not outlive its client.
//   corvane_server_owner PROGRAM PORT

#include "corvane/control/Vxsvc.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
    {
        return 2;
    }
    using namespace automation;
    CVxsvc svc;
    Variant value;
    value.vt = VT_UI4;
    value.ulVal = static_cast<std::uint32_t>(std::stoul(argv[2]));
    svc.SetProperty(vxsvc::DISPID_Port, value);
    Variant path;
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(argv[1]);
    Variant result;
    svc.InvokeHelper(vxsvc::DISPID_StartServer, {&path, 1}, &result);
    VariantClear(&path);
    std::printf("%lld\n", result.lVal == 0 ? static_cast<long long>(svc.ServerProcessId()) : 0LL);
    std::fflush(stdout);
    while (true)
    {
        QThread::sleep(1);
    }
}
