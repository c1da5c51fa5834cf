// A stand-in for the server program that the service control starts, driven by a
// script, for the client's tests. Started as
//   scripted_server --script FILE --log FILE --port P --demo D
// it logs what it was started with and every frame it receives, and answers each
// call as the script's first matching rule says.
//
// Script lines ('#' starts a comment):
//   startup exit N        end at once with exit code N
//   startup nolisten      never listen (ends after a minute)
//   startup delay MS      listen only after MS milliseconds
//   startup linger        stay (a minute) after the client went away
//   on METHOD [COMMAND]   the actions below answer such calls, until the next "on"
//     event NAME HEX|-    send an event with these data bytes (- for empty data)
//     flood N NAME        send N events at once, the data of each its index (u32),
//                         and log "sent flood N" once they are written
//     pause MS            go on after MS milliseconds
//     return R [HEX|-|echo]  send the return with result R and these output bytes
//                         (echo: the input's; without: empty)
//     raw HEX             send these bytes as they are
//     silent              answer nothing
//     die                 end the process at once
//     exit                end after this call's actions
// Calls without a rule get "return 0"; StopServer also ends the program. The
// program ends as well when its client goes away. Each return sent is logged.
// The pid logged at the start is that of the program started as its starter.

#include "tests/support/doubles/scripted_server/StarterProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kIdleLimitMs = 60000;

struct Rule
{
    std::string method;
    std::string command; // empty: any
    std::vector<std::vector<std::string>> actions;
};

struct Script
{
    std::optional<int> exitCode;
    bool bNoListen = false;
    bool bLinger = false;
    int delayMs = 0;
    std::vector<Rule> rules;
};

struct Call
{
    std::uint32_t seq = 0;
    std::string method;
    std::string command;
    bool bInputBytes = false;
    QByteArray input;
    bool bWantOutput = false;
    std::int32_t on = 0;
};

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
    {
        words.push_back(word);
    }
    return words;
}

Script LoadScript(const std::string& path)
{
    Script script;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> words = Words(line);
        if (words.empty())
        {
            continue;
        }
        if (words[0] == "startup" && words.size() >= 2)
        {
            if (words[1] == "exit")
            {
                script.exitCode = words.size() > 2 ? std::stoi(words[2]) : 0;
            }
            else if (words[1] == "nolisten")
            {
                script.bNoListen = true;
            }
            else if (words[1] == "linger")
            {
                script.bLinger = true;
            }
            else if (words[1] == "delay" && words.size() > 2)
            {
                script.delayMs = std::stoi(words[2]);
            }
        }
        else if (words[0] == "on" && words.size() >= 2)
        {
            script.rules.push_back({words[1], words.size() > 2 ? words[2] : "", {}});
        }
        else if (!script.rules.empty())
        {
            script.rules.back().actions.push_back(words);
        }
    }
    return script;
}

class CLog
{
public:
    explicit CLog(const std::string& path) : m_file(std::fopen(path.c_str(), "a")) {}
    ~CLog()
    {
        if (m_file != nullptr)
        {
            std::fclose(m_file);
        }
    }

    void Line(const std::string& text)
    {
        if (m_file != nullptr)
        {
            std::fprintf(m_file, "%s\n", text.c_str());
            std::fflush(m_file);
        }
    }

private:
    std::FILE* m_file;
};

QByteArray FromHex(const std::string& hex)
{
    return hex == "-" ? QByteArray() : QByteArray::fromHex(QByteArray::fromStdString(hex));
}

std::string VariantText(bool bBytes, const QByteArray& bytes)
{
    return bBytes ? "bytes:" + bytes.toHex().toStdString() : "empty";
}

void PutU32(QByteArray& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutVariant(QByteArray& out, bool bBytes, const QByteArray& bytes)
{
    out.append(bBytes ? '\1' : '\0');
    if (bBytes)
    {
        PutU32(out, static_cast<std::uint32_t>(bytes.size()));
        out.append(bytes);
    }
}

QByteArray Frame(char kind, const QByteArray& body)
{
    QByteArray frame;
    PutU32(frame, static_cast<std::uint32_t>(body.size() + 1));
    frame.append(kind);
    frame.append(body);
    return frame;
}

// Reads the fields of one received frame body.
class CReader
{
public:
    explicit CReader(QByteArray body) : m_body(std::move(body)) {}

    bool U8(std::uint8_t& value)
    {
        if (m_pos + 1 > m_body.size())
        {
            return false;
        }
        value = static_cast<std::uint8_t>(m_body[m_pos++]);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        if (m_pos + 4 > m_body.size())
        {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            value |= std::uint32_t(static_cast<std::uint8_t>(m_body[m_pos++])) << (8 * i);
        }
        return true;
    }
    bool Text(std::string& text)
    {
        const qsizetype zero = m_body.indexOf('\0', m_pos);
        if (zero < 0)
        {
            return false;
        }
        text = m_body.mid(m_pos, zero - m_pos).toStdString();
        m_pos = zero + 1;
        return true;
    }
    bool Variant(bool& bBytes, QByteArray& bytes)
    {
        std::uint8_t tag = 0;
        std::uint32_t count = 0;
        if (!U8(tag))
        {
            return false;
        }
        bBytes = tag == 1;
        if (!bBytes)
        {
            return true;
        }
        if (!U32(count) || std::uint64_t(m_pos) + count > std::uint64_t(m_body.size()))
        {
            return false;
        }
        bytes = m_body.mid(m_pos, count);
        m_pos += count;
        return true;
    }

private:
    QByteArray m_body;
    qsizetype m_pos = 0;
};

class CServer
{
public:
    CServer(const Script& script, CLog& log, QTcpSocket& socket)
        : m_script(script), m_log(log), m_socket(socket)
    {
    }

    // Serves the client until it goes away or the script ends the program.
    void Run()
    {
        while (true)
        {
            QByteArray body;
            if (!NextFrame(body))
            {
                m_log.Line("client gone");
                return;
            }
            if (!Handle(body))
            {
                return;
            }
        }
    }

private:
    bool NextFrame(QByteArray& body)
    {
        while (true)
        {
            if (m_inbox.size() >= 4)
            {
                std::uint32_t length = 0;
                for (int i = 0; i < 4; ++i)
                {
                    length |= std::uint32_t(static_cast<std::uint8_t>(m_inbox[i])) << (8 * i);
                }
                if (m_inbox.size() - 4 >= qsizetype(length))
                {
                    body = m_inbox.mid(4, length);
                    m_inbox.remove(0, 4 + length);
                    return true;
                }
            }
            // Bytes may have come in while an answer was being written.
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(kIdleLimitMs))
            {
                return false;
            }
            m_inbox.append(m_socket.readAll());
        }
    }

    // False when the program is to end.
    bool Handle(const QByteArray& body)
    {
        CReader reader(body);
        std::uint8_t kind = 0;
        reader.U8(kind);
        if (kind == 4)
        {
            std::uint32_t seq = 0;
            std::uint32_t result = 0;
            reader.U32(seq);
            reader.U32(result);
            m_log.Line("eventresult seq=" + std::to_string(seq) +
                       " result=" + std::to_string(static_cast<std::int32_t>(result)));
            return true;
        }
        Call call;
        if (kind != 1 || !reader.U32(call.seq) || !reader.Text(call.method))
        {
            m_log.Line("bad frame");
            return false;
        }
        if (call.method == "Command")
        {
            std::uint8_t want = 0;
            reader.Text(call.command);
            reader.Variant(call.bInputBytes, call.input);
            reader.U8(want);
            call.bWantOutput = want != 0;
            m_log.Line("call Command " + call.command + " input=" +
                       VariantText(call.bInputBytes, call.input) + " want=" + std::to_string(want));
        }
        else if (call.method == "SetMonitor")
        {
            std::uint32_t on = 0;
            reader.U32(on);
            call.on = static_cast<std::int32_t>(on);
            m_log.Line("call SetMonitor on=" + std::to_string(call.on));
        }
        else
        {
            m_log.Line("call " + call.method);
        }
        return Answer(call);
    }

    bool Answer(const Call& call)
    {
        for (const Rule& rule : m_script.rules)
        {
            if (rule.method == call.method &&
                (rule.command.empty() || rule.command == call.command))
            {
                return RunActions(call, rule.actions);
            }
        }
        Send(ReturnFrame(call.seq, 0, false, {}));
        return call.method != "StopServer";
    }

    bool RunActions(const Call& call, const std::vector<std::vector<std::string>>& actions)
    {
        bool bGoOn = true;
        for (const std::vector<std::string>& action : actions)
        {
            const std::string& verb = action[0];
            if (verb == "event" && action.size() >= 3)
            {
                Send(EventFrame(action[1], action[2] != "-", FromHex(action[2])));
            }
            else if (verb == "flood" && action.size() >= 3)
            {
                QByteArray frames;
                const int count = std::stoi(action[1]);
                for (int i = 0; i < count; ++i)
                {
                    QByteArray index;
                    PutU32(index, static_cast<std::uint32_t>(i));
                    frames.append(EventFrame(action[2], true, index));
                }
                Send(frames);
                m_log.Line("sent flood " + std::to_string(count));
            }
            else if (verb == "pause" && action.size() >= 2)
            {
                QThread::msleep(static_cast<unsigned long>(std::stoi(action[1])));
            }
            else if (verb == "return" && action.size() >= 2)
            {
                const std::int32_t result = std::stoi(action[1]);
                if (action.size() < 3)
                {
                    Send(ReturnFrame(call.seq, result, false, {}));
                }
                else if (action[2] == "echo")
                {
                    Send(ReturnFrame(call.seq, result, call.bInputBytes, call.input));
                }
                else
                {
                    Send(ReturnFrame(call.seq, result, action[2] != "-", FromHex(action[2])));
                }
            }
            else if (verb == "raw" && action.size() >= 2)
            {
                Send(FromHex(action[1]));
            }
            else if (verb == "die")
            {
                std::_Exit(9);
            }
            else if (verb == "exit")
            {
                bGoOn = false;
            }
        }
        return bGoOn;
    }

    QByteArray EventFrame(const std::string& name, bool bBytes, const QByteArray& bytes)
    {
        QByteArray body;
        PutU32(body, ++m_nEventSeq);
        body.append(QByteArray::fromStdString(name));
        body.append('\0');
        PutVariant(body, bBytes, bytes);
        return Frame(3, body);
    }

    QByteArray ReturnFrame(std::uint32_t seq, std::int32_t result, bool bBytes,
                           const QByteArray& bytes)
    {
        m_returnsSent.push_back(seq);
        QByteArray body;
        PutU32(body, seq);
        PutU32(body, static_cast<std::uint32_t>(result));
        PutVariant(body, bBytes, bytes);
        return Frame(2, body);
    }

    void Send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(kIdleLimitMs))
        {
        }
        // Logged once written, so that a test can wait for a reply to be on its way.
        for (const std::uint32_t seq : m_returnsSent)
        {
            m_log.Line("sent return seq=" + std::to_string(seq));
        }
        m_returnsSent.clear();
    }

    const Script& m_script;
    CLog& m_log;
    QTcpSocket& m_socket;
    QByteArray m_inbox;
    std::uint32_t m_nEventSeq = 0;
    std::vector<std::uint32_t> m_returnsSent; // in the bytes being sent
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string scriptPath, logPath, port, demo;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--script")
        {
            scriptPath = value;
        }
        else if (option == "--log")
        {
            logPath = value;
        }
        else if (option == "--port")
        {
            port = value;
        }
        else if (option == "--demo")
        {
            demo = value;
        }
    }
    const Script script = LoadScript(scriptPath);
    CLog log(logPath);
    log.Line("start port=" + port + " demo=" + demo + " pid=" + std::to_string(StarterProcessId()));

    if (script.exitCode)
    {
        return *script.exitCode;
    }
    if (script.bNoListen)
    {
        QThread::msleep(kIdleLimitMs);
        return 0;
    }
    QThread::msleep(static_cast<unsigned long>(script.delayMs));

    QTcpServer server;
    if (!server.listen(QHostAddress(QHostAddress::LocalHost),
                       static_cast<quint16>(std::stoi(port))))
    {
        log.Line("listen failed");
        return 2;
    }
    if (!server.waitForNewConnection(kIdleLimitMs))
    {
        log.Line("no client");
        return 3;
    }
    QTcpSocket* socket = server.nextPendingConnection();
    server.close();
    log.Line("connected");
    CServer(script, log, *socket).Run();
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
    {
        socket->waitForDisconnected(1000);
    }
    log.Line("end");
    if (script.bLinger)
    {
        QThread::msleep(kIdleLimitMs);
    }
    return 0;
}
