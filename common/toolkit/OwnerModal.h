#pragma once

class QDialog;

// Runs a dialog, box or picker until it is finished and returns its result, modal
// to its owner only, as the operator's platform does: the owner's window (the
// dialog's parent's window) takes no input meanwhile, while every other window,
// such as a log window that the owner owns, stays usable. The toolkit's own
// modality would block those too. Afterwards the owner is active again with the
// keys in the control that had them, wherever the operator clicked meanwhile. A
// dialog without a parent runs application modal.
int ExecOwnerModal(QDialog& dialog);
