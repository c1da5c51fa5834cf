#include "corvane/sites/SocketReports.h"

#include "corvane/payload/Serial.h"

#include <QString>

#include <cstdint>

namespace
{

// The socket count line, then the line of each socket, read by `socketLine`.
std::string SocketLines(CSerial& reply, std::string (*socketLine)(CSerial&, std::int32_t))
{
    std::int32_t count = 0;
    reply >> count;
    std::string text = QString::asprintf("Socket Number: %d\r\n", count).toStdString();
    for (std::int32_t i = 1; i <= count; ++i)
    {
        text += socketLine(reply, i);
    }
    return text;
}

std::string CounterLine(CSerial& reply, std::int32_t socket)
{
    std::int32_t pass = 0;
    std::int32_t limit = 0;
    reply >> pass >> limit;
    if (pass == -1)
    {
        return QString::asprintf("SKT[%d] Not Exist\r\n", socket).toStdString();
    }
    return QString::asprintf("SKT[%d] PassCnt=%d, LimitCnt=%d\r\n", socket, pass, limit)
        .toStdString();
}

std::string ErrCodeLine(CSerial& reply, std::int32_t socket)
{
    std::uint32_t code = 0;
    reply >> code;
    return QString::asprintf("SKT[%d] ErrCode 0x%04X\r\n", socket, code).toStdString();
}

} // namespace

std::string SocketCounterText(CSerial& reply)
{
    return SocketLines(reply, CounterLine);
}

std::string SocketErrCodeText(CSerial& reply)
{
    return SocketLines(reply, ErrCodeLine);
}
