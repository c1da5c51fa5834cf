/*
 * Builds the dialogs from the programs' own templates and compares their pixel sizes with fixed
 * bounds, so a template or font change that makes a window too large shows up here.
 */
#include "common/platform/DialogBuilder.h"
#include "corvane/res/CorvaneTemplates.h"
#include "tessaly/res/TessalyTemplates.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace
{

// The smallest screen the programs run on, less a title bar and frame.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

// The dialogs are not shown and have no frame yet, so an allowance is added: at most 1350 by 728
// pixels remain for the content.
TEST(DialogSize, EveryTemplateFitsTheSmallestScreen)
{
    struct Case
    {
        const char* name;
        const DialogTemplate& tmpl;
    };
    const Case cases[] = {
        {"Tessaly main", TessalyMainTemplate()},
        {"Tessaly log", TessalyLogTemplate()},
        {"Tessaly automation", TessalyAutoCtrlTemplate()},
        {"Corvane main", CorvaneMainTemplate()},
        {"Corvane log", CorvaneLogTemplate()},
        {"Corvane site", CorvaneSiteTemplate()},
        {"Corvane info", CorvaneInfoTemplate()},
    };
    for (const Case& c : cases)
    {
        QDialog dialog;
        BuildDialog(&dialog, c.tmpl);
        EXPECT_LE(dialog.width() + kFrameWidth, kScreenWidth) << c.name;
        EXPECT_LE(dialog.height() + kFrameHeight, kScreenHeight) << c.name;
    }
}

TEST(DialogSize, CorvaneMainDialogHasTheSizeOperatorsKnow)
{
    // 581x426 units at the original 6x12 base: 872x639 pixels.
    const DialogTemplate& tmpl = CorvaneMainTemplate();
    ASSERT_EQ(tmpl.cx, 581);
    ASSERT_EQ(tmpl.cy, 426);
    QDialog dialog;
    BuildDialog(&dialog, tmpl);
    // The tolerances are what one pixel more or less in the base changes. With a base height of
    // 13, 426 units make 692 pixels, 53 away from 639.
    EXPECT_NEAR(dialog.width(), 872, 581 / 4);
    EXPECT_NEAR(dialog.height(), 639, 426 / 8);
}

} // namespace
