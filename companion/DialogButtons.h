#pragma once

class QDialog;
class QDialogButtonBox;

// "OK" and "キャンセル" buttons that accept and reject `dialog`; named okButton and cancelButton.
QDialogButtonBox* createOkCancelButtons(QDialog* dialog);
