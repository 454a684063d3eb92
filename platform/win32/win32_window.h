// The native windows behind the toolkit's interfaces: one wrapper per window,
// found from its HWND through a window property, so that the window
// procedures (which only decode messages) can reach the callbacks.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace win32 {

class Fonts;
class DeviceNotices;

// What the window procedures need to know of a window.
struct WindowState {
  HWND hwnd = nullptr;
  el::Color color;
  el::Color textColor;
  bool hasTextColor = false;
  HBRUSH brush = nullptr;  // background, and the colour reported to controls
  bool ownBrush = false;
  std::function<void()> onClick;       // button; WM_CLOSE of a form
  std::function<void(int)> onSelect;   // combo box
  std::function<void()> onDropDown;    // combo box: its list is about to show
  std::vector<std::string> notes;      // combo box: one per item, drawn beside it
  std::string hint;                    // combo box: its empty list's grey line
  bool hintShown = false;              // combo box: that line is its one list entry
  DeviceNotices* devices = nullptr;    // application window: where its device notices go
  std::function<void(el::Canvas&)> onPaint;  // paint box
  bool passMouse = false;      // paint box that takes no input
  bool tabNavigation = false;  // form
  HWND lastFocus = nullptr;    // form: the control to give the focus back to
  HWND mainForm = nullptr;     // application window: the form it stands for
  HWND tooltip = nullptr;
  Fonts* fonts = nullptr;
  // Where the schema puts it, in logical pixels (a control's in its parent's
  // client area, a form's outer rectangle), and in which font: what is laid
  // out again when the resolution changes.
  el::Rect logical;
  el::Font font;
  int dropDown = 0;  // combo box: how far its list drops below the field, logical
  int dpi = 96;      // form: the resolution it is laid out for
  std::string iconName;          // form: its icon resource, or empty for its owner's
  HICON scaledIcons[2] = {};     // form: big and small icons loaded for a later resolution

  void setColor(el::Color c);
  ~WindowState();
};

WindowState* stateOf(HWND hwnd);
void attach(HWND hwnd, WindowState* state);

// The resolution a window is laid out for: its form's.
int dpiOf(HWND hwnd);
// Lays a form and all its controls out for a new resolution: sizes,
// positions, fonts and icons, at `at` (the system's suggestion) when given.
void layOutForDpi(HWND form, int dpi, const RECT* at);
// The outer size that gives a form of these styles the client area its
// logical outer size has at 96 DPI, at `dpi`.
SIZE formSizeForDpi(const el::Rect& logical, DWORD style, DWORD exStyle, int dpi);
// Corrects a form's outer size until its client area is the logical one's
// at its resolution.
void fitClientArea(HWND form, const WindowState& s);

// Registers the program's window classes once.
void registerClasses(HINSTANCE instance);
extern const wchar_t kAppClass[];
extern const wchar_t kFormClass[];
extern const wchar_t kPaintBoxClass[];

// The state every wrapper owns; a common base so that any NativeWindow this
// toolkit made can give its handle.
class Owned {
 public:
  explicit Owned(std::unique_ptr<WindowState> s) : s_(std::move(s)) {}
  virtual ~Owned() = default;
  HWND hwnd() const { return s_->hwnd; }
  WindowState& state() { return *s_; }
  el::Rect bounds_;  // as created: for controls, relative to the parent

 protected:
  // Shared by every Native<Base> rather than repeated in each of them.
  void destroy();
  void setTooltipText(const std::string& text);

  std::unique_ptr<WindowState> s_;  // attached to the HWND
};

// The handle behind any wrapper this toolkit made.
HWND handleOf(el::NativeWindow& w);

// Shared NativeWindow behaviour for every kind of wrapper.
template <class Base>
class Native : public Base, public Owned {
 public:
  explicit Native(std::unique_ptr<WindowState> s) : Owned(std::move(s)) {}
  ~Native() override;
  void setText(const std::string& text) override;
  void setVisible(bool visible) override;
  bool visible() const override;
  void invalidate() override;
  void setTooltip(const std::string& text) override;
  el::Rect bounds() const override { return bounds_; }
  void setColor(el::Color c) override;
  void setTextColor(el::Color c) override;
  void* nativeHandle() const override { return s_->hwnd; }
  double scale() const override;
};

class Form : public Native<el::NativeForm> {
 public:
  using Native::Native;
  // Runs once, just before the form is first shown.
  std::function<void()> beforeFirstShow;
  void showActive() override;
  void hide() override;
  void activate() override;
  void moveTo(int left, int top) override;
  bool isActive() const override;
  void setKeyboard(const std::vector<el::NativeWindow*>& order, el::NativeWindow* cancel) override;
  void focus(el::NativeWindow& control) override;
  el::Rect bounds() const override;
};

class CheckBox : public Native<el::NativeCheckBox> {
 public:
  using Native::Native;
  bool checked() const override;
  void setChecked(bool on) override;
};

class ComboBox : public Native<el::NativeComboBox> {
 public:
  using Native::Native;
  void addItem(const std::string& text) override;
  int itemCount() const override;
  int selectedIndex() const override;
  void select(int index) override;
  std::string itemText(int index) const override;
  void clear() override;
  void removeItem(int index) override;
  void setItemNote(int index, const std::string& note) override;
  std::string itemNote(int index) const override;
  void onDropDown(std::function<void()> handler) override { s_->onDropDown = std::move(handler); }
  void setEmptyHint(const std::string& text) override;

 private:
  // The hint is an entry of the list while it has no items, which the
  // wrapper's item calls never count.
  void showHint();
  void hideHint();
};

// Gives an owner-drawn combo box the heights a standard one has with its
// font, so that drawing its own items changes nothing of its looks.
void matchStandardComboHeights(HWND combo);

// Fonts by name, point size and resolution, made once and kept for the
// program's life.
class Fonts {
 public:
  ~Fonts();
  HFONT get(const el::Font& font, int dpi);

 private:
  struct Entry {
    std::string name;
    int points;
    int dpi;
    HFONT handle;
  };
  std::vector<Entry> fonts_;
};

}  // namespace win32
