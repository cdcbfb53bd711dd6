#pragma once

#include "MessageService.h"

#include <QString>

#include <cstdint>

class Form1;

// Ticket number as a label shows it: full-width digits, two at least with `addZero`.
QString SeirikenNumberText(int number, bool addZero);

// The word label 1 shows for a numbering scheme; empty for the schemes that show a number or
// nothing there.
QString SeirikenFirstLabelWord(int16_t scheme);

// The error box of a failed label update: stop icon, the error's number and description.
Message SeirikenNumSetError(int code, const QString& description);

// Writes the forty ticket-number labels of the board for one of the twelve numbering schemes,
// and label 1's font. Any failure is shown in an error box.
void SeirikenNumSet(Form1& board, MessageService& messages, int16_t scheme, bool addZero);
