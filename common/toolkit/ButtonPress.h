#pragma once

class QPushButton;

// Makes `button` press as a push button does on the operators' platform: Enter on
// the focused button presses it (the toolkit leaves Enter to the dialog unless the
// button is a default one), and the second press of a double click is not a second
// click, so that one double click never sends a command twice. Idempotent.
void PressAsOnTheOperatorsPlatform(QPushButton* button);
