#pragma once

#include "TextDecoding.h"

// Linux has no ANSI code page to ask: a text file that is not UTF-8 is read in windows-1252,
// the code page that Western Windows systems write plain text in.
using SystemAnsiCodePage = TextDecoding::Windows1252;
