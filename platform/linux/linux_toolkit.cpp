#include "platform/linux/linux_toolkit.h"

#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/linux_access.h"
#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_dib.h"
#include "platform/linux/linux_resources.h"
#include "platform/linux/linux_style.h"
#include "platform/linux/linux_surface.h"
#include "platform/text1251.h"
#include "platform/linux/linux_window.h"
#include "platform/scale.h"
#include "platform/services.h"
#include "platform/scaled_canvas.h"
#include "platform/trace.h"

namespace lnx {

namespace {

// Timer ticks come after input (default priority), layout and painting
// (high idle), as window-message timers come after input and painting.
constexpr int kTimerPriority = G_PRIORITY_DEFAULT_IDLE;
constexpr int kTitleIconSize = 16;

// A callback kept alive as long as the widget it is connected to.
void connect(GtkWidget* w, const char* signal, std::function<void()> fn) {
  auto* heap = new std::function<void()>(std::move(fn));
  g_signal_connect_data(
      w, signal, G_CALLBACK(+[](GtkWidget*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); }),
      heap, [](gpointer f, GClosure*) { delete static_cast<std::function<void()>*>(f); }, GConnectFlags(0));
}

GdkPixbuf* pixbufOf(const Picture& p) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, p.width, p.height);
  if (!pb) return nullptr;
  guchar* px = gdk_pixbuf_get_pixels(pb);
  int stride = gdk_pixbuf_get_rowstride(pb);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t v = p.pixels[size_t(y) * p.width + x];
      guchar* q = px + size_t(y) * stride + size_t(x) * 4;
      q[0] = guchar(v >> 16);
      q[1] = guchar(v >> 8);
      q[2] = guchar(v);
      q[3] = guchar(v >> 24);
    }
  return pb;
}

// The title bar of a framed window: its icon and caption at the left, the
// close box at the right. Returns the caption's label.
GtkWidget* addTitleBar(GtkWindow* window, const std::string& caption, GList* icons) {
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "txrx-frame");
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
  if (icons) {
    // The image nearest the size it shows at in device pixels, scaled to
    // it, so it stays sharp where GTK doubles every pixel.
    const int gtk = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    const int size = px(kTitleIconSize) * gtk;
    std::vector<int> widths;
    for (GList* l = icons; l; l = l->next) widths.push_back(gdk_pixbuf_get_width(GDK_PIXBUF(l->data)));
    auto* icon = GDK_PIXBUF(g_list_nth_data(icons, guint(nearestIcon(widths, size))));
    GdkPixbuf* small = gdk_pixbuf_scale_simple(icon, size, size, GDK_INTERP_BILINEAR);
    if (gtk == 1) {
      gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), gtk_image_new_from_pixbuf(small));
    } else {
      cairo_surface_t* sharp = gdk_cairo_surface_create_from_pixbuf(small, gtk, nullptr);
      gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), gtk_image_new_from_surface(sharp));
      cairo_surface_destroy(sharp);
    }
    g_object_unref(small);
  }
  // The caption at the left, as on Windows, in the room the close box
  // leaves (at its full width it would widen the window).
  GtkWidget* title = gtk_label_new(el::utf8From1251(caption).c_str());
  gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
  gtk_label_set_max_width_chars(GTK_LABEL(title), 1);
  gtk_widget_set_hexpand(title, TRUE);
  gtk_label_set_xalign(GTK_LABEL(title), 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(title), "title");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), title);
  gtk_widget_show_all(bar);
  gtk_window_set_titlebar(window, bar);
  gtk_window_set_title(window, el::utf8From1251(caption).c_str());
  return title;
}

// Without a window manager nobody gives a newly shown window the focus; a
// window asked to be active takes it once it is on the screen.
gboolean onMapped(GtkWidget* w, GdkEvent*, gpointer form) {
  auto* f = static_cast<Form*>(form);
  if (f->activateOnMap_) {
    f->activateOnMap_ = false;
    gtk_window_present(GTK_WINDOW(w));
  }
  return FALSE;
}

// A click makes its window the active one, as window managers do; without
// one (a bare X server) nothing else would. Seen before GTK hands the click
// to the control under the pointer, which may keep it to itself.
void onAnyEvent(GdkEvent* e, gpointer) {
  if (e->type == GDK_BUTTON_PRESS && e->button.window) {
    gpointer data = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(e->button.window), &data);
    if (data && GTK_IS_WINDOW(data) && isForm(GTK_WIDGET(data)) && !gtk_window_is_active(GTK_WINDOW(data)))
      gtk_window_present_with_time(GTK_WINDOW(data), gdk_event_get_time(e));
  }
  gtk_main_do_event(e);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer form) {
  auto* f = static_cast<Form*>(form);
  if (f->onClose) f->onClose();
  return TRUE;  // the form decides; the window is never destroyed by this
}

// Alt+F4 is the window manager's; where there is none, the form takes it.
// Esc is the form's cancel button, as in a Windows dialog. Seen before the
// control with the focus sees the key; a dropped-down list is a window of
// its own, which takes its Esc itself.
gboolean onKey(GtkWidget*, GdkEventKey* e, gpointer form) {
  if (e->keyval == GDK_KEY_F4 && (e->state & GDK_MOD1_MASK)) return onDelete(nullptr, nullptr, form);
  if (e->keyval == GDK_KEY_Escape) return static_cast<Form*>(form)->escape(e->type == GDK_KEY_PRESS);
  return FALSE;
}

// A key released elsewhere is not seen here: losing the focus counts as a release.
gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer form) {
  static_cast<Form*>(form)->escape(false);
  return FALSE;
}

// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal) close
// the main form as its close box does, from the loop: the program stops
// its search, releases the port with its exclusive mode and exits 0,
// rather than dying with the mode left set. The sources go with the window.
void closeOnSignals(GtkWidget* window, Form* form) {
  auto* ids = new std::vector<guint>;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    ids->push_back(g_unix_signal_add(
        sig,
        [](gpointer f) -> gboolean {
          onDelete(nullptr, nullptr, f);
          return G_SOURCE_CONTINUE;
        },
        form));
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer p) {
        auto* sources = static_cast<std::vector<guint>*>(p);
        for (guint id : *sources) g_source_remove(id);
        sources->clear();
      }),
      ids, [](gpointer p, GClosure*) { delete static_cast<std::vector<guint>*>(p); }, GConnectFlags(0));
}

// The main window's map and its first complete drawing, for the start-up
// trace; connected only while tracing.
void traceFirstShow(GtkWidget* window) {
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                     el::traceMark("main window mapped");
                     g_signal_handlers_disconnect_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                                          GINT_TO_POINTER(1));
                     return FALSE;
                   }),
                   GINT_TO_POINTER(1));
  g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget* w, cairo_t*, gpointer) -> gboolean {
                           el::traceMark("main window painted");
                           g_signal_handlers_disconnect_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                                                GINT_TO_POINTER(2));
                           return FALSE;
                         }),
                         GINT_TO_POINTER(2));
}

template <class W>
void placeControl(W& wrapper, el::NativeWindow& parent, const el::ControlOptions& o) {
  wrapper.bounds_ = o.bounds;
  wrapper.font_ = o.font;
  wrapper.color_ = o.color;
  GtkWidget* w = wrapper.widget();
  placeChild(containerOf(parent), w, el::toDevice(o.bounds, layoutScale()));
  gtk_widget_set_sensitive(w, o.enabled);
  wrapper.restyle();
  if (o.visible) gtk_widget_show_all(w);
}

}  // namespace

// Which display GTK was asked for, and by what, for the message when none
// opens. GTK gives no reason of its own beyond "cannot open display".
std::string displayAsked() {
  std::string out;
  auto add = [&out](const char* what, const char* value) {
    if (!value || !*value) return;
    out += (out.empty() ? "" : ", ") + std::string(what) + "=\"" + value + '"';
  };
  add("--display", gdk_get_display_arg_name());
  if (!gdk_get_display_arg_name()) add("DISPLAY", g_getenv("DISPLAY"));
  add("WAYLAND_DISPLAY", g_getenv("WAYLAND_DISPLAY"));
  add("GDK_BACKEND", g_getenv("GDK_BACKEND"));
  return out;
}

bool startGtk(int* argc, char*** argv) {
  presetTheme();
  if (!gtk_init_check(argc, argv)) {
    std::string asked = displayAsked();
    if (asked.find("DISPLAY") == std::string::npos && asked.find("--display") == std::string::npos)
      std::fprintf(stderr, "txrx-finder: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set%s%s\n",
                   asked.empty() ? "" : "; ", asked.c_str());
    else
      std::fprintf(stderr, "txrx-finder: cannot open the display (%s): no display server answers there or it refuses this program\n",
                   asked.c_str());
    return false;
  }
  el::traceMark("gtk_init");
  installStyle();
  el::traceMark("style");
  gdk_event_handler_set(onAnyEvent, nullptr, nullptr);
  return true;
}

void showMessage(const std::string& text, const std::string& caption) {
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK,
                                          "%s", el::utf8From1251(text).c_str());
  addTitleBar(GTK_WINDOW(box), caption, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);  // Enter answers it
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  g_signal_connect(box, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                     gtk_window_present(GTK_WINDOW(w));
                     return FALSE;
                   }),
                   nullptr);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

Toolkit::Toolkit(el::Resources& resources) : resources_(resources) {}

Toolkit::~Toolkit() {
  for (Icon& i : icons_) g_list_free_full(i.images, g_object_unref);
}

el::Size Toolkit::screenSize() const {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (!m) m = gdk_display_get_monitor(d, 0);
  if (!m) return {};
  GdkRectangle r;
  gdk_monitor_get_geometry(m, &r);
  // In logical pixels, as the forms are placed.
  return {el::toLogical(r.width, layoutScale()), el::toLogical(r.height, layoutScale())};
}

GList* Toolkit::icon(const std::string& name) {
  for (const Icon& i : icons_)
    if (g_ascii_strcasecmp(i.name.c_str(), name.c_str()) == 0) return i.images;
  GList* images = nullptr;
  if (auto file = resources_.find(name, kResourceIcon)) {
    for (const Picture& p : decodeIcoImages(*file))
      if (GdkPixbuf* pb = pixbufOf(p)) images = g_list_append(images, pb);
  }
  icons_.push_back({name, images});
  return images;
}

std::unique_ptr<el::NativeForm> Toolkit::createForm(const el::FormOptions& o, el::NativeWindow* owner,
                                                    std::function<void()> onClose) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* ownerWindow = owner ? static_cast<GtkWidget*>(owner->nativeHandle()) : nullptr;
  GList* icons = o.iconName.empty() ? nullptr : icon(o.iconName);
  // A form without an icon of its own shows its owner's.
  GList* owners = !icons && ownerWindow ? gtk_window_get_icon_list(GTK_WINDOW(ownerWindow)) : nullptr;
  if (owners) icons = owners;
  GtkWidget* title = addTitleBar(GTK_WINDOW(window), o.caption, icons);
  // Every size: the desktop picks its own.
  if (icons) gtk_window_set_icon_list(GTK_WINDOW(window), icons);
  g_list_free(owners);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "txrx");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  if (ownerWindow) {
    // Kept in front of its owner, without a taskbar entry of its own.
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(ownerWindow));
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  }
  // The bounds are the outer window's, as on Windows; the client area is
  // what the frame leaves.
  GtkWidget* client = placeBoxNew(px(o.bounds.width - 2 * kFrameWidth),
                                  px(o.bounds.height - kCaptionHeight - 2 * kFrameWidth));
  gtk_container_add(GTK_CONTAINER(window), client);
  gtk_widget_show(client);

  auto form = std::make_unique<Form>(window, client, title);
  form->bounds_ = o.bounds;
  form->color_ = o.color;
  form->font_ = o.font;
  form->onClose = std::move(onClose);
  Form* f = form.get();
  setPaint(client, [f](cairo_t* cr, int, int) {
    el::Color c = resolveColor(f->color_);
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_paint(cr);
  });
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), f);
  g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), f);
  g_signal_connect(window, "key-release-event", G_CALLBACK(onKey), f);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(onFocusOut), f);
  g_signal_connect(window, "map-event", G_CALLBACK(onMapped), f);
  if (!ownerWindow) closeOnSignals(window, f);  // the main form
  if (!ownerWindow && el::tracing()) traceFirstShow(window);
  form->moveTo(o.bounds.left, o.bounds.top);
  return form;
}

std::unique_ptr<el::NativeWindow> Toolkit::createButton(el::NativeWindow& parent, const el::ControlOptions& o,
                                                        const std::string& caption,
                                                        std::function<void()> onClick) {
  GtkWidget* b = gtk_button_new_with_label(el::utf8From1251(caption).c_str());
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(b)); label && GTK_IS_LABEL(label)) {
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  }
  auto w = std::make_unique<Native<el::NativeWindow>>(b);
  connect(b, "clicked", std::move(onClick));
  placeControl(*w, parent, o);
  return w;
}

std::unique_ptr<el::NativeWindow> Toolkit::createLabel(el::NativeWindow& parent, const el::LabelOptions& o,
                                                       const std::string& text) {
  GtkWidget* l = gtk_label_new(nullptr);
  auto w = std::make_unique<Native<el::NativeWindow>>(l);
  w->setText(text);
  float x = o.align == el::Align::Center ? 0.5f : o.align == el::Align::Right ? 1.0f : 0.0f;
  gtk_label_set_xalign(GTK_LABEL(l), x);
  gtk_label_set_yalign(GTK_LABEL(l), 0);  // a static control's text starts at its top
  gtk_label_set_justify(GTK_LABEL(l), o.align == el::Align::Center  ? GTK_JUSTIFY_CENTER
                                      : o.align == el::Align::Right ? GTK_JUSTIFY_RIGHT
                                                                    : GTK_JUSTIFY_LEFT);
  if (o.align != el::Align::Left || o.wordWrap) {
    gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(l), PANGO_WRAP_WORD_CHAR);
  }
  w->paintsBackground_ = true;
  w->textColor_ = el::Color::hex(0x000000);
  placeControl(*w, parent, o);
  nameByLabels(containerOf(parent));
  return w;
}

std::unique_ptr<el::NativeCheckBox> Toolkit::createCheckBox(el::NativeWindow& parent,
                                                            const el::ControlOptions& o,
                                                            const std::string& caption) {
  GtkWidget* c = gtk_check_button_new_with_label(el::utf8From1251(caption).c_str());
  auto w = std::make_unique<CheckBox>(c);
  w->paintsBackground_ = true;
  placeControl(*w, parent, o);
  return w;
}

std::unique_ptr<el::NativeComboBox> Toolkit::createComboBox(el::NativeWindow& parent,
                                                            const el::ControlOptions& o,
                                                            std::function<void(int)> onSelect) {
  GtkWidget* c = gtk_combo_box_text_new_with_entry();
  // The field's width is the box's, not the theme's twenty characters.
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(c));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
  // As a Windows edit field: the selection shows only while the field has
  // the focus, so a highlight never marks a control the keyboard left.
  g_signal_connect(entry, "focus-out-event", G_CALLBACK(+[](GtkWidget* e, GdkEvent*, gpointer) -> gboolean {
                     gtk_editable_select_region(GTK_EDITABLE(e), 0, 0);
                     return FALSE;
                   }),
                   nullptr);
  auto w = std::make_unique<ComboBox>(c, std::move(onSelect));
  placeControl(*w, parent, o);
  nameByLabels(containerOf(parent));
  return w;
}

std::unique_ptr<el::NativeWindow> Toolkit::createPaintBox(el::NativeWindow& parent,
                                                          const el::PaintBoxOptions& o,
                                                          std::function<void(el::Canvas&)> onPaint) {
  GtkWidget* box = placeBoxNew(px(o.bounds.width), px(o.bounds.height), o.shows == el::PaintBoxOptions::Shows::Level);
  presentPaintBox(box, o);
  auto w = std::make_unique<Native<el::NativeWindow>>(box);
  auto* state = w.get();
  // Drawn into an image of the device's pixels first (GTK's scale included,
  // so nothing is enlarged after) and copied in one piece, pixel for pixel.
  setPaint(box, [state, box, paint = std::move(onPaint)](cairo_t* cr, int width, int height) {
    const int gtk = gtk_widget_get_scale_factor(box);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * gtk, height * gtk);
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      PixelCanvas canvas(img);
      canvas.fillRect({0, 0, width * gtk, height * gtk}, state->color_);
      const double factor = deviceScale(gtk);
      if (paint && factor == 1) paint(canvas);
      if (paint && factor != 1) {
        el::ScaledCanvas scaled(canvas, factor);
        paint(scaled);
      }
      cairo_surface_mark_dirty(img);
      // Its pixels are the device's: GTK's scale maps them one to one.
      cairo_surface_set_device_scale(img, gtk, gtk);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_paint(cr);
    }
    cairo_surface_destroy(img);
  });
  placeControl(*w, parent, o);
  nameByLabels(containerOf(parent));
  return w;
}

std::unique_ptr<el::Bitmap> Toolkit::loadBitmap(const std::string& name) {
  // A picture is a PNG file among the program's data resources.
  auto file = resources_.find(name, el::kResourceTypeData);
  if (!file) return nullptr;
  Picture p = decodePng(*file);
  if (p.empty()) return nullptr;
  return std::make_unique<CairoBitmap>(p);
}

std::unique_ptr<el::Surface> Toolkit::createSurface(int w, int h, double scale) {
  return createCairoSurface(w, h, scale);
}

namespace {
gboolean onTimer(gpointer data) {
  // The handler may stop its own timer, which frees `data`.
  auto onTick = *static_cast<std::function<void()>*>(data);
  onTick();
  return G_SOURCE_CONTINUE;
}
}  // namespace

int Toolkit::startTimer(unsigned intervalMs, std::function<void()> onTick) {
  // A GLib timeout that comes due while the loop is busy fires once when the
  // loop is free, and the next one is counted from then: no backlog.
  GSource* s = g_timeout_source_new(intervalMs);
  g_source_set_priority(s, kTimerPriority);
  g_source_set_callback(s, onTimer, new std::function<void()>(std::move(onTick)),
                        [](gpointer f) { delete static_cast<std::function<void()>*>(f); });
  guint id = g_source_attach(s, nullptr);
  g_source_unref(s);
  return int(id);
}

void Toolkit::stopTimer(int id) {
  if (GSource* s = g_main_context_find_source_by_id(nullptr, guint(id))) g_source_destroy(s);
}

int Toolkit::whenIdle(std::function<void()> fn) {
  // Below every other source, the redrawing included; stopTimer removes it
  // as it removes a timer.
  return int(g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer f) -> gboolean {
        (*static_cast<std::function<void()>*>(f))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)), [](gpointer f) { delete static_cast<std::function<void()>*>(f); }));
}

void Toolkit::watchInput(int fd, std::function<void()> onReady) {
  if (fd < 0) return;
  g_unix_fd_add_full(
      G_PRIORITY_DEFAULT, fd, G_IO_IN,
      [](int, GIOCondition, gpointer f) -> gboolean {
        (*static_cast<std::function<void()>*>(f))();
        return G_SOURCE_CONTINUE;
      },
      new std::function<void()>(std::move(onReady)),
      [](gpointer f) { delete static_cast<std::function<void()>*>(f); });
}

void Toolkit::runMessageLoop() {
  if (!quit_) gtk_main();
}

void Toolkit::postQuit() {
  quit_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace lnx
