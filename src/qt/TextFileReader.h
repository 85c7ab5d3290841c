#pragma once

#include "Controls.h"

// Reads text files for the Open command through Qt's files.
class TextFileReader : public TextFiles
{
public:
    std::string readFile(const std::u16string &path, std::size_t byteLimit) override;
};
