#include "platform/linux/linux_style.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_fonts.h"

namespace lnx {

void presetTheme() {
  // The layout is measured for this theme; a user's theme could make every
  // control taller than its place. Named here, before GTK reads its
  // settings, the theme is parsed once: set afterwards as a setting, GTK
  // parses the one the settings named, then this one again (some 30 ms).
  // GTK_THEME outranks every setting, the dark variant included.
  g_setenv("GTK_THEME", "Adwaita", TRUE);
}

void installStyle() {
  GtkSettings* settings = gtk_settings_get_default();
  // No animations: nothing moves on its own.
  g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);

  const std::string font = cssFont(el::Font{});
  const std::string bold = cssFont(el::Font{}, true);
  const std::string frame = std::to_string(kFrameWidth) + "px";
  const std::string caption = std::to_string(kCaptionHeight) + "px";
  const std::string css =
      "* { " + font + " }\n"
      // The frame, with or without a compositor: the border is the frame,
      // there is no shadow and no rounding.
      ".txrx-frame decoration, .txrx-frame.solid-csd decoration {"
      "  margin: 0; padding: 0; border: " + frame + " solid #c0bdb8; border-radius: 0; box-shadow: none; }\n"
      ".txrx-frame headerbar, .txrx-frame.solid-csd headerbar {"
      "  min-height: " + caption + "; padding: 0 1px 0 3px; margin: 0; border: 0; border-radius: 0;"
      "  box-shadow: none; }\n"
      ".txrx-frame headerbar label.title { " + bold + " padding: 0 0 0 3px; }\n"
      ".txrx-frame headerbar:backdrop label.title { color: #8b8e8f; }\n"
      ".txrx-frame headerbar button.titlebutton { min-height: 14px; min-width: 16px; padding: 0 1px;"
      "  margin: 0; border-radius: 2px; }\n"
      // Controls of the Windows sizes.
      "window.txrx button { min-height: 0; min-width: 0; padding: 0 3px; border-radius: 3px; }\n"
      // The field keeps 1 px beside its text, as a Windows edit field does, so
      // that "ttyUSB0" and "ttyACM0" show whole in the port box.
      "window.txrx entry { min-height: 0; min-width: 0; padding: 0 1px; border-radius: 0; }\n"
      "window.txrx combobox button.combo { min-height: 0; min-width: 0; padding: 0; }\n"
      // A narrow arrow leaves the field room for "ttyUSB10" to "ttyACM99".
      "window.txrx combobox arrow { min-height: 12px; min-width: 7px; }\n"
      "window.txrx checkbutton { padding: 0; }\n"
      "window.txrx check { min-height: 11px; min-width: 11px; margin: 0 3px 0 0; }\n"
      "window.txrx checkbutton label { margin: 0; }\n"
      "menu menuitem { min-height: 0; padding: 1px 4px; }\n"
      // Tahoma 8 pt on Windows.
      "tooltip { padding: 2px 3px; border-radius: 2px; }\n";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace lnx
