#pragma once

#include "common/toolkit/PromptRequest.h"

#include <QFileDialog>

#include <functional>

// The toolkit's open, save and folder picker (where the system has none of its
// own): the program's filter texts as given, detail columns in the default locale
// and wide enough. A name whose folder does not exist is refused with a message. Saving over a file
// that exists is asked about through the prompt hook, with the picker as the question's owner, so
// that only the picker waits for the answer: the toolkit's own question would block every window of
// the program, the log window too. The hook is handed in by the prompt code that shows the picker.
class CFilePicker : public QFileDialog
{
    Q_OBJECT
public:
    using Ask = std::function<PromptAnswer(const PromptRequest&)>;

    // `ask` shows the refusal and the overwrite question.
    CFilePicker(QWidget* owner, Ask ask, const QString& caption, const QString& folder,
                const QString& filter = {});

    void SetConfirmOverwrite(bool confirm) { m_bConfirmOverwrite = confirm; }

protected:
    void accept() override;

private:
    Ask m_ask;
    bool m_bConfirmOverwrite = false;
};
