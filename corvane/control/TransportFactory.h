#pragma once

#include "corvane/control/ControlTransport.h"

#include <memory>

// The platform's transport, made for `place`: on Linux the loopback client of the
// server program, on Windows the maker's control hosted as a COM object. Apart from
// the interface, so that the transports include the interface and this alone
// includes them.
std::unique_ptr<IControlTransport> MakeControlTransport(const ControlPlace& place);
