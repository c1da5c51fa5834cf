/*
 * Decodes the result blocks of two custom commands, unique IDs and margin test, and posts them as
 * log lines. Each report loads its block into a CSerial and takes the fields out in the order they
 * were packed, so the order of the reads is the format itself. A block that ends early surfaces as
 * a CVXException, which each report catches itself: the UID report shows a message box, the margin
 * report posts one line.
 */
#include "corvane/sites/CustomReports.h"

#include "common/log/DlgLog.h"
#include "common/toolkit/Prompt.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace
{

constexpr std::uint8_t kLevel = 0;
// Two bytes a level, so 16 levels fill the 32-byte blocks exactly; a change here needs the array
// sizes changed with it.
constexpr int kMarginLevels = 16;

void Post(CDlgLog* pLog, std::string_view prefix, const std::string& line)
{
    PostLogLine(pLog, kLevel, std::string(prefix) + line);
}

std::uint16_t Level(const std::array<std::uint8_t, 32>& block, int index)
{
    // Low byte first, whatever the byte order of the machine: the bytes 0x10 0x27 give 0x2710,
    // that is 10000. The index must stay within 0 to 15, as 15 already reads bytes 30 and 31.
    return static_cast<std::uint16_t>(block[2 * index] | block[2 * index + 1] << 8);
}

} // namespace

void ReportCustomUid(CDlgLog* pLog, QWidget* pOwner, const std::vector<char>& block,
                     std::string_view prefix)
{
    CSerial result;
    try
    {
        result.AppendBuffer(block.data(), static_cast<std::uint32_t>(block.size()));
        std::uint16_t uidLength = 0;
        result >> uidLength;
        // Ends the report before the division below, which a length of zero would break.
        if (uidLength == 0)
        {
            ShowMessageBox(pOwner, "获取UID错误");
            return;
        }
        std::uint16_t total = 0;
        result >> total;
        // A total beyond the bytes that came reports the whole UIDs that did.
        const std::uint32_t present = std::min<std::uint32_t>(total, result.UnreadCount());
        // The total counts bytes, not UIDs, and the division drops a partial one: length 8 and
        // total 20 with 18 bytes left give 18 / 8 = 2. The result fits 16 bits because the total
        // already does.
        const auto count = static_cast<std::uint16_t>(present / uidLength);

        Post(pLog, prefix, "==============各个座子UID信息开始==============");
        std::string text = QString::asprintf("有%d个座子的UID被获取\r\n", count).toStdString();
        for (std::uint16_t i = 0; i < count; ++i)
        {
            // Fresh for each UID, since BytesToHex appends to what the string holds.
            std::string hex;
            BytesToHex(result.UnreadData(), uidLength, hex);
            // Drops the UID only after it was turned into hex, so that the unread data begins at
            // the next one.
            result.DeleteBuffer(uidLength);
            text += QString::asprintf("SKT%d UID:%s (h)\r\n", i + 1, hex.c_str()).toStdString();
        }
        // The whole list is one log entry with line breaks inside, so the prefix stands before the
        // count line only and not before each socket.
        Post(pLog, prefix, text);
        Post(pLog, prefix, "==============各个座子UID信息结束==============");
    }
    catch (const CVXException&)
    {
        ShowMessageBox(pOwner, "获取UID出现异常");
    }
}

void ReportCustomMargin(CDlgLog* pLog, const std::vector<char>& block, std::string_view prefix)
{
    CSerial result;
    std::uint32_t errCode = 0;
    std::uint16_t deviceEE0 = 0;
    std::uint16_t deviceEE1 = 0;
    std::array<std::uint8_t, 32> ee0{};
    std::array<std::uint8_t, 32> ee1{};
    // Every field is read before the first line is posted, so that a result that
    // ends early gives its one line and no half report.
    try
    {
        result.AppendBuffer(block.data(), static_cast<std::uint32_t>(block.size()));
        result >> errCode;
        // A failed test gives only its code; the fields after it are not read.
        if (errCode != 0)
        {
            Post(pLog, prefix,
                 QString::asprintf("获取Margin值失败，错误码为0x%08X", errCode).toStdString());
            return;
        }
        result >> deviceEE0 >> deviceEE1;
        result.SerialOutBuffer(std::span<std::uint8_t, 32>(ee0));
        result.SerialOutBuffer(std::span<std::uint8_t, 32>(ee1));
    }
    catch (const CVXException&)
    {
        Post(pLog, prefix,
             QString::asprintf("Margin Test 的结果只有 %zu 个字节，不完整，已丢弃。", block.size())
                 .toStdString());
        return;
    }

    Post(pLog, prefix, "=============Margin Test 信息开始==============");
    Post(pLog, prefix,
         QString::asprintf("ErrCode:0x%08X, DeviceEE0:0x%04X,DeviceEE1:0x%04X", 0u,
                           unsigned{deviceEE0}, unsigned{deviceEE1})
             .toStdString());
    for (int i = 0; i < kMarginLevels; ++i)
    {
        Post(pLog, prefix,
             QString::asprintf("EE0MarginLevelMv[%02d]:%-5u, EE1MarginLevelMv[%02d]:%-5u", i,
                               unsigned{Level(ee0, i)}, i, unsigned{Level(ee1, i)})
                 .toStdString());
    }
    Post(pLog, prefix, "==============Margin Test 信息结束=====================");
}

int BytesToHex(const void* data, std::size_t n, std::string& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Two digits for each byte, on top of what the text already holds.
    text.reserve(text.size() + 2 * n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // High half first, so the byte 0x3A gives "3A".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return 1;
}
