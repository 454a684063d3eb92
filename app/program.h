// The program's life from the command line to the exit code, on any platform.
#pragma once
#include <functional>
#include <string>

#include "platform/platform.h"

namespace app {

// The first argument of a Windows command line, the way the program reads
// it: blank-separated, a double-quoted stretch may hold blanks, and one pair
// of enclosing quotes is removed.
std::string firstArgument(const std::string& commandLine);

// Whether the command line asks for the information box: the first argument
// is the three ASCII characters "/ih", exactly. The command line comes as
// UTF-8, converted from the system's without any stand-in characters, so a
// look-alike slash ("／", "∕") is never a "/".
bool wantsInfoBox(const std::string& commandLine);

// Builds the main schema, starts it, runs the loop and tears down; returns
// the exit code. showInfo is called instead for the "/ih" switch. The
// command line is UTF-8 (see wantsInfoBox).
int runProgram(el::Platform& p, const std::string& commandLine,
               const std::function<void(const std::string& text, const std::string& caption)>& showInfo);

}  // namespace app
