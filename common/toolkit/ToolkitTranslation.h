#pragma once

class QCoreApplication;

// Gives the toolkit's own texts (the buttons of message boxes, the file and folder
// pickers) in Chinese, whatever the system locale, since every text of the programs
// is Chinese. Returns false, with one line on standard error, when the toolkit's
// Chinese translation is not installed; the toolkit then speaks English.
bool InstallToolkitTranslation(QCoreApplication& app);
