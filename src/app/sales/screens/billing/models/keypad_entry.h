#pragma once

#include "catalogue/models/product_model.h"

#include <QString>

namespace orvek {

// What a keypad entry ending in an operator key asks of the order: the amount of
// the line in hand ("2.5*"), its price ("40₹"), or an open item of that price
// ("40+"); anything else asks nothing. ASCII digits only: a number the grammar
// reads must read back as that number.
struct KeypadCommand
{
    enum class Kind { none, amount, price, openItem };

    Kind kind = Kind::none;
    double amount = 0; // of an amount
    Money price;       // of a price or an open item, read as the decimal typed: half-up to cents

};

KeypadCommand keypadCommand(const QString &entry);

// ASCII digits only: what a product code is made of, typed or scanned.
bool isDigitCode(const QString &text);

// One piece of an open item at the price, named by its number among the order's
// open items, with a line id of its own.
ProductModel openItemLine(int number, Money price);

} // namespace orvek
