#pragma once

// The handler task file that the task data dialog's defaults give, byte for byte.
inline constexpr const char* kDefaultHandlerTaskFile =
    "{\n"
    "   \"AdapterData\" : \"S34ML TSOP48 RX27\",\n"
    "   \"Lot\" : 4,\n"
    "   \"TapeData\" : \"\",\n"
    "   \"TapeIn\" : 0,\n"
    "   \"TryData\" : \"S34ML TSOP48 RX27\",\n"
    "   \"XPos\" : 1,\n"
    "   \"YPos\" : 1\n"
    "}\n";
