#include "common/log/LogFile.h"

#include "common/log/LogLineStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>

namespace
{

constexpr qsizetype kFlushBytes = qsizetype{1} << 20;

// Formats post times; the date and second are worked out once per second.
class CTimeFormatter
{
public:
    void Append(QByteArray& out, std::int64_t msecs)
    {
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

void AppendText(QByteArray& out, std::string_view line)
{
    const QByteArray text =
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toUtf8();
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\n\t";
        }
        else
        {
            out += c;
        }
    }
}

} // namespace

bool SaveLogFile(const CLogLineStore& store, const QString& path, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        error = file.errorString();
        return false;
    }
    CTimeFormatter times;
    QByteArray out;
    out.reserve(kFlushBytes + 4096);
    bool bWritten = true;
    for (std::size_t i = 0; bWritten && i < store.Count(); ++i)
    {
        times.Append(out, store.Time(i));
        out += "  ";
        AppendText(out, store.Line(i));
        out += '\n';
        if (out.size() >= kFlushBytes)
        {
            bWritten = file.write(out) == out.size();
            out.clear();
        }
    }
    if (bWritten && !out.isEmpty())
        bWritten = file.write(out) == out.size();
    if (bWritten && file.commit())
        return true;
    error = file.errorString();
    file.cancelWriting();
    return false;
}
