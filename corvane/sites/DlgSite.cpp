#include "corvane/sites/DlgSite.h"

#include "common/toolkit/DataExchange.h"
#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/OwnerModal.h"
#include "common/toolkit/Prompt.h"
#include "corvane/control/VxsvcContract.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/res/CorvaneTemplates.h"
#include "corvane/sites/CustomTags.h"
#include "corvane/sites/DlgInfo.h"
#include "corvane/sites/SiteCommand.h"
#include "corvane/sites/SiteMessages.h"
#include "corvane/sites/SiteText.h"
#include "corvane/sites/SocketReports.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <utility>

namespace
{

constexpr int kSocketCount = 8;
// Socket n's box is found as IDC_CHECK_SOCKET_1 + n - 1.
static_assert(IDC_CHECK_SOCKET_1 + kSocketCount - 1 == IDC_CHECK_SOCKET_8);

const char* const kFunctions[] = {"Program", "BlankCheck", "Erase",         "Verify",
                                  "Secure",  "AutoStart",  "InsertionCheck"};
constexpr const char* kMarginTest = "TAG_MARGINTEST";

constexpr const char* kParameterError = "参数错误";
constexpr const char* kCommandFailed = "命令执行失败";
constexpr const char* kCommandSucceeded = "命令执行成功";

std::string Hex8(std::intptr_t value)
{
    // The cast keeps the low 32 bits, so a negative value widened to 64 bits still prints eight
    // digits: -1 gives FFFFFFFF.
    return QString::asprintf("%08X", static_cast<std::uint32_t>(value)).toStdString();
}

// The message for a reply that ends before the fields it announces.
std::string ShortReplyMessage(const char* pszCommand)
{
    return std::string("命令“") + pszCommand + "”的回复不完整，已丢弃。";
}

} // namespace

CDlgSite::CDlgSite(SiteInfo* pSite, CVxsvc* pSvc, QWidget* parent)
    : QFrame(parent), m_pSite(pSite), m_pSvc(pSvc),
      m_target([this](WindowMessage& message) { OnMessage(message); })
{
    m_controls = BuildDialog(this, CorvaneSiteTemplate());
    setFrameStyle(QFrame::Box | QFrame::Sunken);

    m_progress = qobject_cast<QProgressBar*>(Control(IDC_PROGRESS_SITE));
    m_comboFunction = Combo(IDC_COMBO_FUNCTION);
    m_comboCustom = Combo(IDC_COMBO_CUSTOM);
    m_comboInterface = Combo(IDC_COMBO_INTERFACE);
    FitDropDownsInFrame();
    for (int id : {IDC_EDIT_SITE_STATUS, IDC_EDIT_SITE_TITLE, IDC_EDIT_SITE_RESULT})
    {
        qobject_cast<QLineEdit*>(Control(id))->setReadOnly(true);
    }

    // No button is a default button: Enter in the main dialog never runs a command.
    ClearDefaultButtons(this);
    ConnectClicks(m_controls, this,
                  {
                      {IDC_BUTTON_SITE_DO_JOB, &CDlgSite::OnDoJob},
                      {IDC_BUTTON_GET_ADAPTER_EN, &CDlgSite::OnGetAdapterEn},
                      {IDC_BUTTON_SET_ADAPTER_EN, &CDlgSite::OnSetAdapterEn},
                      {IDC_BUTTON_SET_SN, &CDlgSite::OnSetSN},
                      {IDC_BUTTON_GET_SKT_COUNTER, &CDlgSite::GetSktCounter},
                      {IDC_BUTTON_GET_ERR_CODE, &CDlgSite::GetErrCode},
                      {IDC_BUTTON_GET_UNIQUE_ID, &CDlgSite::OnGetUniqueID},
                      {IDC_BUTTON_CUSTOM_COMMAND, &CDlgSite::OnCustomCommand},
                      {IDC_BUTTON_INTERFACE_COMMAND, &CDlgSite::OnInterfaceCommand},
                  });

    OnInitDialog();
}

CDlgSite::~CDlgSite() = default;

void CDlgSite::FitDropDownsInFrame()
{
    // A closed drop-down is as tall as the toolkit draws it, which near the
    // bottom edge can be more than the room below its template top: it moves up
    // to end inside the frame, and is cut to the frame's height at most.
    const QRect inside = contentsRect();
    for (QComboBox* combo : {m_comboFunction, m_comboCustom, m_comboInterface})
    {
        QRect rect = combo->geometry();
        rect.setHeight(std::min(rect.height(), inside.height()));
        if (rect.bottom() > inside.bottom())
        {
            rect.moveBottom(inside.bottom());
        }
        combo->setGeometry(rect);
    }
}

void CDlgSite::OnInitDialog()
{
    if (m_pSite != nullptr)
    {
        m_strTitle =
            SiteDisplayText(m_pSite->Alias + "(" + m_pSite->Detail + ")-" + m_pSite->Model);
        if (m_pSite->Model == "KV6000" || m_pSite->Model == "MR700")
        {
            qobject_cast<QAbstractButton*>(Control(IDC_CHECK_SOCKET_1))->setChecked(true);
        }
    }
    for (const char* function : kFunctions)
    {
        m_comboFunction->addItem(QString::fromLatin1(function));
    }
    m_comboFunction->setCurrentIndex(0);
    m_comboCustom->addItem(QString::fromLatin1(kMarginTest));
    m_comboCustom->setCurrentIndex(0);
    m_comboInterface->addItem(QString::fromLatin1(vxsvc::command::GetSktInfoExt));
    m_comboInterface->setCurrentIndex(0);
    UpdateData(false);
}

void CDlgSite::DoDataExchange(bool bSaveAndValidate)
{
    ExchangeText(Control(IDC_EDIT_SITE_TITLE), m_strTitle, bSaveAndValidate);
    ExchangeText(Control(IDC_EDIT_SITE_STATUS), m_strStatus, bSaveAndValidate);
    ExchangeText(Control(IDC_EDIT_SITE_RESULT), m_strResult, bSaveAndValidate);
}

WindowHandle CDlgSite::Handle() const
{
    return m_target.Handle();
}

// Gives null for an id that is not in the map, so the ids used in this file have to match the
// template.
QWidget* CDlgSite::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

QComboBox* CDlgSite::Combo(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

void CDlgSite::Message(const std::string& text)
{
    ShowMessageBox(this, text);
}

bool CDlgSite::HasSite()
{
    if (m_pSite != nullptr && m_pSvc != nullptr)
    {
        return true;
    }
    Message(kParameterError);
    return false;
}

void CDlgSite::OnMessage(WindowMessage& message)
{
    switch (message.message)
    {
    case WM_SITE_PROGRESS:
        OnSiteProgress(message.wParam, message.lParam);
        break;
    case WM_SITE_STATUS:
        OnSiteStatus(message.wParam, message.lParam);
        break;
    case WM_SITE_JOBRESULT:
        OnSiteJobResult(message.wParam, message.lParam);
        break;
    default:
        break;
    }
}

int CDlgSite::OnSiteProgress(std::uintptr_t current, std::intptr_t total)
{
    // The event carries 32-bit values; a total of 0 means nothing is known yet,
    // and a current beyond the total shows a full bar.
    const auto nTotal = static_cast<std::uint32_t>(total);
    // The product is formed in 64 bits, since a current above about 42.9 million times 100 would
    // overflow 32. 50 of 200 gives 25; 300 of 200 gives 150, which is cut to 100 below.
    const std::uint64_t percent =
        nTotal == 0 ? 0 : std::uint64_t{static_cast<std::uint32_t>(current)} * 100 / nTotal;
    m_progress->setRange(0, 100);
    m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(percent, 100)));
    return 0;
}

int CDlgSite::OnSiteStatus(std::uintptr_t, std::intptr_t status)
{
    m_strStatus = Hex8(status);
    UpdateData(false);
    return 0;
}

int CDlgSite::OnSiteJobResult(std::uintptr_t, std::intptr_t result)
{
    m_strResult = Hex8(result);
    UpdateData(false);
    SetJobRunning(false);
    return 0;
}

// A second job for the site would be refused while one runs, so its button waits.
void CDlgSite::SetJobRunning(bool bRunning)
{
    m_bJobRunning = bRunning;
    Control(IDC_BUTTON_SITE_DO_JOB)->setEnabled(!bRunning);
}

void CDlgSite::OnDoJob()
{
    m_strFunction = m_comboFunction->currentText().toStdString();
    // Cleared before sending, so that the last job's result does not stand beside the new one. The
    // new result arrives later through OnSiteJobResult.
    m_strResult.clear();
    UpdateData(false);
    DoJob(m_strFunction);
}

std::int32_t CDlgSite::DoJob(const std::string& function)
{
    m_strFunction = function;
    if (!HasSite())
    {
        return 0;
    }
    if (m_pSite->EnvReady != 1)
    {
        Message("站点工作环境还未初始化，请先初始化");
        return 0;
    }
    // Running from the moment it is sent: the result may come before the call returns.
    SetJobRunning(true);
    const SiteCommandResult sent = SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::DoJob,
                                                   [&](CSerial& payload) { payload << function; });
    if (!sent.bSent || sent.nResult != 0)
    {
        SetJobRunning(false);
    }
    if (!sent.bSent)
    {
        Message(kCommandFailed);
        return -1;
    }
    if (sent.nResult != 0)
    {
        Message(kCommandFailed);
    }
    return sent.nResult;
}

void CDlgSite::OnGetAdapterEn()
{
    if (!HasSite())
    {
        return;
    }
    CSerial reply;
    const SiteCommandResult sent =
        SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::GetAdapterEn, {}, &reply);
    // Any result but 0 is a failure of the control, whatever its value.
    if (!sent.bSent || sent.nResult != 0)
    {
        Message(kCommandFailed);
        return;
    }
    // A reply too short for a mask leaves the boxes as the operator set them.
    if (sent.bReplyRead && reply.UnreadCount() >= 4)
    {
        std::uint32_t mask = 0;
        reply >> mask;
        SocketMaskToBoxes(mask);
    }
    Message(kCommandSucceeded);
}

void CDlgSite::OnSetAdapterEn()
{
    if (!HasSite())
    {
        return;
    }
    const std::uint32_t mask = SocketMaskFromBoxes();
    const SiteCommandResult sent = SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::SetAdapterEn,
                                                   [mask](CSerial& payload) { payload << mask; });
    Message(sent.bSent && sent.nResult == 0 ? kCommandSucceeded : kCommandFailed);
}

std::uint32_t CDlgSite::SocketMaskFromBoxes() const
{
    std::uint32_t mask = 0;
    for (int i = 0; i < kSocketCount; ++i)
    {
        if (qobject_cast<QAbstractButton*>(Control(IDC_CHECK_SOCKET_1 + i))->isChecked())
        {
            mask |= 1u << i;
        }
    }
    return mask;
}

void CDlgSite::SocketMaskToBoxes(std::uint32_t mask)
{
    for (int i = 0; i < kSocketCount; ++i)
    {
        qobject_cast<QAbstractButton*>(Control(IDC_CHECK_SOCKET_1 + i))
            ->setChecked((mask & (1u << i)) != 0);
    }
}

void CDlgSite::OnSetSN()
{
    if (EnableSN() != 0)
    {
        return;
    }
    Message(SetSN() == 0 ? "SN设置成功" : "SN设置失败");
}

std::int32_t CDlgSite::EnableSN()
{
    if (!HasSite())
    {
        return -1;
    }
    const SiteCommandResult sent =
        SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::EnableSN,
                        [](CSerial& payload) { payload << std::uint32_t{1}; });
    return sent.bSent ? sent.nResult : -1;
}

std::int32_t CDlgSite::SetSN()
{
    if (!HasSite())
    {
        return -1;
    }
    const SiteCommandResult sent =
        SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::SetSN, AppendSnBlock);
    return sent.bSent ? sent.nResult : -1;
}

void CDlgSite::GetSktCounter()
{
    ShowSocketReport(vxsvc::command::GetSktCounter, "Get Socket Counter Failed", SocketCounterText);
}

void CDlgSite::GetErrCode()
{
    ShowSocketReport(vxsvc::command::GetErrCode, "Get Socket ErrCode Failed", SocketErrCodeText);
}

void CDlgSite::ShowSocketReport(const char* pszCommand, const char* pszFailure,
                                std::string (*format)(CSerial&))
{
    if (!HasSite())
    {
        return;
    }
    CSerial reply;
    const SiteCommandResult sent =
        SendSiteCommand(*m_pSvc, *m_pSite, pszCommand, AppendSnBlock, &reply);
    if (!sent.bSent)
    {
        return;
    }
    if (sent.nResult != 0)
    {
        Message(pszFailure);
        return;
    }
    if (!sent.bReplyRead)
    {
        return;
    }
    std::string text;
    try
    {
        text = format(reply);
    }
    catch (const CVXException&)
    {
        Message(ShortReplyMessage(pszCommand));
        return;
    }
    Message(text);
}

void CDlgSite::OnInterfaceCommand()
{
    if (m_comboInterface->currentText() == QString::fromLatin1(vxsvc::command::GetSktInfoExt))
    {
        GetSktInfoExt();
    }
}

std::int32_t CDlgSite::GetSktInfoExt()
{
    if (!HasSite())
    {
        return -1;
    }
    CSerial reply;
    const SiteCommandResult sent =
        SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::GetSktInfoExt, {}, &reply);
    if (!sent.bSent)
    {
        return -1;
    }
    if (sent.nResult != 0)
    {
        Message("Get SktInfoExt Fail");
        return sent.nResult;
    }
    if (!sent.bReplyRead)
    {
        return 0;
    }
    std::string info;
    try
    {
        reply >> info;
    }
    catch (const CVXException&)
    {
        Message(ShortReplyMessage(vxsvc::command::GetSktInfoExt));
        return 0;
    }
    CDlgInfo dlg(this);
    dlg.m_strInfo = SiteDisplayText(info);
    ExecOwnerModal(dlg);
    return 0;
}

std::int32_t CDlgSite::DoCustom(std::int32_t tag, const void* data, std::uint32_t n)
{
    if (!HasSite())
    {
        return -1;
    }
    const SiteCommandResult sent = SendSiteCommand(*m_pSvc, *m_pSite, vxsvc::command::DoCustom,
                                                   [&](CSerial& payload)
                                                   {
                                                       payload << tag << n;
                                                       payload.AppendBuffer(data, n);
                                                   });
    if (!sent.bSent)
    {
        return -1;
    }
    if (sent.nResult != 0)
    {
        Message(QString::asprintf("执行Custom命令错误TagID=0x%X", static_cast<std::uint32_t>(tag))
                    .toStdString());
    }
    return sent.nResult;
}

void CDlgSite::OnGetUniqueID()
{
    // The value 255 as four bytes, low byte first.
    const std::uint8_t data[] = {0xFF, 0x00, 0x00, 0x00};
    DoCustom(TAG_UNIQUEID, data, sizeof data);
}

void CDlgSite::OnCustomCommand()
{
    if (m_comboCustom->currentText() == QString::fromLatin1(kMarginTest))
    {
        DoCustom(TAG_MARGINTEST, nullptr, 0);
    }
}
