#include "corvane/sites/DlgSite.h"
#include "tests/corvane/app/DialogFixture.h"

#include <QDir>
#include <QImage>

// The main dialog as an operator sees it with sites on both servers, scrolled
// part way; written to the build folder for the documentation.
namespace
{

TEST_F(CorvaneDlgTest, ScreenshotWithSitesOnBothServers)
{
    const CServerScript script1(ConnectScript({"Site01", "Site02", "Site03"}, "VX-4800"));
    const CServerScript script2(ConnectScript({"Site01", "Site02"}, "VX-4800"));
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    StartServer(dlg, 1, script1);
    StartServer(dlg, 2, script2);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    ASSERT_EQ(dlg.findChildren<CDlgSite*>().size(), 5);

    // What a first start from the project's folder shows.
    Type(dlg, IDC_EDIT_SERVER_PATH, "build/release/server/orvanta-sim");
    Type(dlg, IDC_EDIT_PORT_1, "60000");
    Type(dlg, IDC_EDIT_PORT_2, "60005");
    Type(dlg, IDC_EDIT_PROJECT_PATH_1, "examples/corvane/demo.vzp");
    Type(dlg, IDC_EDIT_PROJECT_PATH_2, "examples/corvane/demo.vzp");
    dlg.OnVScroll(CScrollDialog::SB_THUMBTRACK, 60);
    dlg.OnVScroll(CScrollDialog::SB_ENDSCROLL, 0);

    const QImage shot = dlg.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/corvane-main.png")));
}

} // namespace
