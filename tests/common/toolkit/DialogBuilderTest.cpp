/*
 * Builds dialogs from templates held in memory and checks the widgets that come out: their kinds,
 * names, fonts and places. One sample template serves most tests, and a test that needs a
 * variation changes its own copy. Expected rectangles are worked out with CDialogUnits from the
 * template's font, so the placement tests rely on the unit tests before them. The dialogs are
 * never shown, which is why hidden state and accessible names are asked of the widgets directly.
 */
#include "common/toolkit/DialogBuilder.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The order of the controls matters: a control without a caption is named after a label before it,
// and some tests reach into the list by index. Add new controls at the end, or adjust those
// indices and the expected names.
DialogTemplate SampleTemplate()
{
    DialogTemplate tmpl;
    tmpl.id = 130;
    tmpl.caption = "自动化任务数据";
    tmpl.cx = 300;
    tmpl.cy = 180;
    tmpl.fontFace = "MS Shell Dlg";
    tmpl.pointSize = 9;
    tmpl.controls = {
        TemplateControl(IDC_STATIC, ControlKind::GroupBox, "参数", 4, 4, 292, 80),
        TemplateControl(IDC_STATIC, ControlKind::Label, "服务器路径：", 10, 16, 50, 8),
        TemplateControl(1003, ControlKind::Edit, "", 62, 14, 180, 14),
        TemplateControl(1004, ControlKind::Button, "浏览(&B)", 246, 14, 40, 14),
        TemplateControl(1019, ControlKind::CheckBox, "直接加载", 10, 34, 80, 10),
        TemplateControl(IDC_STATIC, ControlKind::Label, "功能:", 10, 50, 30, 8),
        TemplateControl(1010, ControlKind::DropDownList, "", 42, 48, 100, 120),
        TemplateControl(1011, ControlKind::ListBox, "", 4, 90, 140, 60),
        TemplateControl(1012, ControlKind::ReportList, "", 150, 90, 146, 60),
        TemplateControl(1013, ControlKind::ProgressBar, "", 4, 156, 292, 8),
        TemplateControl(1014, ControlKind::Edit, "", 4, 166, 50, 12),
        TemplateControl(1099, ControlKind::Custom, "", 60, 166, 100, 12),
        TemplateControl(1020, ControlKind::CheckBox, "", 170, 166, 10, 10),
    };
    // Index 7 is the list box 1011, which gets a name of its own instead of the label's, and index
    // 10 is the edit 1014, which starts hidden.
    tmpl.controls[7].accessibleName = "站点列表";
    tmpl.controls[10].visible = false;
    return tmpl;
}

// Asks Qt's accessibility layer rather than the accessibleName property, so a name that Qt derives
// from the caption is seen as well.
QString HeardName(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Gives null both for an id that is not in the map and for a widget of another class, so one check
// against null covers the two.
template <typename T> T* ControlAs(const std::map<int, QWidget*>& controls, int id)
{
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : qobject_cast<T*>(found->second);
}

TEST(DialogUnits, ScaleWithTheFontAndKeepEdgesTogether)
{
    QFont small = QApplication::font();
    small.setPointSize(9);
    QFont large = small;
    large.setPointSize(18);
    const CDialogUnits s(small);
    const CDialogUnits l(large);

    EXPECT_GT(s.BaseX(), 1);
    EXPECT_GT(s.BaseY(), s.BaseX());
    EXPECT_GT(l.BaseX(), s.BaseX());
    EXPECT_GT(l.BaseY(), s.BaseY());
    for (int k : {1, 10, 71})
    {
        // Four horizontal or eight vertical units make one base, so whole multiples must come out
        // without rounding. With a base width of 6, 40 units are 10 * 6 = 60 pixels.
        EXPECT_EQ(s.ToPixelsX(4 * k), k * s.BaseX());
        EXPECT_EQ(s.ToPixelsY(8 * k), k * s.BaseY());
    }

    // The second rectangle starts where the first one ends: 10 + 33 = 43 and 7 + 13 = 20. With a
    // base width of 6 the edge at 43 lies at 64.5 pixels, so rounding a position and a width
    // separately could leave a gap or an overlap of one pixel. The shared edge has to round the
    // same way from both sides.
    const QRect left = s.ToPixels(10, 7, 33, 13);
    const QRect right = s.ToPixels(43, 20, 20, 5);
    EXPECT_EQ(left.x() + left.width(), right.x());
    EXPECT_EQ(left.y() + left.height(), right.y());
}

TEST(DialogUnits, AreTheOriginalPlatformsForItsDialogFont)
{
    // The mapped face, or whatever draws in its place, gives the 6x12 base of the
    // original 9-point dialog font, whichever font engine measures it.
    DialogTemplate tmpl;
    tmpl.fontFace = "宋体";
    tmpl.pointSize = 9;
    // At 96 dots per inch, 9 points are 9 * 96 / 72 = 12 pixels, which is the height expected
    // here.
    const CDialogUnits units(TemplateFont(tmpl));
    EXPECT_EQ(units.BaseX(), 6);
    EXPECT_EQ(units.BaseY(), 12);
}

TEST(DialogUnits, FallBackToTheOriginalBaseWhenTheFaceIsMissing)
{
    struct Case
    {
        int pixelSize;
        int baseX;
        int baseY;
    };
    // The expected height is the pixel size and the width is half of it, rounded up: 11 pixels
    // give 5.5, so 6 by 11.
    const Case cases[] = {{12, 6, 12}, {11, 6, 11}, {24, 12, 24}, {16, 8, 16}};
    for (const Case& c : cases)
    {
        // A CJK face stands in for the missing one; its 17-pixel line must not count.
        QFont font;
        font.setFamilies({"No Such Face Here", "Noto Sans CJK SC"});
        font.setPixelSize(c.pixelSize);
        const CDialogUnits units(font);
        EXPECT_EQ(units.BaseX(), c.baseX) << c.pixelSize;
        EXPECT_EQ(units.BaseY(), c.baseY) << c.pixelSize;
    }
}

TEST(DialogBuilder, TemplateFontMapsFacesToThisMachinesFonts)
{
    struct Case
    {
        const char* face;
        int pointSize;
        const char* firstFamily;
    };
    // The first four faces are replaced by the mapped one. The others stay first in the list, with
    // the mapped face still among the families behind them for Chinese text.
    const Case cases[] = {
        {"宋体", 9, "AR PL UMing CN"},
        {"SimSun", 9, "AR PL UMing CN"},
        {"MS Shell Dlg", 8, "AR PL UMing CN"},
        {"MS Shell Dlg 2", 8, "AR PL UMing CN"},
        {"Tahoma", 9, "Tahoma"},
        {"Consolas", 9, "Consolas"},
    };
    for (const Case& c : cases)
    {
        DialogTemplate tmpl;
        tmpl.fontFace = c.face;
        tmpl.pointSize = c.pointSize;
        const QFont font = TemplateFont(tmpl);
        EXPECT_EQ(font.families().value(0), c.firstFamily) << c.face;
        EXPECT_TRUE(font.families().contains("AR PL UMing CN"))
            << c.face << ": Chinese text needs a face with its glyphs and the dialog metrics";
        EXPECT_EQ(font.pointSize(), c.pointSize) << c.face;
    }
}

TEST(DialogBuilder, CreatesEveryControlKindWithItsNames)
{
    const DialogTemplate tmpl = SampleTemplate();
    QDialog dialog;
    const std::map<int, QWidget*> controls = BuildDialog(&dialog, tmpl);

    EXPECT_EQ(dialog.windowTitle(), "自动化任务数据");
    EXPECT_EQ(dialog.font().pointSize(), 9);
    // The template has 13 controls. Without the group box and two labels, which share IDC_STATIC,
    // and without the custom control, 13 - 3 - 1 = 9 remain.
    EXPECT_EQ(controls.size(), 9u) << "statics and the custom control are not in the map";
    EXPECT_NE(ControlAs<QLineEdit>(controls, 1003), nullptr);
    EXPECT_NE(ControlAs<QPushButton>(controls, 1004), nullptr);
    EXPECT_NE(ControlAs<QCheckBox>(controls, 1019), nullptr);
    EXPECT_NE(ControlAs<QComboBox>(controls, 1010), nullptr);
    EXPECT_NE(ControlAs<QListWidget>(controls, 1011), nullptr);
    EXPECT_NE(ControlAs<QTreeWidget>(controls, 1012), nullptr);
    EXPECT_NE(ControlAs<QProgressBar>(controls, 1013), nullptr);
    EXPECT_FALSE(ControlAs<QComboBox>(controls, 1010)->isEditable());
    // No widget is made for a custom control; the dialog creates its own and places it with
    // PlaceControl().
    EXPECT_EQ(dialog.findChild<QWidget*>("1099"), nullptr);

    // What a screen reader hears; a fixed name only where the control has no
    // caption of its own.
    struct Naming
    {
        const char* objectName;
        const char* heard;
        const char* fixedName;
    };
    // Controls with an id use it as their object name, and statics are numbered in template order.
    // A name taken from a label loses its colon, and 1012 is named after the same label as 1010,
    // because the list box between them brings its own name and no new label. The ampersand of a
    // shortcut is not heard.
    const Naming namings[] = {
        {"static0", "参数", ""},
        {"static1", "服务器路径：", ""},
        {"1003", "服务器路径", "服务器路径"},
        {"1004", "浏览(B)", ""},
        {"1019", "直接加载", ""},
        {"static2", "功能:", ""},
        {"1010", "功能", "功能"},
        {"1011", "站点列表", "站点列表"},
        {"1012", "功能", "功能"},
        {"1020", "功能", "功能"}, // no caption of its own: the label's
    };
    for (const Naming& n : namings)
    {
        QWidget* control = dialog.findChild<QWidget*>(n.objectName);
        // Stops the test here, since the lines below use the pointer.
        ASSERT_NE(control, nullptr) << n.objectName;
        EXPECT_EQ(HeardName(control), n.heard) << n.objectName;
        EXPECT_EQ(control->accessibleName(), n.fixedName) << n.objectName;
    }
    EXPECT_NE(dialog.findChild<QGroupBox*>("static0"), nullptr);
    EXPECT_NE(dialog.findChild<QLabel*>("static1"), nullptr);
}

// In Qt an accessible name set on a widget wins over its caption. If the builder set one on a
// captioned control, a screen reader would go on reading the old text after the caption changes.
TEST(DialogBuilder, CaptionedControlsAreHeardByTheirCurrentCaption)
{
    DialogTemplate tmpl = SampleTemplate();
    tmpl.controls.push_back(
        TemplateControl(1037, ControlKind::Button, "显示日志窗口", 200, 166, 60, 12));
    QDialog dialog;
    const std::map<int, QWidget*> controls = BuildDialog(&dialog, tmpl);

    struct Change
    {
        int id;
        const char* before;
        const char* caption;
        const char* after;
    };
    const Change changes[] = {
        {1037, "显示日志窗口", "关闭日志窗口", "关闭日志窗口"},
        {1004, "浏览(B)", "停止(&S)", "停止(S)"},
        {1019, "直接加载", "不加载", "不加载"},
    };
    for (const Change& c : changes)
    {
        QWidget* control = controls.at(c.id);
        EXPECT_EQ(HeardName(control), c.before) << c.id;
        // Push buttons and check boxes share the "text" property, so the rows need no cast to
        // their own class.
        control->setProperty("text", QString::fromUtf8(c.caption));
        EXPECT_EQ(HeardName(control), c.after) << c.id;
    }

    // Statics are not in the map, so the group box is found by its object name.
    auto* group = dialog.findChild<QGroupBox*>("static0");
    group->setTitle("服务器2");
    EXPECT_EQ(HeardName(group), "服务器2");
}

TEST(DialogBuilder, PlacesControlsAtTheirTemplateRectangles)
{
    const DialogTemplate tmpl = SampleTemplate();
    QDialog dialog;
    const std::map<int, QWidget*> controls = BuildDialog(&dialog, tmpl);
    // Made from the same font as the dialog, so both sides of the comparisons below round alike.
    const CDialogUnits units(TemplateFont(tmpl));

    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(300), units.ToPixelsY(180)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed-size template";
    EXPECT_EQ(controls.at(1003)->geometry(), units.ToPixels(62, 14, 180, 14));
    const QWidget* combo = controls.at(1010);
    // Only the corner is compared with the template, because the 120 units of height describe the
    // opened list and not the closed box.
    EXPECT_EQ(combo->geometry().topLeft(), units.ToPixels(42, 48, 100, 120).topLeft());
    EXPECT_EQ(combo->height(), combo->sizeHint().height())
        << "a drop-down list's template height is its opened height";
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // control here, as the dialog is not shown.
    EXPECT_TRUE(controls.at(1014)->isHidden());
    EXPECT_FALSE(controls.at(1003)->isHidden());

    // A label keeps its template width unless its caption needs more.
    const auto* wide = dialog.findChild<QLabel*>("static1");
    EXPECT_EQ(wide->geometry(), units.ToPixels(10, 16, 50, 8));
    QDialog narrowDialog;
    DialogTemplate narrow = tmpl;
    // 20 units are too narrow for the caption of the first label, so the builder has to widen it
    // while its corner stays in place.
    narrow.controls[1].cx = 20;
    BuildDialog(&narrowDialog, narrow);
    const auto* cut = narrowDialog.findChild<QLabel*>("static1");
    EXPECT_EQ(cut->geometry().topLeft(), units.ToPixels(10, 16, 20, 8).topLeft());
    EXPECT_GE(cut->width(), cut->fontMetrics().horizontalAdvance(cut->text()));

    // The group box lies beneath the controls it frames.
    EXPECT_EQ(dialog.children().value(0), dialog.findChild<QGroupBox*>("static0"));
}

TEST(DialogBuilder, ResizableTemplateSetsOnlyTheStartingSize)
{
    DialogTemplate tmpl = SampleTemplate();
    tmpl.resizable = true;
    QDialog dialog;
    BuildDialog(&dialog, tmpl);
    const CDialogUnits units(TemplateFont(tmpl));
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(300), units.ToPixelsY(180)));
    // Equal minimum and maximum sizes are what fixes a dialog, so they have to differ here.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
}

TEST(DialogBuilder, PlaceControlNamesAndPlacesTheDialogsOwnControl)
{
    DialogTemplate tmpl = SampleTemplate();
    const auto ownPlace = std::find_if(tmpl.controls.begin(), tmpl.controls.end(),
                                       [](const ControlTemplate& ctl) { return ctl.id == 1099; });
    // The label goes directly before control 1099, so it becomes the nearest one. Without it the
    // last label before that control would be the one for 1010.
    tmpl.controls.insert(ownPlace,
                         TemplateControl(IDC_STATIC, ControlKind::Label, "日志：", 4, 166, 50, 8));
    QDialog dialog;
    BuildDialog(&dialog, tmpl);
    const CDialogUnits units(TemplateFont(tmpl));
    const ControlTemplate* ctl = FindControlTemplate(tmpl, 1099);
    ASSERT_NE(ctl, nullptr);

    auto* own = new QWidget(&dialog);
    // The template is passed along so that the name can be looked up from the label before the
    // control. The widget has no caption, and the label's colon is dropped.
    PlaceControl(own, *ctl, units, &tmpl);
    EXPECT_EQ(own->objectName(), "1099");
    EXPECT_EQ(own->accessibleName(), "日志");
    EXPECT_EQ(own->geometry(), units.ToPixels(60, 166, 100, 12));

    QWidget bare;
    // The template argument is optional. The object name and place come from the control alone,
    // and only the spoken name is missing.
    PlaceControl(&bare, *ctl, units);
    EXPECT_EQ(bare.objectName(), "1099");
    EXPECT_EQ(bare.accessibleName(), "") << "no template, no label to take a name from";

    EXPECT_EQ(FindControlTemplate(tmpl, 4242), nullptr);
    // Several controls share IDC_STATIC, so it identifies none of them, and the lookup gives null
    // although such controls exist.
    EXPECT_EQ(FindControlTemplate(tmpl, IDC_STATIC), nullptr);
}

} // namespace
