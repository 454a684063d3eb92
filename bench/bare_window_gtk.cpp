// The yardsticks of the native program's benchmarks, built with the
// program's own compile and link settings (CMakeLists.txt):
// - bare_window_gtk: the least a GTK 3 program does to show a window of the
//   main window's size;
// - controls_window_gtk (STANDARD_CONTROLS): the same window with a title
//   bar of the program's kind (a header bar with a close box) and the main
//   window's eleven widgets at their places: five push buttons, three
//   labels, the check box (ticked), the editable drop-down list and one
//   drawing area.
//   What GTK itself costs for them, without the program around them.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare window");
  gtk_window_set_default_size(GTK_WINDOW(window), 275, 163);
#ifdef STANDARD_CONTROLS
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  gtk_header_bar_set_title(GTK_HEADER_BAR(bar), "Bare window");
  gtk_window_set_titlebar(GTK_WINDOW(window), bar);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* client = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), client);
  struct Place {
    GtkWidget* widget;
    int left, top, width, height;
  };
  // Texts of the same lengths as the program's; UTF-8 Russian.
  GtkWidget* combo = gtk_combo_box_text_new_with_entry();
  gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), 1);
  const Place places[] = {
      {gtk_button_new_with_label("Закрыть"), 165, 133, 105, 20},
      {gtk_button_new_with_label("Искать TX"), 165, 63, 105, 20},
      {gtk_button_new_with_label("Стоп"), 165, 110, 105, 20},
      {gtk_button_new_with_label("Помощь"), 165, 39, 105, 20},
      {gtk_button_new_with_label("Искать RX"), 165, 87, 105, 20},
      {gtk_label_new("Порт"), 10, 12, 28, 17},
      {gtk_label_new("12345"), 410, 580, 50, 15},
      {gtk_label_new(""), 20, 175, 655, 30},
      {gtk_check_button_new_with_label("Звук TX -- RX"), 180, 7, 90, 20},
      {combo, 45, 9, 60, 21},
      {gtk_drawing_area_new(), 5, 40, 154, 115},
  };
  // Ticked, as the program's sound box starts.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(places[8].widget), TRUE);
  for (const Place& p : places) {
    gtk_widget_set_size_request(p.widget, p.width, p.height);
    gtk_fixed_put(GTK_FIXED(client), p.widget, p.left, p.top);
  }
  gtk_widget_show_all(window);
#endif
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
