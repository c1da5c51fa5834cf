/*
 * Turns the stored lines into UTF-8 text and writes it in pieces, so the whole log is not built up
 * in memory. For each line the formatter adds the post time and AppendText adds the text, both to
 * one buffer that is handed to the file once it passes the limit. The first failed write ends the
 * loop, and the file is committed only when all the writes before it succeeded.
 */
#include "common/log/LogFile.h"

#include "common/log/LogLineStore.h"
#include "common/platform/FileReplacement.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

constexpr qsizetype kFlushBytes = qsizetype{1} << 20;

// Formats post times; the date and second are worked out once per second.
class CTimeFormatter
{
public:
    void Append(QByteArray& out, std::int64_t msecs)
    {
        // Rounds down for times before the epoch as well, which keeps the milliseconds between 0
        // and 999: -1 gives second -1 and 999 ms, where plain division would give second 0 and -1
        // ms.
        const std::int64_t second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
        if (!m_bValid || second != m_nSecond)
        {
            m_nSecond = second;
            m_bValid = true;
            m_prefix = QDateTime::fromMSecsSinceEpoch(second * 1000)
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."))
                           .toUtf8();
        }
        out += m_prefix;
        const auto millis = static_cast<int>(msecs - second * 1000);
        out += static_cast<char>('0' + millis / 100);
        out += static_cast<char>('0' + millis / 10 % 10);
        out += static_cast<char>('0' + millis % 10);
    }

private:
    QByteArray m_prefix;
    std::int64_t m_nSecond = 0;
    bool m_bValid = false;
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendText(QByteArray& out, std::string_view line)
{
    // Most lines are ASCII and go as they are; others pass through the decoder,
    // which turns bytes that are not UTF-8 into U+FFFD.
    QByteArray decoded;
    std::string_view text = line;
    if (!IsAscii(line))
    {
        decoded = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toUtf8();
        text = std::string_view(decoded.constData(), static_cast<std::size_t>(decoded.size()));
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\r' && text[i] != '\n')
        {
            continue;
        }
        out.append(text.data() + start, static_cast<qsizetype>(i - start));
        out += "\n\t";
        // CR LF is taken as one break, so a line "a", CR, LF, "b" gives two rows and not an empty
        // one between them. A lone CR or LF breaks the row too.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        {
            ++i;
        }
        start = i + 1;
    }
    out.append(text.data() + start, static_cast<qsizetype>(text.size() - start));
}

} // namespace

bool SaveLogFile(const CLogLineStore& store, const QString& path, QString& error,
                 bool* pEarlierFileKept)
{
    CFileReplacement file(path.toStdString());
    // Set before the first write, so the caller has the answer on failure as well.
    if (pEarlierFileKept)
    {
        *pEarlierFileKept = !file.InPlace();
    }
    CTimeFormatter times;
    QByteArray out;
    out.reserve(kFlushBytes + 4096);
    const auto flush = [&file, &out]
    {
        const bool written = file.Write(std::string_view(out.constData(), out.size()));
        out.clear();
        return written;
    };
    // An error already present once the file object is built skips all writing and goes straight
    // to the message at the end.
    bool bWritten = file.Error() == 0;
    for (std::size_t i = 0; bWritten && i < store.Count(); ++i)
    {
        times.Append(out, store.Time(i));
        out += "  ";
        AppendText(out, store.Line(i));
        out += '\n';
        // Tested after a whole entry has been added, so a piece may pass the limit by the length
        // of its last line.
        if (out.size() >= kFlushBytes)
        {
            bWritten = flush();
        }
    }
    if (bWritten && !out.isEmpty())
    {
        bWritten = flush();
    }
    if (bWritten && file.Commit())
    {
        return true;
    }
    error = QString::fromLocal8Bit(std::strerror(file.Error()));
    return false;
}
