/*
 * Builds the hidden help form with its picture, caption, text and exit button. The boundary's
 * input 1 sets the form's visibility. A click on the exit button goes through ExitHub, which first
 * fires the boundary's output 1 and then closes the form. All wiring is done before any element is
 * finished.
 */
#include "help/help_window_schema.h"

#include "platform/text1251.h"

namespace help {

using namespace el;

namespace {
MainFormSettings helpFormSettings() {
  MainFormSettings s;
  s.bounds = {593, 130, 620, 521};
  s.caption = w1251("Справка");
  s.icon = "ASMA";  // no such icon: the title bar shows the owner's
  // The form stays hidden until the boundary's input 1 makes it visible.
  s.visible = false;
  return s;
}

LabelSettings figureLabel() {
  LabelSettings s;
  s.bounds = {50, 295, 50, 15};
  s.text = w1251("рис.1");
  s.options.align = Align::Center;
  return s;
}

LabelSettings helpTextLabel(Resources& res) {
  LabelSettings s;
  s.bounds = {170, 10, 435, 430};
  s.text = resourceText(res, "Str1");
  s.options.align = Align::Left;
  return s;
}

// ExitHub's outputs, in firing order.
namespace Exit { enum { TellHost = 1, HideWindow }; }
}  // namespace

// Members are built in declaration order, so HelpForm exists before the elements that take its
// native handle.
HelpWindowSchema::HelpWindowSchema(Platform& p, MainForm& owner)
    : HelpForm(p.ui, helpFormSettings(), &owner),
      HelpPorts(1, 3),
      Picture(p.ui, HelpForm.native(), {{15, 150, 135, 120}, "BITMAP0"}),
      FigureLabel(p.ui, HelpForm.native(), figureLabel()),
      HelpTextLabel(p.ui, HelpForm.native(), helpTextLabel(p.resources)),
      ExitButton(p.ui, HelpForm.native(), {{253, 455, 115, 20}, w1251("Выход"), {}, {}}),
      ExitHub(1, 2) {
  link();
  finish();
}

void HelpWindowSchema::link() {
  EL_LINK(HelpPorts.in(1), HelpForm, &MainForm::visible);
  EL_LINK(ExitButton.onClick, ExitHub, &Hub::in);
  // The boundary's out2: the main schema links nothing to it.
  EL_LINK(ExitHub.out(Exit::TellHost), HelpPorts, &EditMulti::out, 1);
  EL_LINK(ExitHub.out(Exit::HideWindow), HelpForm, &MainForm::close);
}

void HelpWindowSchema::finish() {
  // The form is finished before the elements placed on it.
  HelpForm.finish();
  Picture.finish();
  FigureLabel.finish();
  HelpTextLabel.finish();
  ExitButton.finish();
  HelpForm.setKeyboard({&ExitButton}, &ExitButton);  // Esc is "Выход"
}

}  // namespace help
