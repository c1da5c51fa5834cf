#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The find field of the log window: the text, previous and next, and a line
// that says how the last search went. Enter finds the next line, Shift+Enter
// the previous one, Esc closes the bar (and not the window).
class CLogFindBar : public QWidget
{
    Q_OBJECT
public:
    explicit CLogFindBar(QWidget* parent = nullptr);

    QLineEdit* Field() const { return m_pField; }
    QString Text() const;
    // Shows the bar with its text selected and the focus in it.
    void Open();
    void SetStatus(const QString& status);
    QString Status() const;

signals:
    void FindRequested(bool forward);
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Close();

    QLineEdit* m_pField;
    QPushButton* m_pPrevious;
    QPushButton* m_pNext;
    QPushButton* m_pClose;
    QLabel* m_pStatus;
};
