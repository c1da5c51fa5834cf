#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

class QWidget;

// Tool tips of a dialog's controls with a timing and look of their own: a tip
// shows a short delay after the pointer enters its control, stays up for a given
// time, is drawn in one text colour and is wrapped at a maximum width.
class CToolTipCtrl : public QObject
{
    Q_OBJECT
public:
    explicit CToolTipCtrl(QObject* parent = nullptr);

    void AddTool(QWidget* control, const QString& text);
    void SetTipTextColor(const QColor& color) { m_textColor = color; }
    // Milliseconds before a tip appears and how long it stays.
    void SetDelayTime(int initialMs, int autoPopMs);
    void SetMaxTipWidth(int pixels) { m_nMaxWidth = pixels; }

    QString TipText(QWidget* control) const;
    int InitialDelay() const { return m_nInitialMs; }
    int AutoPopTime() const { return m_nAutoPopMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTip();
    // The text as the rich text the tip shows: coloured, wrapped when too wide.
    QString TipMarkup(const QWidget* control, const QString& text) const;

    std::map<QObject*, QString> m_tips;
    QWidget* m_pPending = nullptr;
    QTimer m_timer;
    QColor m_textColor = Qt::black;
    int m_nInitialMs = 500;
    int m_nAutoPopMs = 5000;
    int m_nMaxWidth = 0;
};
