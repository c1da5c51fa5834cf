#pragma once

#include <QFileDialog>

// The toolkit's open, save and folder picker (where the system has none of its
// own): the program's filter texts as given, detail columns in the default locale
// and wide enough. A name whose folder does not exist is refused with a message. Saving over a file
// that exists is asked about through the prompt hook, with the picker as the question's owner, so
// that only the picker waits for the answer: the toolkit's own question would block every window of
// the program, the log window too.
class CFilePicker : public QFileDialog
{
    Q_OBJECT
public:
    CFilePicker(QWidget* owner, const QString& caption, const QString& folder,
                const QString& filter = {});

    void SetConfirmOverwrite(bool confirm) { m_bConfirmOverwrite = confirm; }

protected:
    void accept() override;

private:
    bool m_bConfirmOverwrite = false;
};
