#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

// A value of any kind as a line of text that shows it as the inspector's editors do: numbers as
// the number fields format them, geometry as its fields, colours by the names the colour
// pop-up gives them, fonts as the font editor names them, dates as the date editor shows them.
// For messages that name a value, such as the window's report of a refused edit.
class PZValueText
{
    Q_DECLARE_TR_FUNCTIONS(PZValueText)

public:
    static QString text(const QVariant &value);
};
