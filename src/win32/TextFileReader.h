#pragma once

#include "Controls.h"

#include <windows.h>

#include <string>

// Reads text files for the Open command through the system's files: any path the user can
// name, long ones and those in any script included. While the file is open others may
// read it but not write it.
class TextFileReader : public TextFiles
{
public:
    std::string readFile(const std::u16string &path, std::size_t byteLimit) override;
};

// The system's description of `error`, ended as the error report ends a message: without
// the system's line break and full stop. "System error <number>" where the system has none.
std::u16string systemReason(DWORD error);
