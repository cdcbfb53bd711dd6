/*
 * Creates the three backlight radio buttons, which exclude one another as siblings, with OFF
 * selected.
 */
#include "frmCtl.h"

#include "FareDisplayApp.h"

#include <QRadioButton>

frmCtl::frmCtl(FareDisplayApp& app, QWidget* parent) : QWidget(parent), app_(app) {
    for (auto& button : Option4)
        button = new QRadioButton(this);
    Option4[0]->setChecked(true);
}

void frmCtl::Option4_Click(int16_t) {}
