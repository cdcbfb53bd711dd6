#include "frmOption.h"

#include "FareDisplayApp.h"
#include "frmCtl.h"

#include <QAbstractButton>

frmOption::frmOption(FareDisplayApp& app, QWidget* parent) : QDialog(parent), app_(app) {}

void frmOption::SetProp() {
    frmCtl& panel = app_.panel();
    const int16_t backlight = panel.Option4[0]->isChecked() ? 0 : panel.Option4[1]->isChecked() ? 1 : 2;
    panel.Option4_Click(backlight);
}
