#include "frmOption.h"

#include "FareDisplayApp.h"

frmOption::frmOption(FareDisplayApp& app, QWidget* parent) : QDialog(parent), app_(app) {}

void frmOption::setAutoTicketNumbers(bool) {}
void frmOption::setTicketNumberColorOff(uint32_t) {}
void frmOption::setTicketNumberColorOn1(uint32_t) {}
void frmOption::setTicketNumberColorOn2(uint32_t) {}

void frmOption::SetProp() { app_.panel(); }
