/*
 * Manages top-level forms: each registers with its owner, the start-up list and liveForms, and the
 * destructor undoes all three and clears others' remembered pointers to it. show notes which form
 * should get the activation back, and hide returns it. close closes owned forms first, then hides,
 * or for the main form stops events and posts quit.
 */
#include "elements/MainForm.h"

#include <algorithm>

namespace el {

namespace {
// Every live form, to find the one that has the focus when another is shown.
std::vector<MainForm*>& liveForms() {
  static std::vector<MainForm*> forms;
  return forms;
}
}  // namespace

MainForm::MainForm(Toolkit& ui, const MainFormSettings& s, MainForm* owner)
    : ui_(ui), owner_(owner), visibleSetting_(s.visible) {
  NativeWindow* nativeOwner = nullptr;
  if (owner_) {
    owner_->owned_.push_back(this);
    nativeOwner = &owner_->form();
  }
  FormOptions o;
  o.bounds = s.bounds;
  o.caption = s.caption;
  o.iconName = s.icon;
  o.color = s.color;
  o.font = s.font;
  // The native close request runs close(), so a non-main form is hidden.
  auto form = ui.createForm(o, nativeOwner, [this] { close(); });
  form_ = form.get();
  native_ = std::move(form);
  Size screen = ui.screenSize();
  // The position is replaced by the centring: screen 1024, window 300 gives 362.
  form_->moveTo(centred(screen.width, s.bounds.width), centred(screen.height, s.bounds.height));
  startupList().push_back(this);
  liveForms().push_back(this);
}

MainForm::~MainForm() {
  auto& forms = liveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // Cleared so no form's hide later activates this destroyed form.
  for (MainForm* f : forms)
    if (f->remembered_ == this) f->remembered_ = nullptr;
  if (owner_) {
    auto& o = owner_->owned_;
    o.erase(std::remove(o.begin(), o.end(), this), o.end());
  }
  // Owned forms lose their owner, so isMain() holds for them afterwards.
  for (MainForm* f : owned_) f->owner_ = nullptr;
  auto& list = startupList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  native_.reset();
}

void MainForm::startup() {
  onCreate.fire(Value());
  if (visibleSetting_) show();
}

void MainForm::visible(const Value& v) {
  if (v.toBool())
    show();
  else
    hide();
}

void MainForm::show() {
  // Only when nothing is remembered yet, so repeated shows keep the first choice until hide.
  if (!remembered_) {
    // The last active other form in liveForms is remembered; with none active and this form
    // hidden, the owner is (null for the main form).
    for (MainForm* f : liveForms())
      if (f != this && f->form_->isActive()) remembered_ = f;
    if (!remembered_ && !form_->visible()) remembered_ = owner_;
  }
  form_->showActive();
}

void MainForm::hide() {
  form_->hide();
  if (remembered_) {
    MainForm* r = remembered_;
    // Cleared before activating, so the form is handed back once.
    remembered_ = nullptr;
    r->form().activate();
  }
}

void MainForm::setKeyboard(std::initializer_list<Control*> order, Control* cancel) {
  std::vector<NativeWindow*> natives;
  for (Control* c : order) natives.push_back(&c->native());
  form_->setKeyboard(natives, cancel ? &cancel->native() : nullptr);
}

void MainForm::close(const Value&) {
  if (!isMain()) {
    // Loops over a copy of owned_, so changes to the list during the closes do not disturb it.
    for (MainForm* f : std::vector<MainForm*>(owned_)) f->close();
    hide();
    return;
  }
  for (MainForm* f : std::vector<MainForm*>(owned_)) f->close();
  setEventsOn(false);
  ui_.postQuit();
}

}  // namespace el
