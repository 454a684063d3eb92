// Recording fakes of the platform layer, for host tests of elements and
// schemas. Time is a fake performance counter that advances as it is read,
// so busy waits end, and by what each sleep asks; timers follow
// window-message timer rules on that clock.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/toolkit.h"
#include "tests/fakes/fake_surface.h"

namespace fake {

using el::Bitmap;
using el::Canvas;
using el::Clock;
using el::ControlOptions;
using el::FormOptions;
using el::LabelOptions;
using el::NativeCheckBox;
using el::NativeComboBox;
using el::NativeForm;
using el::NativeWindow;
using el::PaintBoxOptions;
using el::Resources;
using el::Sound;
using el::Toolkit;

class FakeClock : public Clock {
 public:
  // One counter tick is one microsecond; each read moves time on by `step`.
  int64_t ticks() override { return nowUs_ += step; }
  int64_t ticksPerSecond() override { return 1000000; }
  int64_t nowUs() const { return nowUs_; }
  double nowMs() const { return nowUs_ / 1000.0; }
  void advanceUs(int64_t us) { nowUs_ += us; }
  int64_t step = 1;

  // Each sleep is recorded and moves time on by what was asked plus
  // `sleepLateUs` (negative: it wakes early), or not at all while
  // `sleepFails`, as a system sleep that cannot be had returns at once.
  void sleep(int64_t us) override;
  struct Slept {
    int64_t atUs, askedUs, wokeUs;
  };
  std::vector<Slept> sleeps;
  int64_t sleepLateUs = 0;
  bool sleepFails = false;

 private:
  int64_t nowUs_ = 0;
};

struct DrawOp {
  std::string op;  // "fill", "line", "pixel", "bitmap", "pixels"
  Rect rect;       // fill/bitmap/pixels: the area; line: x1,y1 in left,top and x2,y2 in width,height
  Color color;
};

class RecordingCanvas : public Canvas {
 public:
  void fillRect(const Rect& r, Color c) override { ops.push_back({"fill", r, c}); }
  void line(int x1, int y1, int x2, int y2, Color c) override {
    ops.push_back({"line", {x1, y1, x2, y2}, c});
  }
  void setPixel(int x, int y, Color c) override { ops.push_back({"pixel", {x, y, 1, 1}, c}); }
  void drawBitmap(const Bitmap&, const Rect& dst, bool smooth) override {
    ops.push_back({"bitmap", dst, Color::rgb(smooth, 0, 0)});
  }
  void drawPixels(int x, int y, int w, int h, const uint32_t* px) override {
    ops.push_back({"pixels", {x, y, w, h}, Color()});
    lastPixels.assign(px, px + size_t(w) * h);
  }
  Color resolve(Color c) const override;
  double scale() const override { return factor; }
  double factor = 1;  // the display's, as the canvas reports it
  std::vector<DrawOp> ops;
  std::vector<uint32_t> lastPixels;
};

class FakeToolkit;

// What the fake knows of every window it made.
struct WindowRecord {
  std::string kind;  // "app", "form", "button", "label", "checkbox", "combobox", "paintbox"
  std::string text;  // Windows-1251
  Rect bounds;
  bool visible = false;
  bool active = false;
  bool checked = false;
  // A form's keyboard (NativeForm::setKeyboard): the Tab order, the button
  // Esc presses, and the control with the focus.
  std::vector<WindowRecord*> tabOrder;
  WindowRecord* cancel = nullptr;
  WindowRecord* focused = nullptr;
  bool alive = true;
  int destroyedAt = 0;  // 1 for the first window destroyed, 2 for the next, ...
  int invalidations = 0;
  std::string tooltip;
  std::string iconName;
  Color color;
  Color textColor;
  Font font;
  LabelOptions label;
  PaintBoxOptions paintBox;
  // A level indicator's level as a screen reader is told it (-1: never told).
  int level = -1;
  std::string levelWords;  // Windows-1251
  WindowRecord* parent = nullptr;
  std::vector<std::string> items;
  std::vector<std::string> notes;  // combo box: one per item, shown beside it in the list
  std::string emptyHint;           // combo box: shown in its list while it has no items
  int selected = -1;
  std::function<void()> onClick, onClose, onDropDown;
  std::function<void(int)> onSelect;
  std::function<void(Canvas&)> onPaint;
  FakeToolkit* toolkit = nullptr;  // that made it
  // How a repaint shows in the trace (say, "lamp on"); "paint <kind>" unless set.
  std::function<std::string()> traceAs;
};

class FakeToolkit : public Toolkit {
 public:
  explicit FakeToolkit(FakeClock& clock) : clock_(clock) {}

  Size screenSize() const override { return screen; }
  // A window of kind "app": the Win32 toolkit's taskbar window, which a
  // form without an owner gets as its owner, shown at once (appShown); for
  // the tests, also a plain parent for controls.
  std::unique_ptr<NativeWindow> createAppWindow(const std::string& caption, const std::string& icon);
  std::unique_ptr<NativeForm> createForm(const FormOptions& o, NativeWindow* owner,
                                         std::function<void()> onClose) override;
  std::unique_ptr<NativeWindow> createButton(NativeWindow& parent, const ControlOptions& o,
                                             const std::string& caption,
                                             std::function<void()> onClick) override;
  std::unique_ptr<NativeWindow> createLabel(NativeWindow& parent, const LabelOptions& o,
                                            const std::string& text) override;
  std::unique_ptr<NativeCheckBox> createCheckBox(NativeWindow& parent, const ControlOptions& o,
                                                 const std::string& caption) override;
  std::unique_ptr<NativeComboBox> createComboBox(NativeWindow& parent, const ControlOptions& o,
                                                 std::function<void(int)> onSelect) override;
  std::unique_ptr<NativeWindow> createPaintBox(NativeWindow& parent, const PaintBoxOptions& o,
                                               std::function<void(Canvas&)> onPaint) override;
  std::unique_ptr<Bitmap> loadBitmap(const std::string& name) override;
  std::unique_ptr<Surface> createSurface(int w, int h, double scale) override {
    auto s = std::make_unique<FakeSurface>(w, h);
    s->displayScale = scale;
    surfaces.push_back(s.get());
    return s;
  }
  int startTimer(unsigned intervalMs, std::function<void()> onTick) override;
  void stopTimer(int id) override;
  // At once, as the default; with deferIdle, when the loop next runs.
  int whenIdle(std::function<void()> fn) override;
  void runMessageLoop() override;
  void postQuit() override { quitPosted = true; }

  // --- driving and inspecting ---
  // Windows in creation order; find by kind and Windows-1251 text (UTF-8 given).
  std::vector<WindowRecord*> windows() const;
  WindowRecord* find(const std::string& kind, const std::string& utf8Text) const;
  // The user's actions, handled to their end like one message.
  void click(WindowRecord* w);
  void pick(WindowRecord* combo, int index);
  // Opens a combo box's list: its drop-down handler runs before it shows.
  void dropDown(WindowRecord* combo);
  // Typing into a combo box's edit field changes its text, not its selection.
  void type(WindowRecord* combo, const std::string& text) { combo->text = text; }
  void closeBox(WindowRecord* form);
  // A key pressed in a form, as a dialog takes it: "Tab", "Shift+Tab",
  // "Escape" (presses the cancel button) or "Return" (presses the focused
  // button; in any other control it does nothing).
  void key(WindowRecord* form, const std::string& name);
  // Runs the loop for a stretch of fake time: due timer ticks are delivered
  // one at a time whenever the thread is free; missed ticks are not queued.
  void runFor(double ms);
  bool timerRunning(int id) const { return timers_.count(id) != 0; }
  std::vector<int64_t> deliveredUs;  // when each timer tick was delivered
  int runningTimers() const { return static_cast<int>(timers_.size()); }
  // Paints a window into a recording canvas of this display factor.
  RecordingCanvas paint(WindowRecord* w, double scale = 1);

  Size screen{1024, 768};
  double displayScale = 1;  // what every window says it is shown at
  bool timersFail = false;  // startTimer gives 0, as when the system refuses
  bool deferIdle = false;   // whenIdle waits for the loop, as on the systems
  size_t idleWaiting() const { return idle_.size(); }
  std::map<std::string, Size> bitmaps;  // name (upper case) -> size
  std::vector<std::string> bitmapsLoaded;  // every loadBitmap, in order
  std::vector<FakeSurface*> surfaces;   // every surface made, in order (not owned)
  bool quitPosted = false;
  int appShown = 0;
  std::function<void()> loopScript;  // what "the user" does inside runMessageLoop
  std::vector<std::unique_ptr<WindowRecord>> records;
  // One sequence of what the fakes were asked to do, for tests of an order
  // that spans them (the steps of a tick, of Стоп): while it is set, the
  // toolkit notes timers started and stopped, texts set (in UTF-8) and
  // repaints, and FakeSound and FakeSerial note into their own `trace`.
  std::vector<std::string>* trace = nullptr;
  void note(const std::string& entry) {
    if (trace) trace->push_back(entry);
  }
  WindowRecord* recordOf(const NativeWindow& w) const {
    auto it = byNative_.find(&w);
    return it == byNative_.end() ? nullptr : it->second;
  }
  template <class T>
  std::unique_ptr<T> remember(std::unique_ptr<T> w, WindowRecord* r) {
    byNative_[w.get()] = r;
    return w;
  }

 private:
  std::map<const NativeWindow*, WindowRecord*> byNative_;
  std::map<int, std::function<void()>> idle_;  // by id, in the order asked
  struct TimerState {
    unsigned interval;
    int64_t nextUs;
    bool pending;
    std::function<void()> onTick;
  };
  void updateTimers();
  FakeClock& clock_;
  std::map<int, TimerState> timers_;
  int nextTimer_ = 1;
};

class FakeResources : public Resources {
 public:
  std::optional<std::string> find(const std::string& name, int type) override;
  // Keys are stored upper case; lookups ignore case.
  void add(const std::string& name, int type, std::string data);

 private:
  std::map<std::pair<std::string, int>, std::string> data_;
};

class FakeSound : public Sound {
 public:
  explicit FakeSound(FakeClock& clock) : clock_(clock) {}
  bool fileExists(const std::string& name) override { return files.count(name) != 0; }
  void playFile(const std::string& name, bool async) override;
  void playImage(const std::string& image, bool async) override;
  void stop() override {
    log.push_back({"stop", "", true, clock_.nowMs()});
    if (trace) trace->push_back("sound stop");
  }

  struct Played {
    std::string what;  // "file", "image", "stop"
    std::string data;  // the file name or the image bytes
    bool async;
    double atMs;
  };
  std::vector<Played> log;
  std::vector<std::string>* trace = nullptr;  // see FakeToolkit::trace
  std::map<std::string, double> files;  // name -> length in ms
  // How long a synchronous image plays, in ms (by the image's size).
  std::function<double(const std::string&)> imageLengthMs = [](const std::string&) { return 0.0; };

 private:
  FakeClock& clock_;
};

}  // namespace fake
