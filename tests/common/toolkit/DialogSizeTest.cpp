#include "common/toolkit/DialogBuilder.h"
#include "corvane/res/CorvaneTemplates.h"
#include "tessaly/res/TessalyTemplates.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The smallest screen the programs run on, less a title bar and frame.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

struct TemplateCase
{
    const char* name;
    const DialogTemplate& tmpl;
};

const std::vector<TemplateCase>& AllTemplates()
{
    static const std::vector<TemplateCase> cases{
        {"Tessaly main", TessalyMainTemplate()},
        {"Tessaly log", TessalyLogTemplate()},
        {"Tessaly automation", TessalyAutoCtrlTemplate()},
        {"Corvane main", CorvaneMainTemplate()},
        {"Corvane log", CorvaneLogTemplate()},
        {"Corvane site", CorvaneSiteTemplate()},
        {"Corvane info", CorvaneInfoTemplate()},
    };
    return cases;
}

// The caption as drawn: "&&" is one ampersand, a single "&" marks the next letter.
QString Drawn(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove('&');
    caption.replace(QChar(1), '&');
    return caption;
}

// The least width that shows a control's whole caption in the face it is drawn
// with: the text, and a check box's box or a button's frame beside it; 0 for a
// control without a caption (a bare check box may be narrower than its box).
int LeastWidth(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button && button->text().isEmpty())
    {
        return 0;
    }
    QStyle* style = control->style();
    if (auto* label = qobject_cast<QLabel*>(control))
    {
        return label->fontMetrics().horizontalAdvance(Drawn(label->text()));
    }
    if (auto* check = qobject_cast<QCheckBox*>(control))
    {
        return check->fontMetrics().horizontalAdvance(Drawn(check->text())) +
               style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    }
    if (qobject_cast<QPushButton*>(control))
    {
        return button->fontMetrics().horizontalAdvance(Drawn(button->text())) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    return 0;
}

TEST(DialogSize, EveryTemplateFitsTheSmallestScreen)
{
    for (const TemplateCase& c : AllTemplates())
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
    EXPECT_NEAR(dialog.width(), 872, 581 / 4);
    EXPECT_NEAR(dialog.height(), 639, 426 / 8);
}

// Whatever face the machine draws the dialogs with (the test runs with the Song face
// hidden too), no caption is cut.
TEST(DialogSize, EveryCaptionShowsWhole)
{
    for (const TemplateCase& c : AllTemplates())
    {
        QDialog dialog;
        BuildDialog(&dialog, c.tmpl);
        const QString hidden = qEnvironmentVariable("ORVANTA_HIDDEN_FACE");
        if (!hidden.isEmpty())
        {
            ASSERT_NE(QFontInfo(dialog.font()).family(), hidden) << "the face is not hidden";
        }
        for (QWidget* control : dialog.findChildren<QWidget*>())
        {
            const int least = LeastWidth(control);
            EXPECT_GE(control->width(), least)
                << c.name << ": " << control->objectName().toStdString() << " in "
                << QFontInfo(control->font()).family().toStdString();
        }
    }
}

// With the face the templates were laid out for, buttons and check boxes keep the
// widths of their template rectangles.
TEST(DialogSize, TheSongFaceKeepsTheTemplateWidths)
{
    for (const TemplateCase& c : AllTemplates())
    {
        QDialog dialog;
        BuildDialog(&dialog, c.tmpl);
        if (QFontInfo(dialog.font()).family() != QStringLiteral("AR PL UMing CN"))
        {
            GTEST_SKIP() << "The Song face is not installed.";
        }
        const CDialogUnits units(dialog.font());
        for (const ControlTemplate& ctl : c.tmpl.controls)
        {
            if (ctl.id == IDC_STATIC ||
                (ctl.kind != ControlKind::Button && ctl.kind != ControlKind::CheckBox))
            {
                continue;
            }
            auto* control = dialog.findChild<QWidget*>(QString::number(ctl.id));
            ASSERT_NE(control, nullptr) << c.name << ": " << ctl.id;
            EXPECT_EQ(control->width(), units.ToPixels(ctl.x, ctl.y, ctl.cx, ctl.cy).width())
                << c.name << ": " << ctl.id;
        }
    }
}

} // namespace
