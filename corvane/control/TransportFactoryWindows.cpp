#include "corvane/control/TransportFactory.h"

#include "corvane/control/com/ComControl.h"

// Windows hosts the maker's service control, which reaches the server itself.
std::unique_ptr<IControlTransport> MakeControlTransport(const ControlPlace& place)
{
    return std::make_unique<CComControl>(place);
}
