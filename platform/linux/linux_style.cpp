#include "platform/linux/linux_style.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_fonts.h"
#include "platform/scale.h"

// The style's pictures (resources/linux-theme.gresource.xml), compiled in by the build.
extern "C" void txrx_theme_register_resource(void);

namespace lnx {

namespace {

double layout = 1;

int gtkScale(GdkDisplay* d) {
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (!m) m = gdk_display_get_monitor(d, 0);
  return m ? gdk_monitor_get_scale_factor(m) : 1;
}

void workOutScale() {
  GdkDisplay* display = gdk_display_get_default();
  // GTK takes any whole GDK_SCALE, even 10 or -1: on X11 it is brought into
  // 1..4 like any other factor. (Wayland's come from the compositor.)
  int whole = gtkScale(display);
  int sensible = int(el::sensibleScale(whole));
  if (sensible != whole && GDK_IS_X11_DISPLAY(display)) {
    gdk_x11_display_set_window_scale(display, sensible);
    whole = gtkScale(display);
  }
  if (whole < 1) whole = 1;
  // The text resolution GTK uses: the desktop's (Xft/DPI) times GDK_DPI_SCALE;
  // -1 when there is none.
  double text = el::sensibleScale(gdk_screen_get_resolution(gdk_screen_get_default()) / 96.0);
  layout = el::sensibleScale(whole * text) / whole;
}

std::string pixels(int logical) { return std::to_string(px(logical)) + "px"; }

// At 100 % the two pictures of the theme's own that the main window shows
// at start-up, the port box's arrow and the sound box's tick, come from
// bitmaps drawn as the theme draws its SVGs there: the same pixels (within
// one level of one colour), without loading librsvg, libxml2 and ICU
// (8 MB of memory, some 20 ms). Each still takes its control's text colour.
// The arrow's bitmap is centred in the arrow's box as the theme's icon is;
// the tick is the theme's own bitmap of its SVG. Where GTK draws a window
// at twice its pixels (GDK_SCALE, a HiDPI monitor, also one the window
// moves to) -gtk-scaled takes its second pictures, the theme's own; with
// text scaling the rules are left out.
std::string pictureRules() {
  if (layout != 1) return {};
  txrx_theme_register_resource();
  // No picture: a colour or gradient inside -gtk-scaled crashes GTK 3.24.
  const std::string nothing = "url(\"resource:///txrx/theme/nothing.png\")";
  return "window.txrx combobox arrow { -gtk-icon-source: -gtk-scaled(" + nothing +
         ", -gtk-icontheme(\"pan-down-symbolic\")); background-image: -gtk-scaled("
         "-gtk-recolor(url(\"resource:///txrx/theme/combo-arrow.symbolic.png\")), " + nothing +
         "); background-position: center; background-repeat: no-repeat; }\n"
         "window.txrx check:checked { -gtk-icon-source: -gtk-scaled("
         "-gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/check-symbolic.symbolic.png\")), "
         "-gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/check-symbolic.svg\"))); }\n";
}

}  // namespace

double layoutScale() { return layout; }

double deviceScale(int gtk) { return layout * (gtk > 0 ? gtk : 1); }

int px(int logical) { return el::toDevice(logical, layout); }

void presetTheme() {
  // The layout is measured for this theme; a user's theme could make every
  // control taller than its place, and a dark one (GTK_THEME=Adwaita:dark)
  // would put the program's dark text on dark buttons. Named here, before
  // GTK reads its settings, the theme is parsed once: set afterwards as a
  // setting, GTK parses the one the settings named, then this one again
  // (some 30 ms). GTK_THEME outranks every setting, the dark variant
  // included, and replaces whatever the environment named.
  g_setenv("GTK_THEME", "Adwaita", TRUE);
}

void installStyle() {
  workOutScale();
  GtkSettings* settings = gtk_settings_get_default();
  // No animations: nothing moves on its own.
  g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);

  const std::string font = cssFont(el::Font{}, layout);
  const std::string bold = cssFont(el::Font{}, layout, true);
  const std::string frame = pixels(kFrameWidth);
  const std::string caption = pixels(kCaptionHeight);
  const std::string css =
      "* { " + font + " }\n"
      // The frame, with or without a compositor: the border is the frame,
      // there is no shadow and no rounding.
      ".txrx-frame decoration, .txrx-frame.solid-csd decoration {"
      "  margin: 0; padding: 0; border: " + frame + " solid #c0bdb8; border-radius: 0; box-shadow: none; }\n"
      ".txrx-frame headerbar, .txrx-frame.solid-csd headerbar {"
      "  min-height: " + caption + "; padding: 0 " + pixels(1) + " 0 " + pixels(3) + "; margin: 0; border: 0;"
      " border-radius: 0; box-shadow: none; }\n"
      ".txrx-frame headerbar label.title { " + bold + " padding: 0 0 0 " + pixels(3) + "; }\n"
      ".txrx-frame headerbar:backdrop label.title { color: #8b8e8f; }\n"
      ".txrx-frame headerbar button.titlebutton { min-height: " + pixels(14) + "; min-width: " + pixels(16) +
      "; padding: 0 " + pixels(1) + "; margin: 0; border-radius: " + pixels(2) + "; }\n"
      // Controls of the Windows sizes.
      "window.txrx button { min-height: 0; min-width: 0; padding: 0 " + pixels(3) + "; border-radius: " +
      pixels(3) + "; }\n"
      // The field keeps 1 px beside its text, as a Windows edit field does, so
      // that "ttyUSB0" and "ttyACM0" show whole in the port box.
      "window.txrx entry { min-height: 0; min-width: 0; padding: 0 " + pixels(1) + "; border-radius: 0; }\n"
      "window.txrx combobox button.combo { min-height: 0; min-width: 0; padding: 0; }\n"
      // A narrow arrow leaves the field room for "ttyUSB10" to "ttyACM99".
      "window.txrx combobox arrow { min-height: " + pixels(12) + "; min-width: " + pixels(7) + "; }\n"
      "window.txrx checkbutton { padding: 0; }\n"
      "window.txrx check { min-height: " + pixels(11) + "; min-width: " + pixels(11) + "; margin: 0 " +
      pixels(3) + " 0 0; }\n"
      "window.txrx checkbutton label { margin: 0; }\n"
      "menu menuitem { min-height: 0; padding: " + pixels(1) + " " + pixels(4) + "; }\n"
      // Tahoma 8 pt on Windows.
      "tooltip { padding: " + pixels(2) + " " + pixels(3) + "; border-radius: " + pixels(2) + "; }\n" +
      pictureRules();
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace lnx
