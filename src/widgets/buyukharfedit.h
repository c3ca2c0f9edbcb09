#pragma once

// A single-line edit that forces upper case as the user types or pastes, the way
// the login and search boxes expect: a typed "ali" shows "ALI". The conversion is
// the plain Unicode one (i → I), not the Turkish locale's (i → İ), so the server's
// upper-case names match what a user types.

#include <QLineEdit>

namespace orvan {

class BuyukHarfEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit BuyukHarfEdit(QWidget *parent = nullptr);
};

} // namespace orvan
