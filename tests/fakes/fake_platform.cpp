/*
 * Implements the in-memory platform the tests drive. Each native window the toolkit creates is a
 * WindowRecord owned by the toolkit's records. The window objects handed to the code under test
 * only write into their record and note what they did in the toolkit's trace. Tests act through
 * the toolkit (click, pick, key, closeBox, dropDown) and run time with runFor, which advances the
 * shared clock and delivers idle work and timer ticks in order. Sounds are logged against the same
 * clock, and bitmaps and resources are looked up by upper-cased name in tables the tests fill.
 */
#include "tests/fakes/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/text1251.h"

namespace fake {

using namespace el;

namespace {

// Counts destructions across all records, so destroyedAt orders windows by when their objects
// went: the first destroyed gets 1, the next 2.
int destroyedSoFar = 0;

template <class Base>
class FakeNative : public Base {
 public:
  explicit FakeNative(WindowRecord* r) : r_(r) {}
  ~FakeNative() override {
    // The record stays in records, only marked dead: windows() and find skip it, while a test
    // holding it can still read what it last showed.
    r_->alive = false;
    r_->destroyedAt = ++destroyedSoFar;
  }
  void setText(const std::string& t) override {
    r_->text = t;
    r_->toolkit->note("text " + utf8From1251(t));
  }
  void setVisible(bool v) override { r_->visible = v; }
  bool visible() const override { return r_->visible; }
  void invalidate() override {
    ++r_->invalidations;
    // A record's traceAs, when set, replaces the default "paint <kind>" note, so a test can trace
    // what a repaint would show.
    r_->toolkit->note(r_->traceAs ? r_->traceAs() : "paint " + r_->kind);
  }
  void setTooltip(const std::string& t) override { r_->tooltip = t; }
  Rect bounds() const override { return r_->bounds; }
  void setColor(Color c) override { r_->color = c; }
  void setTextColor(Color c) override { r_->textColor = c; }
  // Every window reports the toolkit's one displayScale, so a test changes the scale for all
  // windows at once.
  double scale() const override { return r_->toolkit->displayScale; }
  void showLevel(int value, const std::string& words) override {
    r_->level = value;
    r_->levelWords = words;
  }

 protected:
  WindowRecord* r_;
};

class FakeForm : public FakeNative<NativeForm> {
 public:
  using FakeNative::FakeNative;
  // Held here so that the taskbar window is destroyed with its form.
  std::unique_ptr<NativeWindow> app;  // the main form's taskbar window
  void showActive() override {
    r_->visible = true;
    activate();
  }
  void hide() override {
    // Hiding also deactivates the form, so isActive is never true for a hidden form.
    r_->visible = false;
    r_->active = false;
  }
  void activate() override;
  void moveTo(int l, int t) override {
    r_->bounds.left = l;
    r_->bounds.top = t;
  }
  bool isActive() const override { return r_->active; }
  void setKeyboard(const std::vector<NativeWindow*>& order, NativeWindow* cancel) override {
    // Records are stored rather than window objects, so tests follow focus and tab order by
    // record; a null cancel clears the cancel control.
    r_->tabOrder.clear();
    for (NativeWindow* w : order) r_->tabOrder.push_back(tk->recordOf(*w));
    r_->cancel = cancel ? tk->recordOf(*cancel) : nullptr;
  }
  void focus(NativeWindow& control) override { r_->focused = tk->recordOf(control); }
  FakeToolkit* tk = nullptr;
};

void FakeForm::activate() {
  // At most one form is active: every live form is deactivated first, including this one.
  for (WindowRecord* w : tk->windows())
    if (w->kind == "form") w->active = false;
  r_->active = true;
  // As a dialog: without a control of its own choice, the first tab stop.
  if (!r_->focused && !r_->tabOrder.empty()) r_->focused = r_->tabOrder.front();
}

class FakeCheck : public FakeNative<NativeCheckBox> {
 public:
  using FakeNative::FakeNative;
  bool checked() const override { return r_->checked; }
  void setChecked(bool on) override { r_->checked = on; }
};

class FakeCombo : public FakeNative<NativeComboBox> {
 public:
  using FakeNative::FakeNative;
  void addItem(const std::string& t) override {
    // notes grows with items so that an item's note shares its index; at() throws on an index
    // outside them.
    r_->items.push_back(t);
    r_->notes.emplace_back();
  }
  int itemCount() const override { return static_cast<int>(r_->items.size()); }
  int selectedIndex() const override { return r_->selected; }
  void select(int i) override {
    r_->selected = i;
    // An index outside the list changes selected but leaves the text; for example, select(-1)
    // keeps the old text.
    if (i >= 0 && i < itemCount()) r_->text = r_->items[i];
  }
  std::string itemText(int i) const override {
    return i >= 0 && i < itemCount() ? r_->items[i] : std::string();
  }
  void clear() override {
    r_->items.clear();
    r_->notes.clear();
    r_->selected = -1;
    r_->text.clear();
  }
  void removeItem(int i) override {
    r_->items.erase(r_->items.begin() + i);
    r_->notes.erase(r_->notes.begin() + i);
    // The selection follows its item: removing the selected item clears it, and removing one
    // before it shifts it down. For example, with item 3 selected, removing item 1 leaves item 2
    // selected.
    if (r_->selected == i) r_->selected = -1;
    else if (r_->selected > i) --r_->selected;
  }
  void setItemNote(int i, const std::string& note) override { r_->notes.at(size_t(i)) = note; }
  std::string itemNote(int i) const override { return r_->notes.at(size_t(i)); }
  void onDropDown(std::function<void()> handler) override { r_->onDropDown = std::move(handler); }
  void setEmptyHint(const std::string& text) override { r_->emptyHint = text; }
};

class FakeBitmap : public Bitmap {
 public:
  explicit FakeBitmap(Size s) : s_(s) {}
  int width() const override { return s_.width; }
  int height() const override { return s_.height; }

 private:
  Size s_;
};

// Bitmap and resource names are keyed in upper case, so lookups ignore the case of ASCII letters.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void FakeClock::sleep(int64_t us) {
  int64_t at = nowUs_;
  // With sleepFails the clock stays where it is, though the sleep is still logged. Otherwise the
  // clock moves by the asked time plus sleepLateUs, and never backwards, even for a negative sum.
  // Each entry holds the start, the asked time and the end.
  if (!sleepFails) nowUs_ = std::max(nowUs_, nowUs_ + us + sleepLateUs);
  sleeps.push_back({at, us, nowUs_});
}

Color RecordingCanvas::resolve(Color c) const {
  // Role colours resolve to fixed values, so recorded drawing compares as plain colours. Any role
  // but Field and FaceText reads as 0xF0F0F0.
  if (!c.isRole()) return c;
  switch (c.role) {
    case Role::Field: return Color::hex(0xFFFFFF);
    case Role::FaceText: return Color::hex(0x000000);
    default: return Color::hex(0xF0F0F0);
  }
}

std::unique_ptr<NativeWindow> FakeToolkit::createAppWindow(const std::string& caption,
                                                           const std::string& icon) {
  records.push_back(std::make_unique<WindowRecord>());
  WindowRecord* r = records.back().get();
  r->kind = "app";
  r->toolkit = this;
  r->text = caption;
  r->iconName = icon;
  // The app window is placed far off the screen and has no size.
  r->bounds = {-100000, -100000, 0, 0};
  return remember(std::make_unique<FakeNative<NativeWindow>>(r), r);
}


std::unique_ptr<NativeForm> FakeToolkit::createForm(const FormOptions& o, NativeWindow* owner,
                                                    std::function<void()> onClose) {
  std::unique_ptr<NativeWindow> app;
  // Only a form without an owner gets its own app window; appShown counts how many were made.
  if (!owner) {
    app = createAppWindow(o.caption, o.iconName);
    ++appShown;
  }
  records.push_back(std::make_unique<WindowRecord>());
  WindowRecord* r = records.back().get();
  r->kind = "form";
  r->toolkit = this;
  r->text = o.caption;
  r->bounds = o.bounds;
  r->iconName = o.iconName;
  r->color = o.color;
  r->font = o.font;
  r->onClose = std::move(onClose);
  auto f = std::make_unique<FakeForm>(r);
  // The parent is the owner's record, or, for an ownerless form, the new app window's record; the
  // form then keeps the app window.
  r->parent = recordOf(owner ? *owner : *app);
  f->app = std::move(app);
  f->tk = this;
  return remember(std::move(f), r);
}

namespace {
// The common record for every child control: kind, text, options and parent. Each caller adds the
// handler its kind needs.
WindowRecord* addChild(FakeToolkit& tk, const std::string& kind, NativeWindow& parent,
                       const ControlOptions& o, const std::string& text) {
  tk.records.push_back(std::make_unique<WindowRecord>());
  WindowRecord* r = tk.records.back().get();
  r->kind = kind;
  r->toolkit = &tk;
  r->text = text;
  r->bounds = o.bounds;
  r->visible = o.visible;
  r->color = o.color;
  r->font = o.font;
  r->parent = tk.recordOf(parent);
  return r;
}
}  // namespace

std::unique_ptr<NativeWindow> FakeToolkit::createButton(NativeWindow& parent,
                                                        const ControlOptions& o,
                                                        const std::string& caption,
                                                        std::function<void()> onClick) {
  WindowRecord* r = addChild(*this, "button", parent, o, caption);
  r->onClick = std::move(onClick);
  return remember(std::make_unique<FakeNative<NativeWindow>>(r), r);
}

std::unique_ptr<NativeWindow> FakeToolkit::createLabel(NativeWindow& parent, const LabelOptions& o,
                                                       const std::string& text) {
  WindowRecord* r = addChild(*this, "label", parent, o, text);
  r->label = o;
  return remember(std::make_unique<FakeNative<NativeWindow>>(r), r);
}

std::unique_ptr<NativeCheckBox> FakeToolkit::createCheckBox(NativeWindow& parent,
                                                            const ControlOptions& o,
                                                            const std::string& caption) {
  WindowRecord* r = addChild(*this, "checkbox", parent, o, caption);
  // A click only toggles checked; the code under test reads the state through checked().
  r->onClick = [r] { r->checked = !r->checked; };
  return remember(std::make_unique<FakeCheck>(r), r);
}

std::unique_ptr<NativeComboBox> FakeToolkit::createComboBox(NativeWindow& parent,
                                                            const ControlOptions& o,
                                                            std::function<void(int)> onSelect) {
  WindowRecord* r = addChild(*this, "combobox", parent, o, "");
  r->onSelect = std::move(onSelect);
  return remember(std::make_unique<FakeCombo>(r), r);
}

std::unique_ptr<NativeWindow> FakeToolkit::createPaintBox(NativeWindow& parent,
                                                          const PaintBoxOptions& o,
                                                          std::function<void(Canvas&)> onPaint) {
  WindowRecord* r = addChild(*this, "paintbox", parent, o, "");
  r->paintBox = o;
  r->onPaint = std::move(onPaint);
  return remember(std::make_unique<FakeNative<NativeWindow>>(r), r);
}

std::unique_ptr<Bitmap> FakeToolkit::loadBitmap(const std::string& name) {
  bitmapsLoaded.push_back(name);
  auto it = bitmaps.find(upper(name));
  // An unknown name gives null, though it is still logged in bitmapsLoaded.
  if (it == bitmaps.end()) return nullptr;
  return std::make_unique<FakeBitmap>(it->second);
}

int FakeToolkit::startTimer(unsigned intervalMs, std::function<void()> onTick) {
  // With timersFail set, every start returns 0 and notes nothing, so the code's path for a timer
  // that will not start can be tested.
  if (timersFail) return 0;
  int id = nextTimer_++;
  // The first tick falls due one interval after now on the shared clock, and is not pending yet.
  timers_[id] = TimerState{intervalMs, clock_.nowUs() + int64_t(intervalMs) * 1000, false,
                           std::move(onTick)};
  note("timer start " + std::to_string(intervalMs));
  return id;
}

int FakeToolkit::whenIdle(std::function<void()> fn) {
  // Without deferIdle the base Toolkit's whenIdle handles the work. With it, the work waits in
  // idle_ under an id from the timer sequence, so stopTimer can cancel either kind.
  if (!deferIdle) return Toolkit::whenIdle(std::move(fn));
  int id = nextTimer_++;
  idle_[id] = std::move(fn);
  return id;
}

void FakeToolkit::stopTimer(int id) {
  // Cancels idle work under that id too. An id not found notes nothing, so stopping twice is
  // harmless.
  idle_.erase(id);
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  note("timer stop " + std::to_string(it->second.interval));
  timers_.erase(it);
}

void FakeToolkit::runMessageLoop() {
  // The loop runs the test's loopScript and returns at once when there is none.
  if (loopScript) loopScript();
}

std::vector<WindowRecord*> FakeToolkit::windows() const {
  std::vector<WindowRecord*> out;
  for (auto& r : records)
    if (r->alive) out.push_back(r.get());
  return out;
}

WindowRecord* FakeToolkit::find(const std::string& kind, const std::string& utf8Text) const {
  // Texts are stored in Windows-1251, so the UTF-8 text a test gives is converted before
  // comparing; the first live match wins.
  std::string t = w1251(utf8Text);
  for (WindowRecord* w : windows())
    if (w->kind == kind && w->text == t) return w;
  return nullptr;
}

void FakeToolkit::click(WindowRecord* w) {
  // A missing window, or one without a click handler, throws so the test fails instead of passing
  // silently.
  if (!w || !w->onClick) throw std::runtime_error("nothing to click");
  w->onClick();
}

void FakeToolkit::pick(WindowRecord* combo, int index) {
  // Acts as a user pick: the selection and text change first, then onSelect sees them. at() throws
  // for an index outside the list.
  combo->selected = index;
  combo->text = combo->items.at(index);
  if (combo->onSelect) combo->onSelect(index);
}

void FakeToolkit::dropDown(WindowRecord* combo) {
  if (combo->onDropDown) combo->onDropDown();
}

void FakeToolkit::closeBox(WindowRecord* form) {
  if (form->onClose) form->onClose();
}

void FakeToolkit::key(WindowRecord* form, const std::string& name) {
  // Only visible tab stops take part, in the form's order.
  std::vector<WindowRecord*> stops;
  for (WindowRecord* w : form->tabOrder)
    if (w->visible) stops.push_back(w);
  if (name == "Tab" || name == "Shift+Tab") {
    if (stops.empty()) return;
    bool forward = name == "Tab";
    auto at = std::find(stops.begin(), stops.end(), form->focused);
    size_t n = stops.size();
    // With the focus on none of them, Tab goes to the first stop and Shift+Tab to the last.
    // Otherwise focus wraps: of 3 stops, Shift+Tab at index 0 adds n-1 = 2 and lands on index 2.
    if (at == stops.end())
      form->focused = forward ? stops.front() : stops.back();
    else
      form->focused = stops[(size_t(at - stops.begin()) + (forward ? 1 : n - 1)) % n];
  } else if (name == "Escape") {
    // Escape clicks the cancel control only when it is visible and has a click handler.
    if (form->cancel && form->cancel->visible && form->cancel->onClick) form->cancel->onClick();
  } else if (name == "Return") {
    WindowRecord* f = form->focused;
    // Return clicks only a focused, visible button; any other focus does nothing.
    if (f && f->kind == "button" && f->visible && f->onClick) f->onClick();
  } else {
    // An unknown key name throws, so a misspelt key fails the test.
    throw std::runtime_error("no such key: " + name);
  }
}

void FakeToolkit::updateTimers() {
  int64_t now = clock_.nowUs();
  for (auto& [id, t] : timers_) {
    // A timer that fell due once or more becomes pending once, and its next due time skips every
    // missed period. For example, with a 100 ms period, due at 100000 µs and now 350000 µs: missed
    // = 250000 / 100000 + 1 = 3, so nextUs becomes 400000, and one tick is delivered, not three.
    if (now >= t.nextUs) {
      t.pending = true;
      int64_t period = int64_t(t.interval) * 1000;
      int64_t missed = (now - t.nextUs) / period + 1;
      t.nextUs += missed * period;
    }
  }
}

void FakeToolkit::runFor(double ms) {
  int64_t end = clock_.nowUs() + int64_t(ms * 1000);
  // The loop is free: work put off until then runs first.
  std::map<int, std::function<void()>> idle;
  // Idle work is swapped out before it runs, so work queued while it runs waits for the next
  // runFor.
  idle.swap(idle_);
  for (auto& entry : idle) entry.second();
  for (;;) {
    updateTimers();
    // Deliver the pending tick that fell due first.
    int due = 0;
    int64_t dueAt = 0;
    for (auto& [id, t] : timers_) {
      // The time a tick fell due is one period before nextUs. The earliest goes first, and ties go
      // to the lower id, since the map is walked in id order and only a strictly earlier time
      // replaces the choice.
      int64_t firedAt = t.nextUs - int64_t(t.interval) * 1000;
      if (t.pending && (due == 0 || firedAt < dueAt)) {
        due = id;
        dueAt = firedAt;
      }
    }
    if (due != 0) {
      // A tick still pending after end stays pending for the next runFor.
      if (clock_.nowUs() > end) break;
      timers_[due].pending = false;
      auto tick = timers_[due].onTick;  // the handler may stop its own timer
      // deliveredUs records the clock at each tick, for tests to compare with the due times.
      deliveredUs.push_back(clock_.nowUs());
      tick();
      continue;
    }
    // With no tick pending, the clock jumps to the next due time; when none falls due by end, it
    // goes to end and the run stops.
    int64_t next = end + 1;
    for (auto& [id, t] : timers_) next = std::min(next, t.nextUs);
    if (next > end) {
      if (clock_.nowUs() < end) clock_.advanceUs(end - clock_.nowUs());
      break;
    }
    // A handler that moved the clock itself, by a sleep or a synchronous sound, may leave the next
    // due time already passed. The clock then stays where it is, and the next pass marks that
    // timer pending.
    if (next > clock_.nowUs()) clock_.advanceUs(next - clock_.nowUs());
  }
}

RecordingCanvas FakeToolkit::paint(WindowRecord* w, double scale) {
  RecordingCanvas c;
  c.factor = scale;
  // Paints into a fresh canvas at the given scale; a window without onPaint gives an empty
  // recording.
  if (w && w->onPaint) w->onPaint(c);
  return c;
}

std::optional<std::string> FakeResources::find(const std::string& name, int type) {
  auto it = data_.find({upper(name), type});
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

void FakeResources::add(const std::string& name, int type, std::string data) {
  // A later add under the same name, in any case, and the same type replaces the data.
  data_[{upper(name), type}] = std::move(data);
}

void FakeSound::playFile(const std::string& name, bool async) {
  log.push_back({"file", name, async, clock_.nowMs()});
  if (trace) trace->push_back("sound file " + name + (async ? " async" : ""));
  // A synchronous play advances the shared clock by the length given for the file in files; an
  // asynchronous one takes no time.
  if (!async) clock_.advanceUs(int64_t(files[name] * 1000));
}

void FakeSound::playImage(const std::string& image, bool async) {
  log.push_back({"image", image, async, clock_.nowMs()});
  if (trace) trace->push_back("sound " + image + (async ? " async" : ""));
  // The same for a sound image, with its length taken from imageLengthMs.
  if (!async) clock_.advanceUs(int64_t(imageLengthMs(image) * 1000));
}

}  // namespace fake
