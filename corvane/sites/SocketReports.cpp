#include "corvane/sites/SocketReports.h"

#include "corvane/payload/Serial.h"

#include <QString>

#include <cstdint>

namespace
{

std::string SocketNumberLine(std::int32_t count)
{
    return QString::asprintf("Socket Number: %d\r\n", count).toStdString();
}

} // namespace

std::string SocketCounterText(CSerial& reply)
{
    std::int32_t count = 0;
    reply >> count;
    std::string text = SocketNumberLine(count);
    for (std::int32_t i = 1; i <= count; ++i)
    {
        std::int32_t pass = 0;
        std::int32_t limit = 0;
        reply >> pass >> limit;
        if (pass == -1)
            text += QString::asprintf("SKT[%d] Not Exist\r\n", i).toStdString();
        else
            text += QString::asprintf("SKT[%d] PassCnt=%d, LimitCnt=%d\r\n", i, pass, limit)
                        .toStdString();
    }
    return text;
}

std::string SocketErrCodeText(CSerial& reply)
{
    std::int32_t count = 0;
    reply >> count;
    std::string text = SocketNumberLine(count);
    for (std::int32_t i = 1; i <= count; ++i)
    {
        std::uint32_t code = 0;
        reply >> code;
        text += QString::asprintf("SKT[%d] ErrCode 0x%04X\r\n", i, code).toStdString();
    }
    return text;
}
