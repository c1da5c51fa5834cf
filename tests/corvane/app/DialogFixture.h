#pragma once

#include "corvane/app/CorvaneDlg.h"
#include "corvane/control/VariantBytes.h"
#include "corvane/payload/Serial.h"
#include "corvane/res/CorvaneIds.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test reads its own settings file from a folder of its own and answers the
// prompts from a script.
class CorvaneDlgTest : public testing::Test
{
protected:
    std::string ConfigPath() const { return m_dir.path().toStdString() + "/DemoCfg.ini"; }

    // The control of `dlg` with this id (CorvaneIds.h), found by its object name.
    template <typename T = QWidget> static T* Find(const QWidget& dlg, int id)
    {
        T* widget = dlg.findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    static void Type(const QWidget& dlg, int id, const std::string& text)
    {
        Find<QLineEdit>(dlg, id)->setText(QString::fromStdString(text));
    }

    static void Click(const QWidget& dlg, int id)
    {
        QTest::mouseClick(Find<QAbstractButton>(dlg, id), Qt::LeftButton);
    }

    // Starts server `nServer` of `dlg` as `script`'s program on a free port.
    static void StartServer(CCorvaneDlg& dlg, int nServer, const CServerScript& script)
    {
        Type(dlg, IDC_EDIT_SERVER_PATH, script.Program());
        Type(dlg, nServer == 1 ? IDC_EDIT_PORT_1 : IDC_EDIT_PORT_2,
             std::to_string(CServerScript::FreePort()));
        Click(dlg, nServer == 1 ? IDC_BUTTON_START_SERVER_1 : IDC_BUTTON_START_SERVER_2);
        ASSERT_EQ(dlg.Server(nServer).m_bStarted, 1);
    }

    QTemporaryDir m_dir;
    CScriptedPrompts m_prompts;
};

// The bytes of payload fields as the scripted server's script and log write them.
inline std::string Hex(const CSerial& payload)
{
    return QByteArray(reinterpret_cast<const char*>(payload.UnreadData()),
                      static_cast<qsizetype>(payload.UnreadCount()))
        .toHex()
        .toStdString();
}

// The log lines of `script` that start with `prefix`, in order.
inline std::vector<std::string> LogLinesStartingWith(const CServerScript& script,
                                                     const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : script.LogLines())
    {
        if (line.rfind(prefix, 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

// The reply of "SiteScanAndConnect" for these aliases: each site of `model`, its
// detail made from its alias.
inline std::string SitesReply(const std::vector<std::string>& aliases, const std::string& model)
{
    CSerial reply;
    for (const std::string& alias : aliases)
    {
        reply << alias << model << ("SN-" + alias);
    }
    return Hex(reply);
}

// A script whose server connects these sites.
inline std::string ConnectScript(const std::vector<std::string>& aliases,
                                 const std::string& model = "M")
{
    return "on Command SiteScanAndConnect\n return " + std::to_string(aliases.size()) + " " +
           SitesReply(aliases, model) + "\n";
}

// Raises a ServiceEvent of server `nServer` of `dlg` with these payload fields, as
// its control does; the event handler's result.
template <typename... T>
std::int32_t Raise(CCorvaneDlg& dlg, int nServer, const char* pszEvent, const T&... fields)
{
    CSerial payload;
    (payload << ... << fields);
    automation::Variant data;
    EXPECT_EQ(BytesToVariant(payload, data), 0);
    std::int32_t result = 7;
    dlg.Dispatch(nServer).OnServiceEvent(pszEvent, &data, &result);
    automation::VariantClear(&data);
    return result;
}
