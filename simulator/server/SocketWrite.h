#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Hands bytes straight to a connected socket (its descriptor as the toolkit gives
// it), never waiting and never raising a signal: the count the system took at
// once, 0 when it takes nothing now or the connection has failed.
std::size_t SendAtOnce(std::intptr_t socket, std::string_view bytes);
