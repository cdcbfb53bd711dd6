#pragma once

#include "MessageService.h"

#include <QString>

#include <cstdint>

class BoardModel;
class QWidget;

// Ticket number as a label shows it: full-width digits, two at least with `addZero`.
QString SeirikenNumberText(int number, bool addZero);

// The error box of a failed label update: stop icon, the error's number and description.
Message SeirikenNumSetError(int code, const QString& description);

// Writes the forty ticket-number labels of the board for one of the twelve numbering schemes,
// and label 1's font. Any failure is shown in an error box owned by `owner`.
void SeirikenNumSet(BoardModel& board, MessageService& messages, QWidget* owner, int16_t scheme,
                    bool addZero);
