#pragma once

#include <QString>

// Visual styles carried in the program's resources, applied to the whole application.
class TStyleManager
{
public:
    // Applies the named style. A style that cannot be found is reported in an error box
    // when showErrorDialog is set; the program then keeps the system's look.
    static bool TrySetStyle(const QString &name, bool showErrorDialog = true);

    static QString resourcePath(const QString &name);
};
