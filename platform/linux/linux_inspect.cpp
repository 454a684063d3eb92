/*
 * Prints a JSON snapshot of every toplevel window on standard output, one line for each SIGUSR1.
 * enableInspection registers dump as a GLib signal source, so the dump runs in the main loop and
 * may call GTK. dump walks the toplevels, and window() then tells the program's forms (those
 * kindOf names) from GTK's own windows. A form is listed through its client container's children
 * in order (ownControls); any other window by a recursive search for labels, buttons and menu
 * items (anyControls). control() builds each entry from the helpers for text, rectangles, state,
 * combo lists and text fit, and quoted escapes every text.
 */
#include "platform/linux/linux_inspect.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/linux/linux_window.h"

namespace lnx {

namespace {

std::string quoted(const char* s) {
  std::string out = "\"";
  for (const char* p = s ? s : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

const char* boolean(bool b) { return b ? "true" : "false"; }

// The widget's rectangle on the screen.
std::string rectOf(GtkWidget* w) {
  // The screen position is the toplevel's window origin plus the widget's offset inside the
  // toplevel.
  GtkWidget* top = gtk_widget_get_toplevel(w);
  GdkWindow* win = gtk_widget_get_window(top);
  int ox = 0, oy = 0, x = 0, y = 0;
  if (win) gdk_window_get_origin(win, &ox, &oy);
  if (w != top) gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
  // A toplevel reports its window's size; any other widget its allocation.
  int width = w == top && win ? gdk_window_get_width(win) : gtk_widget_get_allocated_width(w);
  int height = w == top && win ? gdk_window_get_height(win) : gtk_widget_get_allocated_height(w);
  return "[" + std::to_string(ox + x) + "," + std::to_string(oy + y) + "," + std::to_string(width) + "," +
         std::to_string(height) + "]";
}

std::string colourOf(GtkWidget* w) {
  GdkRGBA c;
  GtkStyleContext* ctx = gtk_widget_get_style_context(w);
  // The text colour in the widget's current state, each channel rounded to 0-255, so 0.5 becomes
  // 128.
  gtk_style_context_get_color(ctx, gtk_style_context_get_state(ctx), &c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "\"#%02x%02x%02x\"", int(c.red * 255 + 0.5), int(c.green * 255 + 0.5),
                int(c.blue * 255 + 0.5));
  return buf;
}

std::string textOf(GtkWidget* w) {
  if (GTK_IS_LABEL(w)) return quoted(gtk_label_get_text(GTK_LABEL(w)));
  // The combo's text is that of its entry child.
  if (GTK_IS_COMBO_BOX(w)) return quoted(gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w)))));
  if (GTK_IS_BUTTON(w)) return quoted(gtk_button_get_label(GTK_BUTTON(w)));
  if (GTK_IS_WINDOW(w)) return quoted(gtk_window_get_title(GTK_WINDOW(w)));
  return "\"\"";
}

// The widget that shows a control's text: a label, its own or inside a
// button or check box.
GtkWidget* textWidget(GtkWidget* w) {
  // Anything else, an entry among them, has no label, and fit and textRectOf treat it on their
  // own.
  if (GTK_IS_LABEL(w)) return w;
  if (GTK_IS_BUTTON(w)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
    return child && GTK_IS_LABEL(child) ? child : nullptr;
  }
  return nullptr;
}

std::string size(int w, int h) { return "[" + std::to_string(w) + "," + std::to_string(h) + "]"; }

// The texts TXRX_INSPECT_TEXTS lists, one a line, measured in the font of
// `in`: [text, width, height] each.
std::string measured(GtkWidget* in) {
  std::string s = ",\"measured\":[";
  const char* texts = g_getenv("TXRX_INSPECT_TEXTS");
  // An unset variable splits into no texts, and empty lines are skipped, so "measured" can be an
  // empty array.
  gchar** each = g_strsplit(texts ? texts : "", "\n", -1);
  bool first = true;
  for (gchar** t = each; *t; ++t) {
    if (!**t) continue;
    PangoLayout* layout = gtk_widget_create_pango_layout(in, *t);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    s += std::string(first ? "" : ",") + "[" + quoted(*t) + "," + std::to_string(width) + "," +
         std::to_string(height) + "]";
    first = false;
  }
  g_strfreev(each);
  return s + "]";
}

// What a text needs and has: its widest line and all its lines' height in
// the widget's own font, unwrapped, against the room the widget gives it;
// and the listed texts measured in that font.
std::string fit(GtkWidget* w) {
  if (GtkWidget* label = textWidget(w)) {
    // A copy, so that dropping the width limit to -1 (no wrapping) leaves the label's own layout
    // untouched.
    PangoLayout* layout = pango_layout_copy(gtk_label_get_layout(GTK_LABEL(label)));
    pango_layout_set_width(layout, -1);
    int need = 0, height = 0;
    pango_layout_get_pixel_size(layout, &need, &height);
    g_object_unref(layout);
    // The room is the label's own allocation, inside a button the label's rather than the
    // button's.
    return ",\"need\":" + size(need, height) + ",\"room\":" +
           size(gtk_widget_get_allocated_width(label), gtk_widget_get_allocated_height(label)) + measured(label);
  }
  if (GTK_IS_COMBO_BOX(w)) {
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(w));
    GdkRectangle area;
    // The room of a combo is its entry's text area, not the whole control.
    gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
    return ",\"room\":" + size(area.width, area.height) + measured(entry);
  }
  return "";
}

// Where the control's text shows on the screen: the ink of its label's or
// its field's glyphs, nothing of the frame around them.
std::string textRectOf(GtkWidget* w) {
  GtkWidget* shown = textWidget(w);
  if (!shown && GTK_IS_COMBO_BOX(w)) shown = gtk_bin_get_child(GTK_BIN(w));
  // An unrealized widget has no window to place its text on, so the field is left out.
  if (!shown || !gtk_widget_get_realized(shown)) return "";
  PangoLayout* layout = nullptr;
  int x = 0, y = 0, ox = 0, oy = 0;
  if (GTK_IS_LABEL(shown)) {
    // In the coordinates of the window the label draws on.
    layout = gtk_label_get_layout(GTK_LABEL(shown));
    gtk_label_get_layout_offsets(GTK_LABEL(shown), &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(shown), &ox, &oy);
  } else {
    // In the field's own coordinates.
    layout = gtk_entry_get_layout(GTK_ENTRY(shown));
    gtk_entry_get_layout_offsets(GTK_ENTRY(shown), &x, &y);
    GtkWidget* top = gtk_widget_get_toplevel(shown);
    // The field's offset inside the toplevel is added to the toplevel window's screen origin
    // below.
    gtk_widget_translate_coordinates(shown, top, 0, 0, &ox, &oy);
    int wx = 0, wy = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &wx, &wy);
    ox += wx;
    oy += wy;
  }
  PangoRectangle ink;
  // Ink extents are relative to the layout's origin, so the sum is the screen position of the
  // glyphs themselves.
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  return ",\"textRect\":[" + std::to_string(ox + x + ink.x) + "," + std::to_string(oy + y + ink.y) + "," +
         std::to_string(ink.width) + "," + std::to_string(ink.height) + "]";
}

std::string control(GtkWidget* w, const char* kind) {
  std::string s = "{\"kind\":" + quoted(kind) + ",\"text\":" + textOf(w) + ",\"rect\":" + rectOf(w) +
                  textRectOf(w) +
                  ",\"visible\":" + boolean(gtk_widget_is_visible(w)) +
                  ",\"enabled\":" + boolean(gtk_widget_is_sensitive(w)) + ",\"color\":" + colourOf(w);
  gchar* tip = gtk_widget_get_tooltip_text(w);
  // The program's own tooltip text wins over GTK's; GTK's copy is freed either way.
  s += ",\"tooltip\":" + quoted(tooltipOf(w) ? tooltipOf(w) : tip);
  g_free(tip);
  if (GTK_IS_TOGGLE_BUTTON(w)) s += std::string(",\"checked\":") + boolean(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)));
  if (GTK_IS_COMBO_BOX(w)) {
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
    // Items and notes come from the same model row by row, so notes[i] is what shows beside
    // items[i].
    int column = gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(w));
    s += ",\"items\":[";
    auto eachItem = [&](int col) {
      GtkTreeIter it;
      bool more = gtk_tree_model_get_iter_first(model, &it), first = true;
      for (; more; more = gtk_tree_model_iter_next(model, &it)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &it, col, &text, -1);
        s += (first ? "" : ",") + quoted(text);
        first = false;
        g_free(text);
      }
    };
    eachItem(column);
    // What the dropped-down list shows beside each item.
    s += "],\"notes\":[";
    eachItem(kComboNoteColumn);
    gboolean shown = FALSE;
    g_object_get(w, "popup-shown", &shown, nullptr);
    // -1 is reported when nothing is selected.
    s += "],\"selected\":" + std::to_string(gtk_combo_box_get_active(GTK_COMBO_BOX(w))) +
         ",\"dropped\":" + boolean(shown);
  }
  s += fit(w);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(w)));
  // A control counts as focused when focus is on it or on a widget inside it, such as a combo's
  // entry.
  bool focused = focus && (focus == w || gtk_widget_is_ancestor(focus, w));
  return s + ",\"focus\":" + boolean(focused) + "}";
}

// The program's own controls, in creation order; paint boxes may hold more.
void ownControls(GtkWidget* box, std::string& out) {
  // The returned list must be freed, but the widgets in it are not.
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* l = children; l; l = l->next) {
    auto* w = static_cast<GtkWidget*>(l->data);
    const char* kind = kindOf(w);
    // Children that kindOf does not name are skipped, so only the program's own controls appear.
    if (!kind) continue;
    // The output at this point always ends with '[' or a finished entry, so a comma goes only
    // between entries.
    if (out.back() != '[') out += ",";
    out += control(w, kind);
    // A paint box's controls follow straight after the box in the same flat array.
    if (GTK_IS_CONTAINER(w) && std::string(kind) == "paintbox") ownControls(w, out);
  }
  g_list_free(children);
}

// Labels, buttons and menu items anywhere inside a window of GTK's own.
void anyControls(GtkWidget* w, std::string& out) {
  const char* kind = GTK_IS_MENU_ITEM(w) ? "menuitem"
                     : GTK_IS_BUTTON(w)  ? "button"
                     : GTK_IS_LABEL(w)   ? "label"
                                         : nullptr;
  // Only widgets on screen are listed, but the search below still goes into hidden containers.
  if (kind && gtk_widget_get_mapped(w)) {
    if (out.back() != '[') out += ",";
    std::string c = control(w, kind);
    // A menu item gets a shorter entry of its own, with its label's text.
    if (GTK_IS_MENU_ITEM(w)) {
      // A menu item's text is its label's.
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(w));
      if (label && GTK_IS_LABEL(label))
        c = "{\"kind\":\"menuitem\",\"text\":" + quoted(gtk_label_get_text(GTK_LABEL(label))) + ",\"rect\":" +
            rectOf(w) + ",\"enabled\":" + boolean(gtk_widget_is_sensitive(w)) + "}";
    }
    out += c;
    // Buttons and menu items stop the search, so their inner labels are not listed a second time.
    if (GTK_IS_MENU_ITEM(w) || GTK_IS_BUTTON(w)) return;
  }
  if (GTK_IS_CONTAINER(w))
    gtk_container_forall(GTK_CONTAINER(w), [](GtkWidget* c, gpointer o) { anyControls(c, *static_cast<std::string*>(o)); },
                         &out);
}

std::string window(GtkWindow* win) {
  GtkWidget* w = GTK_WIDGET(win);
  const char* kind = kindOf(w);
  // The program's kind is tried first, then GTK's tooltip window by type name, dialogs, popups,
  // and any other window last.
  std::string type = kind                                                  ? kind
                     : g_strcmp0(G_OBJECT_TYPE_NAME(win), "GtkTooltipWindow") == 0 ? "tooltip"
                     : GTK_IS_DIALOG(win)                                  ? "dialog"
                     : gtk_window_get_window_type(win) == GTK_WINDOW_POPUP ? "popup"
                                                                           : "window";
  std::string s = "{\"kind\":" + quoted(type.c_str()) + ",\"title\":" + quoted(gtk_window_get_title(win)) +
                  ",\"visible\":" + boolean(gtk_widget_get_mapped(w)) +
                  ",\"active\":" + boolean(gtk_window_is_active(win)) + ",\"rect\":" + rectOf(w) +
                  // Rectangles are in GTK's pixels; the screen's are this many times larger.
                  ",\"scale\":" + std::to_string(gtk_widget_get_scale_factor(w));
  GtkWindow* owner = gtk_window_get_transient_for(win);
  // The owner is named by its title, or null when there is none.
  s += ",\"owner\":" + (owner ? quoted(gtk_window_get_title(owner)) : std::string("null"));
  if (kind) {
    // A form's rectangle and controls are taken from its single client child.
    GtkWidget* client = gtk_bin_get_child(GTK_BIN(win));
    s += ",\"client\":" + rectOf(client) + ",\"children\":[";
    ownControls(client, s);
  } else {
    s += ",\"children\":[";
    anyControls(w, s);
  }
  return s + "]}";
}

gboolean dump(gpointer) {
  std::string out = "{\"windows\":[";
  GList* all = gtk_window_list_toplevels();
  bool first = true;
  for (GList* l = all; l; l = l->next) {
    auto* win = static_cast<GtkWindow*>(l->data);
    // Hidden popups are GTK's spare parts; hidden forms are the program's.
    if (!gtk_widget_get_mapped(GTK_WIDGET(win)) && !kindOf(GTK_WIDGET(win))) continue;
    out += (first ? "" : ",") + window(win);
    first = false;
  }
  g_list_free(all);
  out += "]}\n";
  // One flushed line for each signal, so a test reading a pipe gets it at once.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  // The source stays installed, so every later SIGUSR1 dumps again.
  return G_SOURCE_CONTINUE;
}

}  // namespace

// The signal is delivered as a main-loop event, so nothing is printed while the loop is not
// running.
void enableInspection() { g_unix_signal_add(SIGUSR1, dump, nullptr); }

}  // namespace lnx
