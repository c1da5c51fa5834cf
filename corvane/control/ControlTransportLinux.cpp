#include "corvane/control/ControlTransport.h"

#include "corvane/control/loopback/LoopbackControl.h"

// Linux has no hosted control: the loopback client speaks to the server itself.
std::unique_ptr<IControlTransport> MakeControlTransport(const ControlPlace&)
{
    return std::make_unique<CLoopbackControl>();
}
