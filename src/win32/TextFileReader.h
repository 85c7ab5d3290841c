#pragma once

#include "Controls.h"

// Reads text files for the Open command through the system's files: any path the user can
// name, long ones and those in any script included. While the file is open others may
// read it but not write it.
class TextFileReader : public TextFiles
{
public:
    std::string readFile(const std::u16string &path, std::size_t byteLimit) override;
};
