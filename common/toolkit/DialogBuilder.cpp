#include "common/toolkit/DialogBuilder.h"

#include "common/toolkit/ButtonPress.h"
#include "common/toolkit/WheelFocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{

// number * numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded = product >= 0 ? product + half : product - half;
    return static_cast<int>(rounded / denominator);
}

// The original platform's dialog base units for its 9-point dialog font at 96 dpi,
// which is 12 pixels high.
constexpr int kPlatformBaseX = 6;
constexpr int kPlatformBaseY = 12;
constexpr int kPlatformFontPixels = 12;

// The face that 宋体 and the shell dialog font stand for here, and that stands in
// for any other missing face, as the original platform draws Chinese text in a
// Latin dialog font with 宋体: a Song-style face whose metrics give the original
// base units. The faces after it only draw glyphs when it is missing.
const QStringList& SongFaces()
{
    static const QStringList faces{QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"),
                                   QStringLiteral("Noto Serif CJK SC"),
                                   QStringLiteral("Noto Sans CJK SC")};
    return faces;
}

bool HasOwnCaption(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::Button ||
           kind == ControlKind::CheckBox || kind == ControlKind::GroupBox;
}

// "&OK" names the button "OK"; "&&" is a literal ampersand.
QString WithoutMnemonic(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i)
    {
        if (caption[i] == '&' && i + 1 < caption.size())
        {
            ++i;
        }
        text += caption[i];
    }
    return text;
}

QString LabelName(const std::string& caption)
{
    QString name = WithoutMnemonic(QString::fromStdString(caption)).trimmed();
    if (name.endsWith(QStringLiteral("：")) || name.endsWith(':'))
    {
        name.chop(1);
    }
    return name.trimmed();
}

// Position of `ctl` in `tmpl`, by address first and by id for a copied entry.
std::optional<std::size_t> IndexIn(const DialogTemplate* tmpl, const ControlTemplate& ctl)
{
    if (!tmpl)
    {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < tmpl->controls.size(); ++i)
    {
        if (&tmpl->controls[i] == &ctl)
        {
            return i;
        }
    }
    for (std::size_t i = 0; i < tmpl->controls.size(); ++i)
    {
        if (ctl.id != IDC_STATIC && tmpl->controls[i].id == ctl.id)
        {
            return i;
        }
    }
    return std::nullopt;
}

QString ObjectName(const ControlTemplate& ctl, const DialogTemplate* tmpl,
                   std::optional<std::size_t> index)
{
    if (ctl.id != IDC_STATIC)
    {
        return QString::number(ctl.id);
    }
    if (!index)
    {
        return QStringLiteral("static");
    }
    int number = 0;
    for (std::size_t i = 0; i < *index; ++i)
    {
        if (tmpl->controls[i].id == IDC_STATIC)
        {
            ++number;
        }
    }
    return QStringLiteral("static%1").arg(number);
}

QString AccessibleName(const ControlTemplate& ctl, const DialogTemplate* tmpl,
                       std::optional<std::size_t> index)
{
    // The toolkit announces such a control by its current text, so a caption that
    // changes later is heard as it is.
    if (HasOwnCaption(ctl.kind) && !ctl.caption.empty())
    {
        return {};
    }
    if (!ctl.accessibleName.empty())
    {
        return QString::fromStdString(ctl.accessibleName);
    }
    if (!index)
    {
        return {};
    }
    for (std::size_t i = *index; i-- > 0;)
    {
        const ControlTemplate& before = tmpl->controls[i];
        if (before.kind == ControlKind::Label && !before.caption.empty())
        {
            return LabelName(before.caption);
        }
    }
    return {};
}

// The narrowest width that shows the whole caption of a label, button or check box
// in the face it is actually drawn with; 0 for other controls and empty captions.
int CaptionWidth(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
    {
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* push = qobject_cast<QPushButton*>(control);
    if (!button || button->text().isEmpty() || (!push && !qobject_cast<QCheckBox*>(control)))
    {
        return 0;
    }
    // The text and what the style draws beside it (a button's frame, a check box's
    // box), not the size hint: the style gives every push button a minimum width,
    // wider than many a template's button.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (push && push->autoDefault())
    {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    option.rect = QRect(QPoint(0, 0), button->sizeHint());
    const QRect contents = button->style()->subElementRect(
        push ? QStyle::SE_PushButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    return text + option.rect.width() - contents.width();
}

void Place(QWidget* control, const ControlTemplate& ctl, const CDialogUnits& units,
           const DialogTemplate* tmpl, std::optional<std::size_t> index)
{
    control->setObjectName(ObjectName(ctl, tmpl, index));
    const QString accessible = AccessibleName(ctl, tmpl, index);
    if (!accessible.isEmpty())
    {
        control->setAccessibleName(accessible);
        // A caption such as "..." says little: what the control is for goes into its
        // description, while its name stays its caption.
    }
    else if (!ctl.accessibleName.empty())
    {
        control->setAccessibleDescription(QString::fromStdString(ctl.accessibleName));
    }

    QRect rect = units.ToPixels(ctl.x, ctl.y, ctl.cx, ctl.cy);
    // A drop-down list's template height includes the opened list; closed, it
    // is as tall as the toolkit draws it.
    if (ctl.kind == ControlKind::DropDownList || qobject_cast<QComboBox*>(control))
    {
        rect.setHeight(control->sizeHint().height());
    }
    // The face drawn here can be wider than the one the template was laid out in (a
    // pixel or two for Chinese glyphs, far more for a stand-in face's Latin letters);
    // a captioned control shows its whole caption rather than cut it, and a control
    // after it still covers it where they meet.
    rect.setWidth(std::max(rect.width(), CaptionWidth(control)));
    control->setGeometry(rect);
    TakeWheelOnlyWithFocus(control);
    if (!ctl.visible)
    {
        control->hide();
    }
}

QWidget* CreateControl(const ControlTemplate& ctl, QWidget* parent)
{
    const QString caption = QString::fromStdString(ctl.caption);
    switch (ctl.kind)
    {
    case ControlKind::Label:
        return new QLabel(caption, parent);
    case ControlKind::Edit:
        return new QLineEdit(caption, parent);
    case ControlKind::Button:
        return new QPushButton(caption, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(caption, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(caption, parent);
    case ControlKind::DropDownList:
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::ReportList:
    {
        auto* report = new QTreeWidget(parent);
        report->setRootIsDecorated(false);
        report->setItemsExpandable(false);
        return report;
    }
    case ControlKind::ProgressBar:
    {
        auto* progress = new QProgressBar(parent);
        progress->setRange(0, 100);
        progress->setValue(0);
        progress->setTextVisible(false);
        return progress;
    }
    case ControlKind::Custom:
        return nullptr;
    }
    return nullptr;
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    // A stand-in for the named face (a CJK face with a far taller line, or whatever
    // the machine picked) would give other sizes than the operator knows, so then
    // the original base units are taken, scaled to the font's pixel size. So they
    // are for the Song face, which stands for the original dialog font: FreeType
    // measures its 9-point line as 12 pixels, Windows' own font engine (under Wine)
    // as 13, which would make every dialog 8 % taller.
    const QStringList families = font.families();
    const QFontInfo info(font);
    const bool songFace = info.family().compare(SongFaces().first(), Qt::CaseInsensitive) == 0;
    if (songFace ||
        (!families.isEmpty() && info.family().compare(families.first(), Qt::CaseInsensitive) != 0))
    {
        const int pixels = info.pixelSize() > 0 ? info.pixelSize() : kPlatformFontPixels;
        m_baseX = std::max(1, MulDiv(kPlatformBaseX, pixels, kPlatformFontPixels));
        m_baseY = std::max(1, MulDiv(kPlatformBaseY, pixels, kPlatformFontPixels));
        return;
    }
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (width / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int CDialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int CDialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const
{
    // Both edges are converted, as the platform maps dialog rectangles, so that
    // controls that meet in units also meet in pixels.
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    return QRect(left, top, ToPixelsX(x + cx) - left, ToPixelsY(y + cy) - top);
}

QFont TemplateFont(const DialogTemplate& tmpl)
{
    QFont font;
    const QString face = QString::fromStdString(tmpl.fontFace);
    // The Chinese platform draws its shell dialog font with 宋体 as well.
    if (face == QStringLiteral("宋体") ||
        face.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0 ||
        face.startsWith(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive))
    {
        font.setFamilies(SongFaces());
    }
    else if (!face.isEmpty())
    {
        font.setFamilies(QStringList{face} + SongFaces());
    }
    if (tmpl.pointSize > 0)
    {
        font.setPointSize(tmpl.pointSize);
    }
    return font;
}

std::map<int, QWidget*> BuildDialog(QWidget* dialog, const DialogTemplate& tmpl)
{
    const QFont font = TemplateFont(tmpl);
    const CDialogUnits units(font);
    dialog->setWindowTitle(QString::fromStdString(tmpl.caption));
    dialog->setFont(font);
    const QSize size(units.ToPixelsX(tmpl.cx), units.ToPixelsY(tmpl.cy));
    if (tmpl.resizable)
    {
        dialog->resize(size);
    }
    else
    {
        dialog->setFixedSize(size);
    }

    std::map<int, QWidget*> controls;
    std::vector<QWidget*> groups;
    for (std::size_t i = 0; i < tmpl.controls.size(); ++i)
    {
        const ControlTemplate& ctl = tmpl.controls[i];
        QWidget* control = CreateControl(ctl, dialog);
        if (!control)
        {
            continue;
        }
        Place(control, ctl, units, &tmpl, i);
        if (ctl.kind == ControlKind::GroupBox)
        {
            groups.push_back(control);
        }
        if (ctl.id != IDC_STATIC)
        {
            controls.emplace(ctl.id, control);
        }
    }
    // Group boxes frame the controls inside them and must not cover them; the
    // others keep template order, which is also their tab order.
    for (QWidget* group : groups)
    {
        group->lower();
    }
    return controls;
}

void PlaceControl(QWidget* control, const ControlTemplate& ctl, const CDialogUnits& units,
                  const DialogTemplate* tmpl)
{
    if (!control)
    {
        return;
    }
    Place(control, ctl, units, tmpl, IndexIn(tmpl, ctl));
}

const ControlTemplate* FindControlTemplate(const DialogTemplate& tmpl, int id)
{
    if (id == IDC_STATIC)
    {
        return nullptr;
    }
    for (const ControlTemplate& ctl : tmpl.controls)
    {
        if (ctl.id == id)
        {
            return &ctl;
        }
    }
    return nullptr;
}

void ClearDefaultButtons(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
    {
        button->setAutoDefault(false);
        button->setDefault(false);
        PressAsOnTheOperatorsPlatform(button);
    }
}
