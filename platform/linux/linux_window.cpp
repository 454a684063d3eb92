#include "platform/linux/linux_window.h"

#include <cstdio>

#include "platform/linux/linux_access.h"
#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_style.h"
#include "platform/linux/linux_fonts.h"
#include "platform/text1251.h"
#include "platform/scale.h"

namespace lnx {

namespace {

// ---------------------------------------------------------------- place box

struct PlaceBox {
  GtkFixed parent;
  int width, height;
};
struct PlaceBoxClass {
  GtkFixedClass parentClass;
};

G_DEFINE_TYPE(PlaceBox, place_box, GTK_TYPE_FIXED)

PlaceBox* asBox(GtkWidget* w) { return reinterpret_cast<PlaceBox*>(w); }

G_DEFINE_QUARK(txrx-rect, rect)

void place_box_init(PlaceBox*) {}

void preferredWidth(GtkWidget* w, gint* min, gint* nat) { *min = *nat = asBox(w)->width; }
void preferredHeight(GtkWidget* w, gint* min, gint* nat) { *min = *nat = asBox(w)->height; }

void allocateChild(GtkWidget* child, gpointer data) {
  auto* a = static_cast<GtkAllocation*>(data);
  auto* r = static_cast<el::Rect*>(g_object_get_qdata(G_OBJECT(child), rect_quark()));
  if (!r) return;
  // GTK asks for the measurement before every allocation, though the
  // rectangle below wins over whatever the child would like.
  GtkRequisition ignored;
  gtk_widget_get_preferred_size(child, &ignored, nullptr);
  GtkAllocation c{a->x + r->left, a->y + r->top, r->width, r->height};
  gtk_widget_size_allocate(child, &c);
}

void sizeAllocate(GtkWidget* w, GtkAllocation* a) {
  gtk_widget_set_allocation(w, a);
  // Without a window of its own, children are placed in the parent's
  // coordinates, so they move with the box.
  GtkAllocation origin = *a;
  if (gtk_widget_get_has_window(w)) {
    if (gtk_widget_get_realized(w))
      gdk_window_move_resize(gtk_widget_get_window(w), a->x, a->y, a->width, a->height);
    origin.x = origin.y = 0;
  }
  gtk_container_forall(GTK_CONTAINER(w), allocateChild, &origin);
}

using PaintFn = std::function<void(cairo_t*, int, int)>;

G_DEFINE_QUARK(txrx-paint, paint)

gboolean draw(GtkWidget* w, cairo_t* cr) {
  if (auto* paint = static_cast<PaintFn*>(g_object_get_qdata(G_OBJECT(w), paint_quark())))
    (*paint)(cr, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
  return GTK_WIDGET_CLASS(place_box_parent_class)->draw(w, cr);
}

void place_box_class_init(PlaceBoxClass* k) {
  GtkWidgetClass* wc = GTK_WIDGET_CLASS(k);
  wc->get_preferred_width = preferredWidth;
  wc->get_preferred_height = preferredHeight;
  wc->size_allocate = sizeAllocate;
  wc->draw = draw;
}

// The same box, a level indicator to a screen reader.
struct LevelBox {
  PlaceBox parent;
};
struct LevelBoxClass {
  PlaceBoxClass parentClass;
};

G_DEFINE_TYPE(LevelBox, level_box, place_box_get_type())

void level_box_init(LevelBox*) {}
void level_box_class_init(LevelBoxClass* k) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(k), levelAccessibleType());
}

G_DEFINE_QUARK(txrx-form, form)

G_DEFINE_QUARK(txrx-client, client)

// A static control shows CR LF as one line break; Pango would show two.
std::string displayText(const std::string& cp1251Text) {
  std::string u = el::utf8From1251(cp1251Text), out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i)
    if (!(u[i] == '\r' && i + 1 < u.size() && u[i + 1] == '\n')) out += u[i];
  return out;
}

std::string cssColour(el::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06x", unsigned(resolveColor(c).toHex()));
  return buf;
}

void styleAll(GtkWidget* w, GtkStyleProvider* p);
void styleChild(GtkWidget* w, gpointer p) { styleAll(w, static_cast<GtkStyleProvider*>(p)); }
void styleAll(GtkWidget* w, GtkStyleProvider* p) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(w);
  gtk_style_context_remove_provider(ctx, p);
  gtk_style_context_add_provider(ctx, p, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // Inner parts (a combo box's entry and button) take it too, except the
  // children a paint box hosts, which have their own.
  if (GTK_IS_CONTAINER(w) && !g_type_is_a(G_OBJECT_TYPE(w), place_box_get_type()))
    gtk_container_forall(GTK_CONTAINER(w), styleChild, p);
}

void onDestroy(GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }

}  // namespace

GtkWidget* placeBoxNew(int width, int height, bool showsLevel) {
  auto* box = static_cast<PlaceBox*>(g_object_new(showsLevel ? level_box_get_type() : place_box_get_type(), nullptr));
  box->width = width > 0 ? width : 0;
  box->height = height > 0 ? height : 0;
  return GTK_WIDGET(box);
}

void placeChild(GtkWidget* box, GtkWidget* child, const el::Rect& r) {
  g_object_set_qdata_full(G_OBJECT(child), rect_quark(), new el::Rect(r),
                          [](gpointer p) { delete static_cast<el::Rect*>(p); });
  gtk_fixed_put(GTK_FIXED(box), child, r.left, r.top);
}

const el::Rect* placedRect(GtkWidget* w) {
  return static_cast<const el::Rect*>(g_object_get_qdata(G_OBJECT(w), rect_quark()));
}

void setPaint(GtkWidget* box, std::function<void(cairo_t*, int, int)> paint) {
  g_object_set_qdata_full(G_OBJECT(box), paint_quark(), new PaintFn(std::move(paint)),
                          [](gpointer p) { delete static_cast<PaintFn*>(p); });
}

GtkWidget* containerOf(el::NativeWindow& w) {
  auto* widget = static_cast<GtkWidget*>(w.nativeHandle());
  if (!widget) return nullptr;
  auto* client = static_cast<GtkWidget*>(g_object_get_qdata(G_OBJECT(widget), client_quark()));
  return client ? client : widget;
}

bool isForm(GtkWidget* w) { return g_object_get_qdata(G_OBJECT(w), form_quark()) != nullptr; }

void setClient(GtkWidget* window, GtkWidget* client) {
  g_object_set_qdata(G_OBJECT(window), client_quark(), client);
}

// ---------------------------------------------------------------- wrappers

Owned::Owned(GtkWidget* widget) : widget_(widget) {
  g_object_ref_sink(widget_);
  g_signal_connect(widget_, "destroy", G_CALLBACK(onDestroy), &destroyed_);
}

Owned::~Owned() {
  // A window destroyed with its form is only let go here.
  g_signal_handlers_disconnect_by_func(widget_, reinterpret_cast<gpointer>(onDestroy), &destroyed_);
  if (!destroyed_) gtk_widget_destroy(widget_);
  g_object_unref(widget_);
  if (css_) g_object_unref(css_);
}

void Owned::restyle() {
  std::string rule = "* { " + cssFont(font_, layoutScale()) + " color: " + cssColour(textColor_) + ";";
  if (paintsBackground_) rule += " background-color: " + cssColour(color_) + "; background-image: none;";
  rule += " }";
  if (!css_) css_ = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css_, rule.c_str(), -1, nullptr);
  styleAll(widget_, GTK_STYLE_PROVIDER(css_));
}

template <class Base>
void Native<Base>::setText(const std::string& text) {
  std::string t = displayText(text);
  if (GTK_IS_LABEL(widget_))
    gtk_label_set_text(GTK_LABEL(widget_), t.c_str());
  else if (GTK_IS_BUTTON(widget_))
    gtk_button_set_label(GTK_BUTTON(widget_), t.c_str());
}

namespace {

G_DEFINE_QUARK(txrx-tooltip, tooltip)

gboolean queryTooltip(GtkWidget* w, gint, gint, gboolean, GtkTooltip* tip, gpointer) {
  auto* text = static_cast<const char*>(g_object_get_qdata(G_OBJECT(w), tooltip_quark()));
  if (!text || !*text) return FALSE;
  gtk_tooltip_set_text(tip, text);
  return TRUE;
}

bool tooltipShown() {
  GList* all = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* l = all; l && !shown; l = l->next)
    shown = g_strcmp0(G_OBJECT_TYPE_NAME(l->data), "GtkTooltipWindow") == 0 && gtk_widget_get_mapped(GTK_WIDGET(l->data));
  g_list_free(all);
  return shown;
}

}  // namespace

const char* tooltipOf(GtkWidget* w) { return static_cast<const char*>(g_object_get_qdata(G_OBJECT(w), tooltip_quark())); }

// The text is given when the tooltip is about to show. Setting it through
// GTK's tooltip-text would ask GTK to look again, which starts the 500 ms
// delay over: a failure shown anew on every tick of a search would then
// never get its tooltip on screen. A shown tooltip takes the new text at once.
template <class Base>
void Native<Base>::setTooltip(const std::string& text) {
  std::string t = el::utf8From1251(text);
  const char* old = tooltipOf(widget_);
  if (t == (old ? old : "")) return;
  bool had = old && *old;
  if (!tooltipConnected_) {
    g_signal_connect(widget_, "query-tooltip", G_CALLBACK(queryTooltip), nullptr);
    tooltipConnected_ = true;
  }
  g_object_set_qdata_full(G_OBJECT(widget_), tooltip_quark(), g_strdup(t.c_str()), g_free);
  describe(widget_, t);
  if (had != !t.empty())
    gtk_widget_set_has_tooltip(widget_, !t.empty());
  else if (tooltipShown())
    gtk_widget_trigger_tooltip_query(widget_);
}

template <class Base>
double Native<Base>::scale() const {
  return deviceScale(gtk_widget_get_scale_factor(widget_));
}

template <class Base>
void Native<Base>::showLevel(int value, const std::string& words) {
  setLevel(widget_, value, words);
}

template class Native<el::NativeWindow>;
template class Native<el::NativeForm>;
template class Native<el::NativeCheckBox>;
template class Native<el::NativeComboBox>;

// ---------------------------------------------------------------- form

Form::Form(GtkWidget* window, GtkWidget* client, GtkWidget* title)
    : Native(window), client_(client), title_(title) {
  g_object_set_qdata(G_OBJECT(window), form_quark(), window);
  setClient(window, client);
}

void Form::setText(const std::string& text) {
  std::string t = el::utf8From1251(text);
  gtk_window_set_title(GTK_WINDOW(widget_), t.c_str());
  gtk_label_set_text(GTK_LABEL(title_), t.c_str());
}

void Form::showActive() {
  if (moved_) gtk_window_move(GTK_WINDOW(widget_), left_, top_);
  bool mapped = gtk_widget_get_mapped(widget_);
  gtk_widget_show(widget_);
  // A window is only given the focus once it is on the screen; without a
  // window manager nobody else gives it (see the map handler).
  if (mapped)
    gtk_window_present(GTK_WINDOW(widget_));
  else
    activateOnMap_ = true;
}

void Form::hide() {
  if (gtk_widget_get_visible(widget_)) {
    // Where it stands now is where it comes back.
    gtk_window_get_position(GTK_WINDOW(widget_), &left_, &top_);
    moved_ = true;
  }
  activateOnMap_ = false;
  gtk_widget_hide(widget_);
}

void Form::activate() {
  if (gtk_widget_get_visible(widget_)) gtk_window_present(GTK_WINDOW(widget_));
}

// GTK places a client-decorated window by what lies inside its decoration's
// border, taking the border for a shadow; the program places outer corners.
void Form::moveTo(int left, int top) {
  left_ = px(left) + px(kFrameWidth);
  top_ = px(top) + px(kFrameWidth);
  gtk_window_move(GTK_WINDOW(widget_), left_, top_);
  moved_ = true;
}

namespace {
// Windows' combo box takes the focus in its field alone; GTK's arrow button
// would take a stop of its own, which nothing on the screen shows.
void noFocus(GtkWidget* w, gpointer) {
  if (GTK_IS_BUTTON(w))
    gtk_widget_set_can_focus(w, FALSE);
  else if (GTK_IS_CONTAINER(w) && !GTK_IS_ENTRY(w))
    gtk_container_forall(GTK_CONTAINER(w), noFocus, nullptr);  // it sits in an inner box
}
}  // namespace

void Form::setKeyboard(const std::vector<el::NativeWindow*>& order, el::NativeWindow* cancel) {
  GList* chain = nullptr;
  for (el::NativeWindow* w : order) {
    auto* widget = static_cast<GtkWidget*>(w->nativeHandle());
    if (GTK_IS_COMBO_BOX(widget)) gtk_container_forall(GTK_CONTAINER(widget), noFocus, nullptr);
    chain = g_list_append(chain, widget);
  }
  // Tab follows the given order, not GTK's reading order.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(client_), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(chain);
  cancel_ = cancel ? static_cast<GtkWidget*>(cancel->nativeHandle()) : nullptr;
}

void Form::focus(el::NativeWindow& control) {
  // Also before the form shows: it keeps the control as its focus. A combo
  // box hands the focus on to its field.
  gtk_widget_grab_focus(static_cast<GtkWidget*>(control.nativeHandle()));
}

bool Form::escape(bool pressed) {
  bool repeated = pressed && escapeDown_;
  escapeDown_ = pressed;
  if (!cancel_) return false;
  if (pressed && !repeated && gtk_widget_is_sensitive(cancel_) && gtk_widget_get_visible(cancel_))
    gtk_button_clicked(GTK_BUTTON(cancel_));
  return true;
}

el::Rect Form::bounds() const {
  GdkWindow* w = gtk_widget_get_window(widget_);
  if (!w || !gtk_widget_get_visible(widget_)) return bounds_;
  int x = 0, y = 0;
  gdk_window_get_origin(w, &x, &y);
  double f = layoutScale();
  return {el::toLogical(x, f), el::toLogical(y, f), el::toLogical(gdk_window_get_width(w), f),
          el::toLogical(gdk_window_get_height(w), f)};
}

// ---------------------------------------------------------------- check box

bool CheckBox::checked() const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget_)); }

void CheckBox::setChecked(bool on) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget_), on); }

// ---------------------------------------------------------------- combo box

// The list's model has GtkComboBoxText's two columns: the item's text, and
// an id this program never uses, which holds the note instead
// (kComboNoteColumn); a second, grey cell shows it beside the text in the
// list, never in the field.

namespace {
// The model column that holds what the list shows beside an item's text
// (its note, UTF-8, "" for none): the one copy of the notes.
constexpr int kComboNoteColumn = 1;
constexpr std::string_view kNoteDash = "\u2014 ";
}  // namespace

std::string shownNote(const std::string& note1251) {
  return note1251.empty() ? std::string() : std::string(kNoteDash) + el::utf8From1251(note1251);
}

std::string noteFromShown(const std::string& shown) {
  if (shown.size() <= kNoteDash.size() || shown.compare(0, kNoteDash.size(), kNoteDash) != 0) return {};
  return el::w1251(std::string_view(shown).substr(kNoteDash.size()));
}

namespace {
// The empty list's hint row is insensitive: greyed, and a menu never lets
// it be picked.
void hintCell(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel*, GtkTreeIter*, gpointer hintShown) {
  g_object_set(cell, "sensitive", !*static_cast<bool*>(hintShown), nullptr);
}
}  // namespace

ComboBox::ComboBox(GtkWidget* combo, std::function<void(int)> onSelect)
    : Native(combo), onSelect_(std::move(onSelect)) {
  handler_ = g_signal_connect(combo, "changed", G_CALLBACK(changed), this);
  g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(popupShown), this);
  GtkCellRenderer* note = gtk_cell_renderer_text_new();
  g_object_set(note, "foreground", "#808080", nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), note, FALSE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), note, "text", kComboNoteColumn);
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
  for (GList* c = cells; c; c = c->next)
    gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), GTK_CELL_RENDERER(c->data), hintCell, &hintShown_,
                                       nullptr);
  g_list_free(cells);
}

int ComboBox::rows() const {
  return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(widget_)), nullptr);
}

void ComboBox::setEmptyHint(const std::string& text) {
  hideHint();
  hint_ = el::utf8From1251(text);
  if (rows() == 0) showHint();
}

void ComboBox::showHint() {
  if (hint_.empty() || hintShown_) return;
  hintShown_ = true;
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget_), hint_.c_str());
}

void ComboBox::hideHint() {
  if (!hintShown_) return;
  g_signal_handler_block(widget_, handler_);
  gtk_combo_box_text_remove(GTK_COMBO_BOX_TEXT(widget_), 0);
  g_signal_handler_unblock(widget_, handler_);
  hintShown_ = false;
}

void ComboBox::popupShown(GObject* combo, GParamSpec*, gpointer self) {
  // GTK says so as the list shows; the list follows changes to its items.
  gboolean shown = FALSE;
  g_object_get(combo, "popup-shown", &shown, nullptr);
  auto* box = static_cast<ComboBox*>(self);
  if (shown && box->onDropDown_) box->onDropDown_();
}

void ComboBox::removeItem(int index) {
  if (hintShown_) return;
  // The active row is kept by reference, so the selection stays on its item,
  // and the field keeps its text.
  g_signal_handler_block(widget_, handler_);
  gtk_combo_box_text_remove(GTK_COMBO_BOX_TEXT(widget_), index);
  g_signal_handler_unblock(widget_, handler_);
  if (rows() == 0) showHint();
}

void ComboBox::setItemNote(int index, const std::string& note) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget_));
  GtkTreeIter it;
  if (index < 0 || !gtk_tree_model_iter_nth_child(model, &it, nullptr, index)) return;
  gtk_list_store_set(GTK_LIST_STORE(model), &it, kComboNoteColumn, shownNote(note).c_str(), -1);
  describeItem(widget_, index, el::utf8From1251(note));
}

std::string ComboBox::itemNote(int index) const {
  return hintShown_ ? std::string() : noteFromShown(cell(index, kComboNoteColumn));
}

void ComboBox::changed(GtkComboBox* combo, gpointer self) {
  // Typing in the field leaves no item selected: only a pick from the list
  // is a selection change.
  int index = gtk_combo_box_get_active(combo);
  auto* box = static_cast<ComboBox*>(self);
  if (index >= 0 && box->hintShown_) {
    box->select(-1);  // the empty list's hint is never a selection
    box->setText("");
    return;
  }
  if (index >= 0 && box->onSelect_) box->onSelect_(index);
}

void ComboBox::setText(const std::string& text) {
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(widget_));
  g_signal_handler_block(widget_, handler_);
  gtk_entry_set_text(GTK_ENTRY(entry), el::utf8From1251(text).c_str());
  g_signal_handler_unblock(widget_, handler_);
}

void ComboBox::addItem(const std::string& text) {
  hideHint();
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget_), el::utf8From1251(text).c_str());
}

int ComboBox::itemCount() const { return hintShown_ ? 0 : rows(); }

int ComboBox::selectedIndex() const {
  return hintShown_ ? -1 : gtk_combo_box_get_active(GTK_COMBO_BOX(widget_));
}

void ComboBox::select(int index) {
  if (hintShown_ && index >= 0) return;
  g_signal_handler_block(widget_, handler_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget_), index);
  g_signal_handler_unblock(widget_, handler_);
}

std::string ComboBox::cell(int index, int column) const {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget_));
  GtkTreeIter it;
  if (index < 0 || !gtk_tree_model_iter_nth_child(model, &it, nullptr, index)) return {};
  gchar* text = nullptr;
  gtk_tree_model_get(model, &it, column, &text, -1);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

std::string ComboBox::itemText(int index) const {
  if (hintShown_) return {};
  return el::w1251(cell(index, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(widget_))));
}

void ComboBox::clear() {
  g_signal_handler_block(widget_, handler_);
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget_));
  gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widget_))), "");
  g_signal_handler_unblock(widget_, handler_);
  hintShown_ = false;
  showHint();
}

}  // namespace lnx
