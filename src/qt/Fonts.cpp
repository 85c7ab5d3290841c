/*
 * Adds Tahoma from the Wine fonts folder as application fonts, only when no installed family has
 * that name; absent files are skipped.
 */
#include "Fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace Fonts {

void supplyMissingFonts()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

} // namespace Fonts
