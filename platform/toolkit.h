// The window toolkit: forms, standard controls, custom-painted boxes,
// window-message timers and the message loop. Texts are Windows-1251 bytes;
// the implementation converts them for display.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace el {

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void setText(const std::string& text) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  // Repaint at the next paint cycle of the message loop.
  virtual void invalidate() = 0;
  // A standard tooltip (Tahoma 8 pt, 500 ms delay, shown 5000 ms). Setting
  // it again replaces the text; the empty text removes it.
  virtual void setTooltip(const std::string& text) = 0;
  virtual Rect bounds() const = 0;
  virtual void setColor(Color c) = 0;
  // Colour of the text it shows (labels; a port failure turns "Порт" red).
  virtual void setTextColor(Color c) = 0;
  // The platform's own handle of the window, for the platform layer alone
  // (it needs no run-time type information to find it).
  virtual void* nativeHandle() const { return nullptr; }
  // The display's scale factor the window is shown at, as its paint
  // canvas reports it (platform/scale.h).
  virtual double scale() const { return 1; }
  // Where a paint box shows a level (PaintBoxOptions::Shows::Level): the
  // value it is at now and, when the number alone does not say it, the
  // words for it (Windows-1251), as a screen reader tells them. Nothing
  // where the system has no screen reader to tell.
  virtual void showLevel(int /*value*/, const std::string& /*words*/) {}
};

struct FormOptions {
  Rect bounds;  // outer size and screen position
  std::string caption;
  std::string iconName;  // resource name; a missing icon means none
  Color color = Color::of(Role::Face);
  Font font;
};

class NativeForm : public NativeWindow {
 public:
  // Show and make it the active foreground window.
  virtual void showActive() = 0;
  virtual void hide() = 0;
  virtual void activate() = 0;
  virtual void moveTo(int left, int top) = 0;
  virtual bool isActive() const = 0;
  // The keyboard, as in a dialog: Tab and Shift+Tab move the focus through
  // `order` and no other control, Enter presses the focused button, and Esc
  // presses `cancel` (when given) as it would a dialog's cancel button. An
  // Esc the keyboard repeats while the key is held counts once.
  virtual void setKeyboard(const std::vector<NativeWindow*>& order, NativeWindow* cancel) = 0;
  // Gives the control the focus: at once while the form is active, else
  // when it next becomes active.
  virtual void focus(NativeWindow& control) = 0;
};

enum class Align { Left, Center, Right };

struct ControlOptions {
  Rect bounds;
  Color color = Color::of(Role::Face);
  Font font;
  bool visible = true;
  bool enabled = true;
};

struct LabelOptions : ControlOptions {
  Align align = Align::Left;
  bool wordWrap = true;
};

// A paint box has no window frame: an element that wants one paints it.
struct PaintBoxOptions : ControlOptions {
  bool acceptsInput = true;  // false: mouse and keyboard pass it by
  // What a screen reader is told the box is: a group of the controls in
  // it, a picture, or an indicator of a level from 0 to `maximum` (a
  // needle, a lamp); and its name (Windows-1251; none: its tooltip names it).
  enum class Shows { Group, Picture, Level } shows = Shows::Group;
  int maximum = 0;
  std::string name;
};

class NativeCheckBox : public NativeWindow {
 public:
  virtual bool checked() const = 0;
  virtual void setChecked(bool on) = 0;
};

class NativeComboBox : public NativeWindow {
 public:
  virtual void addItem(const std::string& text) = 0;
  virtual int itemCount() const = 0;
  virtual int selectedIndex() const = 0;  // -1 when nothing is selected
  virtual void select(int index) = 0;     // a program change: no notification
  virtual std::string itemText(int index) const = 0;
  virtual void clear() = 0;
  // Removes one item. The selection stays on the item it was on, and the
  // edit field keeps its text; no notification.
  virtual void removeItem(int index) = 0;
  // A note shown beside the item in the dropped-down list only: the item's
  // text, the edit field and what itemText gives stay as they are.
  virtual void setItemNote(int index, const std::string& note) = 0;
  // The note setItemNote last gave the item; empty when it has none.
  virtual std::string itemNote(int index) const = 0;
  // Runs when the user opens the list, before it shows, so the handler may
  // still change the items.
  virtual void onDropDown(std::function<void()> handler) = 0;
  // While the list has no items, the dropped-down list shows this one grey
  // line, which cannot be picked or selected. It is no item: itemCount,
  // itemText, the selection and the edit field never see it.
  virtual void setEmptyHint(const std::string& text) = 0;
};

class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The platform's own handle of the bitmap, for the platform layer alone.
  virtual void* nativeHandle() const { return nullptr; }
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual Size screenSize() const = 0;

  // A dialog-frame top-level window with a close box only, created hidden.
  // onClose runs for the close box, Alt+F4 and the system menu. The one
  // form without an owner is the main form: the program's taskbar entry is
  // its, from now on; an owned form has none and stays in front of its owner.
  virtual std::unique_ptr<NativeForm> createForm(const FormOptions& options, NativeWindow* owner,
                                                 std::function<void()> onClose) = 0;

  virtual std::unique_ptr<NativeWindow> createButton(NativeWindow& parent, const ControlOptions& o,
                                                     const std::string& caption,
                                                     std::function<void()> onClick) = 0;
  virtual std::unique_ptr<NativeWindow> createLabel(NativeWindow& parent, const LabelOptions& o,
                                                    const std::string& text) = 0;
  virtual std::unique_ptr<NativeCheckBox> createCheckBox(NativeWindow& parent,
                                                         const ControlOptions& o,
                                                         const std::string& caption) = 0;
  // An editable drop-down list; onSelect follows the user's selection changes.
  virtual std::unique_ptr<NativeComboBox> createComboBox(NativeWindow& parent,
                                                         const ControlOptions& o,
                                                         std::function<void(int)> onSelect) = 0;
  // A child window painted by the element itself; it may host children.
  virtual std::unique_ptr<NativeWindow> createPaintBox(NativeWindow& parent,
                                                       const PaintBoxOptions& o,
                                                       std::function<void(Canvas&)> onPaint) = 0;
  virtual std::unique_ptr<Bitmap> loadBitmap(const std::string& name) = 0;
  // An off-screen drawing surface of w x h pixels whose text takes the
  // display's fonts at this scale factor; null where there is none.
  virtual std::unique_ptr<Surface> createSurface(int /*w*/, int /*h*/, double /*scale*/) {
    return nullptr;
  }

  // Window-message timers: a tick due while the thread is busy comes once,
  // when the loop is next free, after input and painting. startTimer gives
  // the timer's id, or 0 when the system would not start it.
  virtual int startTimer(unsigned intervalMs, std::function<void()> onTick) = 0;
  virtual void stopTimer(int id) = 0;
  // Runs fn once from the loop when it is next free, after input and the
  // painting of what is shown: work the first picture does not need. Gives
  // an id stopTimer cancels it with, or 0 when it ran at once, as the
  // default does.
  virtual int whenIdle(std::function<void()> fn) {
    fn();
    return 0;
  }

  virtual void runMessageLoop() = 0;
  virtual void postQuit() = 0;
};

}  // namespace el
