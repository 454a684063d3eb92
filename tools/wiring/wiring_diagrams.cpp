// Draws the main window's wiring as Graphviz diagrams, one per data path,
// from the links the schemas really make: the main schema is built on the
// test fakes while the runtime notes every EL_LINK (host build only).
//
//   wiring_diagrams DIR           writes DIR/<path>.dot
//   wiring_diagrams --check DIR   exits 1 when DIR's .dot files are not
//                                 what would be written (tools/wiring/update.sh
//                                 writes them and renders the SVGs)
//
// A path starts at its root points and follows each link to the input it
// reaches, then the outputs that input fires on its element (the table
// below), to the end or to the root of another path, drawn as a pointer to
// that path's diagram. The data links an input reads are drawn dashed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "elements/Hub.h"
#include "elements/IndexToChannel.h"
#include "elements/MultiElement.h"
#include "elements/runtime.h"
#include "tests/fakes/schema_rig.h"

namespace {

using el::LinkRecord;

struct Point {
  std::string instance, point;
};

struct Path {
  std::string file;
  std::string title;
  std::vector<Point> roots;
};

const std::vector<Path> kPaths = {
    {"tx-tick", "TX tick: the block out; the lamp, the sound, the caption, or why nothing went out; the read back",
     {{"TxTimer", "onTick"}}},
    {"rx-tick", "RX tick: the read of the last probe's echo, then the next probe; the lamp and caption, or why nothing went out",
     {{"RxTimer", "onTick"}}},
    {"echo-to-needle", "Echo to needle: what was read, compared with the probe, moves the needle",
     {{"SerialPort", "onRead"}, {"GaugeTimer", "onTick"}}},
    {"stop", "Стоп: every part of the line search back to idle, in this order",
     {{"StopButton", "onClick"}}},
    {"port-pick", "Port pick: the list at start-up, the port opened on a pick",
     {{"MainWindow", "onCreate"}, {"PortComboBox", "onSelect"}}},
    {"port-list", "Port list: read again when the user opens the list",
     {{"PortComboBox", "onDropDown"}}},
    {"device-arrival", "A device comes or goes: the notices settle, the list is read again, a port waited for is opened again",
     {{"Devices", "onNotice"}}},
    {"port-failure", "A failure: the red «Порт» label and its tooltip; the port working again, or a timer started, takes it away; else the port's description",
     {{"SerialPort", "onFailure"}, {"SerialPort", "onOpened"}, {"TxTimer", "onStart"},
      {"RxTimer", "onStart"}, {"GaugeTimer", "onStart"}, {"PortComboBox", "onSelectedNote"}}},
    {"tx-search-start", "«Искать TX»: opens the port, starts the ticks, ends an RX search",
     {{"SearchTxButton", "onClick"}}},
    {"rx-search-start", "«Искать RX»: starts the ticks, ends a TX search, opens the port",
     {{"SearchRxButton", "onClick"}}},
    {"closing", "Closing: «Закрыть» closes the port, then the program",
     {{"CloseButton", "onClick"}}},
    {"help-window", "Help window: «Помощь» shows it, «Выход» hides it",
     {{"HelpButton", "onClick"}, {"ExitButton", "onClick"}}},
};

// What reaching an input goes on to fire on the same element (its output
// points by name) and which of the element's data points it reads. An input
// missing here stops the tool, so a new kind is never drawn as a dead end by
// mistake. MultiElement::work and EditMulti::out cross a schema's boundary
// and are followed by address instead.
struct Effect {
  std::set<std::string> fires, reads;
};
const std::map<std::string, Effect> kEffects = {
    {"Hub::in", {{"out"}, {}}},
    {"IndexToChannel::route", {{"out"}, {}}},
    {"Counter::next", {{"onNext"}, {}}},
    {"Counter::reset", {}},
    {"DoData::emit", {{"onData"}, {"data"}}},
    {"FormatStr::compose", {{"onText"}, {"arg"}}},
    {"IfElse::compare", {{"onTrue", "onFalse"}, {"op1", "op2"}}},
    {"Sleep::wait", {{"onDone"}, {"skip"}}},
    {"Stream2Hex::convert", {{"onResult"}, {"text"}}},
    {"TextLength::measure", {{"onLength"}, {}}},
    {"ComAsync::listPorts", {{"onPortFound"}, {}}},
    {"ComAsync::open", {{"onFailure", "onOpened"}, {"port"}}},
    {"ComAsync::read", {{"onRead", "onFailure", "onOpened"}, {}}},  // a lost port opened again first
    {"ComAsync::write", {{"onFailure", "onOpened"}, {}}},
    {"ComAsync::close", {}},
    {"ComAsync::purgeInput", {}},
    {"ComAsync::devicesChanged", {{"onFailure", "onOpened"}, {}}},
    {"PortWatch::refresh", {{"onList"}, {}}},
    // Lists that come later, from the loop, each once: still the same path.
    {"PortWatch::refreshWhenIdle", {{"onList"}, {}}},
    {"PortWatch::noticed", {{"onList", "onChange"}, {}}},  // once the notices settle
    {"ComboBox::syncItems", {{"onSelectedNote"}, {}}},
    {"Timer::start", {{"onStart"}, {}}},  // its ticks come later, from the loop: a path of their own
    {"PortStatus::showFailure", {{"onColor", "onLabelTip", "onBoxTip"}, {}}},
    {"PortStatus::clearFailure", {{"onColor", "onLabelTip", "onBoxTip"}, {}}},
    {"PortStatus::timerStarted", {{"onColor", "onLabelTip", "onBoxTip"}, {}}},
    {"PortStatus::describe", {{"onBoxTip"}, {}}},
    {"Label::setTextColor", {}},
    {"Control::setTooltip", {}},
    {"Timer::stop", {}},
    {"LED::toggle", {}},
    {"LED::switchOff", {}},
    {"Button::setCaption", {}},
    {"Label::setText", {}},
    {"ComboBox::addItem", {}},
    {"PlaySound::play", {}},
    {"AnalogGauge::setValue", {}},
    {"MainForm::close", {}},
    {"MainForm::visible", {}},
};

// "out(Stop::ClosePort)" -> "out"; "onTick" -> "onTick".
std::string pointName(const std::string& p) { return p.substr(0, p.find('(')); }

// "Hub::in" -> "in"; "MultiElement::work, 0" -> "work, 0".
std::string inputName(const std::string& input) {
  size_t colons = input.find("::");
  return colons == std::string::npos ? input : input.substr(colons + 2);
}

// The number after the comma of "MultiElement::work, 0".
int inputIndex(const std::string& input) {
  size_t comma = input.find(',');
  return comma == std::string::npos ? 0 : std::stoi(input.substr(comma + 1));
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The folder of the schema a link was made in: "app", "gauge", "help".
std::string schemaOf(const LinkRecord& r) {
  std::string f = r.file;
  size_t slash = f.rfind('/');
  if (slash == std::string::npos) return "";
  f.resize(slash);
  return f.substr(f.rfind('/') + 1);
}

const std::map<std::string, std::string> kClusters = {
    {"gauge", "gauge panel (GaugePanelSchema)"},
    {"help", "help window (HelpWindowSchema)"},
};

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

class Wiring {
 public:
  explicit Wiring(const std::vector<LinkRecord>& records) : records_(records) {
    // Elements whose outputs are numbered, found where they are a target.
    for (const LinkRecord& r : records_) {
      void* element = const_cast<void*>(r.toAddress);
      if (r.toInput == "Hub::in")
        numbered_[r.toInstance] = &static_cast<el::Hub*>(element)->out(1);
      if (r.toInput == "IndexToChannel::route")
        numbered_[r.toInstance] = &static_cast<el::IndexToChannel*>(element)->out(1);
      if (startsWith(r.toInput, "MultiElement::work"))
        hosts_.push_back(static_cast<el::MultiElement*>(element));
    }
    for (const Path& p : kPaths)
      for (const Point& root : p.roots) rootOf_[root.instance + "." + root.point] = p.file;
  }

  // The diagram of one path, as Graphviz text.
  std::string diagram(const Path& path) {
    path_ = &path;
    edges_.str("");
    nodes_.clear();
    nodeOrder_.clear();
    roots_.clear();
    stubs_.clear();
    expanded_.clear();
    dataDrawn_.clear();
    for (const Point& root : path.roots) {
      roots_.insert(root.instance);
      bool found = false;
      for (const LinkRecord& r : records_)
        if (!r.data && r.fromInstance == root.instance && r.fromPoint == root.point) {
          expand(r.fromAddress, true);
          found = true;
          break;
        }
      if (!found) fail("no link leaves the root " + root.instance + "." + root.point);
    }
    std::ostringstream out;
    out << "// Drawn by tools/wiring/update.sh from the links the schemas make; do not edit.\n";
    out << "digraph " << quoted(path.file) << " {\n";
    out << "  label=" << quoted(path.title) << ";\n";
    out << "  labelloc=t; fontname=\"Helvetica\"; fontsize=14;\n";
    out << "  rankdir=LR; nodesep=0.25; ranksep=0.35;\n";
    out << "  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11, height=0.3];\n";
    out << "  edge [fontname=\"Helvetica\", fontsize=9];\n";
    std::map<std::string, std::vector<std::string>> clusters;
    for (const auto& [name, schema] : nodeOrder_) {
      if (kClusters.count(schema)) {
        clusters[schema].push_back(name);
        continue;
      }
      out << "  " << quoted(name);
      if (roots_.count(name)) out << " [style=\"rounded,bold\"]";
      if (stubs_.count(name)) out << " [shape=note, style=dashed]";
      out << ";\n";
    }
    for (const auto& [schema, names] : clusters) {
      out << "  subgraph " << quoted("cluster_" + schema) << " {\n";
      out << "    label=" << quoted(kClusters.at(schema)) << "; style=dashed; fontsize=10;\n";
      for (const std::string& n : names) out << "    " << quoted(n) << ";\n";
      out << "  }\n";
    }
    out << edges_.str() << "}\n";
    return out.str();
  }

  // Links no diagram drew: each must be in some path.
  std::vector<std::string> undrawn() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < records_.size(); ++i)
      if (!drawn_.count(i))
        out.push_back(records_[i].fromInstance + "." + records_[i].fromPoint + " -> " +
                      records_[i].toInstance + " " + records_[i].toInput);
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    std::cerr << "wiring_diagrams: " << why << "\n";
    std::exit(2);
  }

  void node(const std::string& name, const std::string& schema) {
    if (nodes_.insert(name).second) nodeOrder_.push_back({name, schema});
  }

  // "out4 ClosePort" for a numbered output, "out" for a merging hub's one.
  std::string sourceLabel(const LinkRecord& r) const {
    auto it = numbered_.find(r.fromInstance);
    if (pointName(r.fromPoint) != "out" || it == numbered_.end()) return r.fromPoint;
    long n = static_cast<const el::EventPoint*>(r.fromAddress) - it->second + 1;
    std::string arg = r.fromPoint.substr(4, r.fromPoint.size() - 5);
    if (arg.empty()) return "out";
    size_t colons = arg.rfind("::");
    std::string name = colons == std::string::npos ? "" : " " + arg.substr(colons + 2);
    return "out" + std::to_string(n) + name;
  }

  void edge(const std::string& from, const std::string& to, const std::string& label,
            const std::string& style) {
    edges_ << "  " << quoted(from) << " -> " << quoted(to) << " [label=" << quoted(label)
           << style << "];\n";
  }

  // Every link that leaves the event point at `address`, and on from there.
  void expand(const void* address, bool isRoot = false) {
    if (!expanded_.insert(address).second) return;
    for (size_t i = 0; i < records_.size(); ++i) {
      const LinkRecord& r = records_[i];
      if (r.data || r.fromAddress != address) continue;
      auto other = rootOf_.find(r.fromInstance + "." + r.fromPoint);
      if (!isRoot && other != rootOf_.end() && other->second != path_->file) {
        // Another path's start: point to its diagram instead of drawing it twice.
        std::string stub = "→ " + other->second;
        node(r.fromInstance, schemaOf(r));
        node(stub, "");
        stubs_.insert(stub);
        edge(r.fromInstance, stub, r.fromPoint, ", style=dashed");
        continue;
      }
      drawn_.insert(i);
      node(r.fromInstance, schemaOf(r));
      node(r.toInstance, schemaOf(r));
      edge(r.fromInstance, r.toInstance, sourceLabel(r) + " → " + inputName(r.toInput), "");
      reach(r);
    }
  }

  // What the input a link reaches fires and reads.
  void reach(const LinkRecord& r) {
    if (startsWith(r.toInput, "MultiElement::work")) {
      auto* host = static_cast<el::MultiElement*>(const_cast<void*>(r.toAddress));
      if (!host->child()) return;
      el::EditMulti& b = host->child()->boundary();
      int in = inputIndex(r.toInput) + 1;
      for (const LinkRecord& q : records_)
        if (q.fromAddress == &b.in(in)) {
          node(q.fromInstance, schemaOf(q));
          edge(r.toInstance, q.fromInstance, "into the child", ", style=dotted");
          break;
        }
      expand(&b.in(in));
      return;
    }
    if (startsWith(r.toInput, "EditMulti::out")) {
      for (el::MultiElement* host : hosts_)
        if (host->child() && &host->child()->boundary() == r.toAddress) {
          int out = inputIndex(r.toInput) + 1;
          expand(&host->out(out));
        }
      return;
    }
    auto effect = kEffects.find(r.toInput);
    if (effect == kEffects.end())
      fail("what does " + r.toInput + " fire? add it to kEffects in " __FILE__);
    // The outputs it fires, in firing order: a numbered element's outputs
    // lie in that order in memory.
    std::vector<const void*> fired;
    for (const LinkRecord& q : records_)
      if (!q.data && q.fromInstance == r.toInstance &&
          effect->second.fires.count(pointName(q.fromPoint)))
        fired.push_back(q.fromAddress);
    if (numbered_.count(r.toInstance))
      std::sort(fired.begin(), fired.end(), std::less<const void*>());
    for (const void* point : fired) expand(point);
    for (size_t i = 0; i < records_.size(); ++i) {
      const LinkRecord& d = records_[i];
      if (!d.data || d.fromInstance != r.toInstance ||
          !effect->second.reads.count(pointName(d.fromPoint)) || !dataDrawn_.insert(i).second)
        continue;
      drawn_.insert(i);
      node(d.toInstance, schemaOf(d));
      edge(d.toInstance, d.fromInstance, inputName(d.toInput) + " → " + d.fromPoint,
           ", style=dashed");
    }
  }

  const std::vector<LinkRecord>& records_;
  std::map<std::string, el::EventPoint*> numbered_;  // instance -> its out(1)
  std::vector<el::MultiElement*> hosts_;
  std::map<std::string, std::string> rootOf_;  // "Instance.point" -> path
  const Path* path_ = nullptr;
  std::ostringstream edges_;
  std::set<std::string> nodes_, roots_, stubs_;
  std::vector<std::pair<std::string, std::string>> nodeOrder_;  // name, schema
  std::set<const void*> expanded_;
  std::set<size_t> dataDrawn_;  // in this diagram
  std::set<size_t> drawn_;      // in any diagram
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << "usage: wiring_diagrams [--check] DIR\n";
    return 2;
  }
  std::string dir = argv[argc - 1];

  std::vector<LinkRecord> records;
  fake::SchemaRig rig;
  el::recordLinks(&records);
  rig.start();
  el::recordLinks(nullptr);

  Wiring wiring(records);
  int stale = 0;
  std::set<std::string> written;
  for (const Path& p : kPaths) {
    written.insert(p.file + ".dot");
    std::string text = wiring.diagram(p);
    std::string file = dir + "/" + p.file + ".dot";
    if (!check) {
      std::ofstream(file, std::ios::binary) << text;
    } else if (readFile(file) != text) {
      std::cerr << "wiring_diagrams: " << file << " is not what the schemas link now\n";
      ++stale;
    }
  }
  if (check) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".dot" && !written.count(name)) {
        std::cerr << "wiring_diagrams: " << dir << "/" << name << " is no path's diagram\n";
        ++stale;
      }
    }
  }
  std::vector<std::string> missing = wiring.undrawn();
  for (const std::string& m : missing) std::cerr << "wiring_diagrams: in no diagram: " << m << "\n";
  if (stale) std::cerr << "wiring_diagrams: run tools/wiring/update.sh and commit docs/wiring/\n";
  return stale || !missing.empty() ? 1 : 0;
}
