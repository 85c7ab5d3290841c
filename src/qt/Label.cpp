#include "Label.h"

void Label::setCaption(std::u16string_view caption)
{
    setText(toQString(caption));
}
