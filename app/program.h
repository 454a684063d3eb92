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

// Whether the command line asks for the information box ("/ih", exactly).
bool wantsInfoBox(const std::string& commandLine);

// Builds the main schema, starts it, runs the loop and tears down; returns
// the exit code. showInfo is called instead for the "/ih" switch.
int runProgram(el::Platform& p, const std::string& commandLine,
               const std::function<void(const std::string& text, const std::string& caption)>& showInfo);

}  // namespace app
