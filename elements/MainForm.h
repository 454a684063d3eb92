// A top-level window. The first form (no owner) is the main form: it
// carries the one taskbar entry, and closing it ends the program. Other
// forms are owned by it: no taskbar entry, kept in front of their owner,
// hidden rather than destroyed when closed.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct MainFormSettings {
  Rect bounds;  // outer size; the position is replaced by the centring
  std::string caption;
  std::string icon;
  Color color = Color::of(Role::Face);
  Font font;
  bool visible = true;
};

class MainForm : public Control {
 public:
  MainForm(Toolkit& ui, const MainFormSettings& s, MainForm* owner);
  ~MainForm() override;

  // Close processing, at once. The main form closes its owned forms, turns
  // the event switch off and asks the loop to end; others just hide.
  void close(const Value& = {});
  // Any value but the integer 0 shows and activates; 0 hides.
  void visible(const Value& v);
  EventPoint onCreate;

  // Start-up: onCreate, then the visibility of its own setting.
  void startup();
  // Tab follows `order`, Esc presses `cancel` (NativeForm::setKeyboard).
  void setKeyboard(std::initializer_list<Control*> order, Control* cancel);
  void focus(Control& control) { form_->focus(control.native()); }

  NativeForm& form() { return *form_; }
  bool isMain() const { return owner_ == nullptr; }

  static int centred(int screen, int window) { return (screen - window) / 2; }

 private:
  void show();
  void hide();

  Toolkit& ui_;
  MainForm* owner_;
  bool visibleSetting_;
  NativeForm* form_ = nullptr;
  std::vector<MainForm*> owned_;
  MainForm* remembered_ = nullptr;
};

}  // namespace el
