// The widgets behind the toolkit's interfaces. Each wrapper holds a reference
// to its GTK widget; a form's controls sit in a box that puts every child at
// exactly the rectangle the schema gives it, whatever size the theme would
// like, so the layout is the Windows one pixel for pixel.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace lnx {

// A container of a fixed size whose children are placed at fixed rectangles.
// It draws itself through `paint` (when set) before its children. One that
// shows a level is one to a screen reader (linux_access.h).
GtkWidget* placeBoxNew(int width, int height, bool showsLevel = false);
void placeChild(GtkWidget* box, GtkWidget* child, const el::Rect& r);
// Where placeChild put a widget, or null.
const el::Rect* placedRect(GtkWidget* w);
// What the box draws under its children: (cairo, width, height).
void setPaint(GtkWidget* box, std::function<void(cairo_t*, int, int)> paint);
// Where a form's children go.
void setClient(GtkWidget* window, GtkWidget* client);
// The box a window's children go into: a form's client area, or the widget
// itself for a paint box.
GtkWidget* containerOf(el::NativeWindow& w);
// Whether a window is one of the program's forms (not one of GTK's own).
bool isForm(GtkWidget* w);
// The tooltip text a widget of this toolkit shows (UTF-8), or null.
const char* tooltipOf(GtkWidget* w);
// What a combo box's list shows beside an item's text for a note (a dash
// and the note, UTF-8, "" for none), and the note back from it, byte for
// byte for every byte of the code page but the undefined 0x98.
std::string shownNote(const std::string& note1251);
std::string noteFromShown(const std::string& shown);

// What every wrapper shares.
class Owned {
 public:
  explicit Owned(GtkWidget* widget);
  virtual ~Owned();
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  GtkWidget* widget() const { return widget_; }

  el::Rect bounds_;
  el::Font font_;
  el::Color color_;
  el::Color textColor_ = el::Color::hex(0x000000);
  bool paintsBackground_ = false;  // the CSS background is the control's colour

  // Applies colour, text colour and font to the widget and its inner parts.
  void restyle();

 protected:
  GtkWidget* widget_;
  GtkCssProvider* css_ = nullptr;
  bool tooltipConnected_ = false;
  bool destroyed_ = false;
};

template <class Base>
class Native : public Base, public Owned {
 public:
  explicit Native(GtkWidget* widget) : Owned(widget) {}
  void setText(const std::string& text) override;
  void setVisible(bool visible) override { gtk_widget_set_visible(widget_, visible); }
  bool visible() const override { return gtk_widget_is_visible(widget_); }
  void invalidate() override { gtk_widget_queue_draw(widget_); }
  void setTooltip(const std::string& text) override;
  el::Rect bounds() const override { return bounds_; }
  // A search shows its failure anew on every tick: only a change restyles.
  void setColor(el::Color c) override {
    if (c == color_) return;
    color_ = c;
    restyle();
    invalidate();
  }
  void setTextColor(el::Color c) override {
    if (c == textColor_) return;
    textColor_ = c;
    restyle();
  }
  void* nativeHandle() const override { return widget_; }
  double scale() const override;
  void showLevel(int value, const std::string& words) override;
};

class Form : public Native<el::NativeForm> {
 public:
  Form(GtkWidget* window, GtkWidget* client, GtkWidget* title);
  void setText(const std::string& text) override;
  void setVisible(bool visible) override { visible ? showActive() : hide(); }
  bool visible() const override { return gtk_widget_get_visible(widget_); }
  void showActive() override;
  void hide() override;
  void activate() override;
  void moveTo(int left, int top) override;
  bool isActive() const override { return gtk_window_is_active(GTK_WINDOW(widget_)); }
  void setKeyboard(const std::vector<el::NativeWindow*>& order, el::NativeWindow* cancel) override;
  void focus(el::NativeWindow& control) override;
  el::Rect bounds() const override;
  // Esc pressed (true) or released (false): a press presses the cancel
  // button, unless the key was down already (the keyboard repeats it).
  // True when the form took the key.
  bool escape(bool pressed);

  std::function<void()> onClose;
  bool activateOnMap_ = false;

 private:
  GtkWidget* client_;
  GtkWidget* title_;
  GtkWidget* cancel_ = nullptr;
  bool escapeDown_ = false;
  bool moved_ = false;  // a position to come back to after hide()
  int left_ = 0, top_ = 0;
};

class CheckBox : public Native<el::NativeCheckBox> {
 public:
  using Native::Native;
  bool checked() const override;
  void setChecked(bool on) override;
};

class ComboBox : public Native<el::NativeComboBox> {
 public:
  ComboBox(GtkWidget* combo, std::function<void(int)> onSelect);
  void setText(const std::string& text) override;
  void addItem(const std::string& text) override;
  int itemCount() const override;
  int selectedIndex() const override;
  void select(int index) override;
  std::string itemText(int index) const override;
  void clear() override;
  void removeItem(int index) override;
  void setItemNote(int index, const std::string& note) override;
  std::string itemNote(int index) const override;
  void onDropDown(std::function<void()> handler) override { onDropDown_ = std::move(handler); }
  void setEmptyHint(const std::string& text) override;

 private:
  static void changed(GtkComboBox* combo, gpointer self);
  static void popupShown(GObject* combo, GParamSpec*, gpointer self);
  // The hint is the model's one row while the list has no items; the item
  // calls never count it, and its row is insensitive, so it cannot be picked.
  void showHint();
  void hideHint();
  int rows() const;
  // An item's text in one of the model's columns, UTF-8.
  std::string cell(int index, int column) const;
  std::function<void(int)> onSelect_;
  std::function<void()> onDropDown_;
  gulong handler_ = 0;
  std::string hint_;  // UTF-8
  bool hintShown_ = false;
};

}  // namespace lnx
