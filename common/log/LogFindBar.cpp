/*
 * Builds the find bar and turns its buttons and keys into signals. The bar does no searching
 * itself: it emits FindRequested with the direction, and the result text comes back in through
 * SetStatus. Key presses in the field pass through an event filter, which takes Enter and Esc
 * before the field sees them. The bar starts hidden; Open shows it and Close hides it.
 */
#include "common/log/LogFindBar.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

QPushButton* MakeButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Enter belongs to the field and the window, never to a default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CLogFindBar::CLogFindBar(QWidget* parent)
    : QWidget(parent), m_pField(new QLineEdit(this)),
      m_pPrevious(MakeButton(QStringLiteral("上一个"), this)),
      m_pNext(MakeButton(QStringLiteral("下一个"), this)),
      m_pClose(MakeButton(QStringLiteral("关闭"), this)), m_pStatus(new QLabel(this))
{
    auto* label = new QLabel(QStringLiteral("查找:"), this);
    label->setBuddy(m_pField);
    m_pField->setAccessibleName(QStringLiteral("查找"));
    m_pField->installEventFilter(this);
    m_pStatus->setAccessibleName(QStringLiteral("查找结果"));
    // The note has a line of its own below the field, so a long one neither
    // squeezes the field nor runs past the window's edge.
    m_pStatus->setWordWrap(true);
    m_pField->setMinimumWidth(m_pField->fontMetrics().averageCharWidth() * 16);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pField, 0, 1);
    layout->addWidget(m_pPrevious, 0, 2);
    layout->addWidget(m_pNext, 0, 3);
    layout->addWidget(m_pClose, 0, 4);
    layout->addWidget(m_pStatus, 1, 0, 1, 5);
    layout->setColumnStretch(1, 1);
    setAutoFillBackground(true);
    connect(m_pPrevious, &QPushButton::clicked, this, [this] { emit FindRequested(false); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { emit FindRequested(true); });
    connect(m_pClose, &QPushButton::clicked, this, &CLogFindBar::Close);
    // textEdited fires for changes made by the user and not for setText, so an old result
    // disappears as soon as the operator alters the text it belonged to.
    connect(m_pField, &QLineEdit::textEdited, this, [this] { SetStatus({}); });
    hide();
}

QString CLogFindBar::Text() const
{
    return m_pField->text();
}

void CLogFindBar::Open()
{
    show();
    raise();
    m_pField->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key typed replaces it.
    m_pField->selectAll();
}

void CLogFindBar::SetStatus(const QString& status)
{
    m_pStatus->setText(status);
    // A screen reader reads the field's description with it.
    m_pField->setAccessibleDescription(status);
}

QString CLogFindBar::Status() const
{
    return m_pStatus->text();
}

void CLogFindBar::Close()
{
    // Hidden before the signal goes out, so a directly connected receiver of Closed already finds
    // the bar gone.
    hide();
    emit Closed();
}

bool CLogFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pField && event->type() == QEvent::KeyPress)
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier. It is masked out so that Shift with
        // that key still compares equal to plain Shift.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            // Only Shift on its own searches backward; Ctrl+Shift+Enter is a different combination
            // and searches forward.
            emit FindRequested(modifiers != Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        {
            Close();
            // Taking the event keeps Esc from travelling on to the parent widgets, where a QDialog
            // would close itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
