#include "corvane/app/CorvaneDlg.h"

#include "common/platform/DataExchange.h"
#include "common/platform/DialogBuilder.h"
#include "corvane/res/CorvaneTemplates.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace
{

constexpr std::uint32_t kServer1Port = 60000;
constexpr std::uint32_t kServer2Port = 60005;

// A field that does not hold an unsigned number keeps the last valid value.
void ExchangeUInt(QWidget* control, std::uint32_t& value, bool bSaveAndValidate)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (bSaveAndValidate)
    {
        bool bOk = false;
        const uint read = edit->text().trimmed().toUInt(&bOk);
        if (bOk)
        {
            value = read;
        }
    }
    else
    {
        edit->setText(QString::number(value));
    }
}

// Binds a service control instance to its template control, once.
void ExchangeControl(int id, CVxsvc& svc)
{
    if (svc.GetDlgCtrlID() == 0)
    {
        svc.SetDlgCtrlID(id);
    }
}

} // namespace

CCorvaneDlg::CCorvaneDlg(QWidget* parent, std::string strConfigPath)
    : QDialog(parent), m_strConfigPath(std::move(strConfigPath)), m_dlgLog(CorvaneLogTemplate()),
      m_server1(m_svc1, this), m_server2(m_svc2, this)
{
    const DialogTemplate& tmpl = CorvaneMainTemplate();
    m_controls = BuildDialog(this, tmpl);
    const CDialogUnits units(TemplateFont(tmpl));
    for (const int id : {1003, 1016})
    {
        auto* placeholder = new QWidget(this);
        PlaceControl(placeholder, *FindControlTemplate(tmpl, id), units, &tmpl);
        m_controls[id] = placeholder;
    }

    connect(qobject_cast<QAbstractButton*>(Control(1002)), &QAbstractButton::clicked, this,
            [this] { OnStartStop(1); });
    connect(qobject_cast<QAbstractButton*>(Control(1005)), &QAbstractButton::clicked, this,
            [this] { OnStartStop(2); });

    OnInitDialog();
}

QWidget* CCorvaneDlg::Control(int id) const
{
    return m_controls.at(id);
}

void CCorvaneDlg::OnInitDialog()
{
    m_config.ReadDemoConfig(m_strConfigPath);
    m_dlgLog.Create(this);

    m_strServerPath = m_config.ServerPath;
    m_server1.m_nPort = kServer1Port;
    m_server2.m_nPort = kServer2Port;
    UpdateData(false);
}

void CCorvaneDlg::DoDataExchange(bool bSaveAndValidate)
{
    ExchangeText(Control(1000), m_strServerPath, bSaveAndValidate);
    ExchangeUInt(Control(1049), m_server1.m_nPort, bSaveAndValidate);
    ExchangeUInt(Control(1050), m_server2.m_nPort, bSaveAndValidate);
    ExchangeCheck(Control(1056), m_server1.m_bDemo, bSaveAndValidate);
    ExchangeCheck(Control(1057), m_server2.m_bDemo, bSaveAndValidate);
    ExchangeControl(1003, m_svc1);
    ExchangeControl(1016, m_svc2);
}

void CCorvaneDlg::OnStartStop(int nServer)
{
    UpdateData(true);
    CServerPanel& server = Server(nServer);
    server.OnStartStop(m_strServerPath);
    qobject_cast<QAbstractButton*>(Control(nServer == 1 ? 1002 : 1005))
        ->setText(server.StartStopCaption());
}

void CCorvaneDlg::reject()
{
    m_server1.StopOnClose();
    m_server2.StopOnClose();
    QDialog::reject();
}
