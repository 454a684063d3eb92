/*
 * Exposes the program's GTK widgets to accessibility tools through ATK. A paint box showing a
 * level keeps a Level as data on its widget; setLevel updates it and the AtkValue methods of the
 * custom accessible type read it back. A mark on a widget records that it already has a name,
 * taken from its options or from a nearby label. Neither describe nor nameByLabels replaces a
 * marked widget's name, so presentPaintBox has to run before them.
 */
#include "platform/linux/linux_access.h"

#include <gtk/gtk-a11y.h>

#include <climits>

#include "platform/linux/linux_window.h"
#include "platform/text1251.h"

namespace lnx {

namespace {

struct Level {
  int value = 0, maximum = 0;
  std::string words;  // UTF-8; empty: the number says it
};

G_DEFINE_QUARK(txrx-level, level)

G_DEFINE_QUARK(txrx-named, named)

const Level* levelOf(AtkValue* v) {
  GtkWidget* w = gtk_accessible_get_widget(GTK_ACCESSIBLE(v));
  // A widget without a Level, or an accessible with no widget, reads as 0 with no text.
  return w ? static_cast<const Level*>(g_object_get_qdata(G_OBJECT(w), level_quark())) : nullptr;
}

double number(AtkValue* v, bool maximum) {
  const Level* l = levelOf(v);
  return l ? maximum ? l->maximum : l->value : 0;
}

void setDouble(GValue* out, double d) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, d);
}

void levelValueInit(AtkValueIface* iface) {
  // The text is a new copy that the caller frees, or null so that the number is read instead.
  iface->get_value_and_text = [](AtkValue* v, gdouble* value, gchar** text) {
    const Level* l = levelOf(v);
    *value = l ? l->value : 0;
    if (text) *text = l && !l->words.empty() ? g_strdup(l->words.c_str()) : nullptr;
  };
  iface->get_range = [](AtkValue* v) { return atk_range_new(0, number(v, true), nullptr); };
  // What older readers ask.
  iface->get_current_value = [](AtkValue* v, GValue* out) { setDouble(out, number(v, false)); };
  iface->get_minimum_value = [](AtkValue*, GValue* out) { setDouble(out, 0); };
  iface->get_maximum_value = [](AtkValue* v, GValue* out) { setDouble(out, number(v, true)); };
}

struct LevelAccessible {
  GtkContainerAccessible parent;
};
struct LevelAccessibleClass {
  GtkContainerAccessibleClass parentClass;
};

G_DEFINE_TYPE_WITH_CODE(LevelAccessible, level_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, levelValueInit))

void level_accessible_init(LevelAccessible*) {}
void level_accessible_class_init(LevelAccessibleClass*) {}

}  // namespace

GType levelAccessibleType() { return level_accessible_get_type(); }

void presentPaintBox(GtkWidget* box, const el::PaintBoxOptions& o) {
  AtkObject* a = gtk_widget_get_accessible(box);
  if (o.shows == el::PaintBoxOptions::Shows::Level) {
    auto* l = new Level;
    l->maximum = o.maximum;
    // The widget owns the Level: its destroy function deletes it when the widget goes or the data
    // is replaced.
    g_object_set_qdata_full(G_OBJECT(box), level_quark(), l, [](gpointer p) { delete static_cast<Level*>(p); });
    atk_object_set_role(a, ATK_ROLE_LEVEL_BAR);
  } else if (o.shows == el::PaintBoxOptions::Shows::Picture) {
    atk_object_set_role(a, ATK_ROLE_IMAGE);
  }
  if (!o.name.empty()) {
    atk_object_set_name(a, el::utf8From1251(o.name).c_str());
    // The widget itself is stored here only as a non-null mark.
    g_object_set_qdata(G_OBJECT(box), named_quark(), box);
  }
}

void setLevel(GtkWidget* box, int value, const std::string& words) {
  auto* l = static_cast<Level*>(g_object_get_qdata(G_OBJECT(box), level_quark()));
  if (!l) return;
  std::string w = el::utf8From1251(words);
  // An unchanged value and text send no notification.
  if (l->value == value && l->words == w) return;
  l->value = value;
  l->words = std::move(w);
  g_object_notify(G_OBJECT(gtk_widget_get_accessible(box)), "accessible-value");
}

void describe(GtkWidget* w, const std::string& tooltip) {
  AtkObject* a = gtk_widget_get_accessible(w);
  // A paint box shows no text of its own to be named by.
  bool unnamedBox = GTK_IS_FIXED(w) && !g_object_get_qdata(G_OBJECT(w), named_quark());
  // An unmarked paint box takes the tooltip as its name; any other widget keeps its name and gets
  // the tooltip as its description.
  if (unnamedBox)
    atk_object_set_name(a, tooltip.c_str());
  else
    atk_object_set_description(a, tooltip.c_str());
}

namespace {

bool named(GtkWidget* w) { return g_object_get_qdata(G_OBJECT(w), named_quark()) != nullptr; }

// How far a label is from naming a control, or -1 when it does not: a
// field's label stands just left of it on its row, a picture's caption
// just under it.
int distance(GtkWidget* control, const el::Rect& c, const el::Rect& l) {
  if (GTK_IS_COMBO_BOX(control)) {
    // A field at left 100 with a label at left 40, width 50, gives a gap of 10. The label counts
    // only if that gap is below the field's height and the two overlap vertically.
    int gap = c.left - (l.left + l.width);
    bool row = l.top < c.top + c.height && c.top < l.top + l.height;
    return row && gap >= 0 && gap < c.height ? gap : -1;
  }
  if (atk_object_get_role(gtk_widget_get_accessible(control)) == ATK_ROLE_IMAGE) {
    int gap = l.top - (c.top + c.height);
    // A caption must lie wholly within the picture's width and start less than twice its own
    // height below it.
    bool under = c.left <= l.left && l.left + l.width <= c.left + c.width;
    return under && gap >= 0 && gap < 2 * l.height ? gap : -1;
  }
  return -1;
}

}  // namespace

void nameByLabels(GtkWidget* container) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* i = children; i; i = i->next) {
    auto* control = static_cast<GtkWidget*>(i->data);
    const el::Rect* c = placedRect(control);
    // Widgets without a placed rectangle, or already named, are skipped.
    if (!c || named(control)) continue;
    GtkWidget* best = nullptr;
    int bestGap = INT_MAX;
    for (GList* j = children; j; j = j->next) {
      auto* label = static_cast<GtkWidget*>(j->data);
      const el::Rect* l = placedRect(label);
      int gap = GTK_IS_LABEL(label) && l ? distance(control, *c, *l) : -1;
      // The strict comparison keeps the earlier label on a tie.
      if (gap >= 0 && gap < bestGap) {
        best = label;
        bestGap = gap;
      }
    }
    if (!best) continue;
    AtkObject* a = gtk_widget_get_accessible(control);
    AtkObject* label = gtk_widget_get_accessible(best);
    atk_object_set_name(a, gtk_label_get_text(GTK_LABEL(best)));
    atk_object_add_relationship(a, ATK_RELATION_LABELLED_BY, label);
    atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, a);
    // The mark makes a later call skip this control.
    g_object_set_qdata(G_OBJECT(control), named_quark(), control);
  }
  // Only the list is freed, not the widgets.
  g_list_free(children);
}

void describeItem(GtkWidget* combo, int index, const std::string& note) {
  AtkObject* list = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
  AtkObject* item = list && index >= 0 ? atk_object_ref_accessible_child(list, index) : nullptr;
  if (!item) return;
  atk_object_set_description(item, note.c_str());
  // The child came with a reference of its own, which is released here.
  g_object_unref(item);
}

}  // namespace lnx
