/*
 * Turns a command line into either the information box or a full run of the main schema. The line
 * is split into Windows-style tokens, the second token with one pair of enclosing quotes removed
 * is compared with "/ih", and only if it differs is the schema built, started, run in the message
 * loop and torn down, with events off both while it is built and before it is destroyed.
 */
#include "app/program.h"

#include <memory>
#include <vector>

#include "app/main_schema.h"
#include "platform/text1251.h"
#include "platform/trace.h"

namespace app {

namespace {
// Blank-separated tokens; quotes group blanks and stay in the token.
std::vector<std::string> tokens(const std::string& line, size_t max) {
  std::vector<std::string> out;
  size_t i = 0;
  while (out.size() < max) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string t;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      // A quote only toggles grouping and stays in the token: `a "b c"d` splits into `a` and `"b
      // c"d`.
      if (c == '"') quoted = !quoted;
      else if (!quoted && (c == ' ' || c == '\t')) break;
      t += c;
    }
    out.push_back(t);
  }
  return out;
}
}  // namespace

std::string firstArgument(const std::string& commandLine) {
  // The first token is the program itself.
  std::vector<std::string> t = tokens(commandLine, 2);
  if (t.size() < 2) return {};
  std::string a = t[1];
  // Requires at least two characters, so a lone `"` is kept as it is, while `"/ih"` becomes /ih.
  if (a.size() > 1 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
  return a;
}

bool wantsInfoBox(const std::string& commandLine) { return firstArgument(commandLine) == "/ih"; }

int runProgram(el::Platform& p, const std::string& commandLine,
               const std::function<void(const std::string&, const std::string&)>& showInfo) {
  if (wantsInfoBox(commandLine)) {
    showInfo(el::w1251("Сделано в Vextor."), "Vextor Info");
    return 0;
  }
  // Off while the schema is built, so that no link fires before startup turns events on.
  el::setEventsOn(false);
  auto schema = std::make_unique<MainWindowSchema>(p);
  el::traceMark("schemas built");
  schema->startup();
  el::traceMark("started");
  p.ui.runMessageLoop();
  // Off again before the reset, so that destroying the elements fires nothing into half-destroyed
  // neighbours.
  el::setEventsOn(false);
  schema.reset();
  return 0;
}

}  // namespace app
