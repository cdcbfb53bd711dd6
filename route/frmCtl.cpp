#include "frmCtl.h"

#include "FareDisplayApp.h"

frmCtl::frmCtl(FareDisplayApp& app, QWidget* parent) : QWidget(parent), app_(app) {}

void frmCtl::Option4_Click(int16_t) {}
